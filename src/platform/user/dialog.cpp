/*
 * Builds dialog windows from templates and carries them through their life, modeless or modal.
 * Creation measures the dialog's font, turns template units into pixels, makes the window,
 * attaches a DialogRecord, adds the controls and sends WM_INITDIALOG last, when they all exist.
 * Messages then reach DefDlgProc, which offers them to the dialog's own procedure before the
 * default handling. The record is the shared state: font, default button, last focus, and the
 * ended flag and result through which EndDialog stops the modal loop.
 */
#include "platform/user/dialog.h"

#include <strings.h>

#include <memory>

#include "platform/gdi/dc.h"
#include "platform/report.h"
#include "platform/user/control_paint.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/dialog_record.h"
#include "platform/user/ui_record.h"
#include "platform/user/window.h"
#include "platform/winuser_codes.h"

namespace {

// Multiplies in 64 bits, so the product cannot overflow, and rounds halves away from zero for a
// positive divisor: 5 * 7 / 4 is (35 + 2) / 4 = 9, and -35 / 4 gives -9. A zero divisor is not
// caught.
int MulDiv(int a, int b, int c) {
  const long long p = (long long)a * b;
  const long long half = c / 2;
  return int(p >= 0 ? (p + half) / c : (p - half) / c);
}

void RegisterDialogClasses() {
  RegisterButtonClass();
  RegisterStaticClass();
  RegisterEditClass();
  if (!IsClassRegistered(DialogClassName)) {
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefDlgProc;
    wc.systemWindowBackground = true;
    wc.lpszClassName = DialogClassName;
    RegisterClass(wc);
  }
}

// Reports a missing resource under the caller's name. DialogClientSize looks templates up directly
// instead, so its failure stays silent.
const DialogTemplate* FindTemplate(const std::string& resource, const char* call) {
  const DialogTemplate* t = FindDialogResource(resource);
  if (!t) ReportFailure(call, "no dialog resource \"%s\"", resource.c_str());
  return t;
}

}  // namespace

HDC BeginControlPaint(HWND control) {
  HDC dc = GetControlDC(control);
  // A control that has been given no font keeps the one the context came with. The caller releases
  // the context.
  if (auto* s = WindowExtraAs<ControlState>(control); dc && s && s->font) SelectObject(dc, s->font);
  return dc;
}

int DialogUnitsToPixelsX(int units, int baseX) { return MulDiv(units, baseX, 4); }
int DialogUnitsToPixelsY(int units, int baseY) { return MulDiv(units, baseY, 8); }

// Measures all 52 letters at once. An extent of 390 gives 390 / 26 = 15, then (15 + 1) / 2 = 8,
// which is 7.5 rounded up.
void DialogBaseUnits(HFONT font, int& baseX, int& baseY) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  const DWORD extent = GetTextExtent(dc, letters, 52);
  if (old) SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // The average width of the letters, rounded; a font that cannot draw gives
  // the units of the classic 8 x 16 system font.
  baseX = LOWORD(extent) ? (LOWORD(extent) / 26 + 1) / 2 : 8;
  baseY = HIWORD(extent) ? HIWORD(extent) : 16;
}

// The negative height asks for a character height rather than a cell height; 10 points become -13
// pixels at 96 dots per inch. A created font belongs to the caller, the stock font does not, so
// callers compare with the stock object before deleting.
HFONT DialogFont(const DialogTemplate& t) {
  if ((t.style & DS_SETFONT) && strcasecmp(t.fontFace.c_str(), "System") != 0)
    return CreateFont(-MulDiv(t.fontPointSize, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0,
                      t.fontFace.c_str());
  return GetStockObject(SYSTEM_FONT);
}

bool DialogClientSize(const std::string& resource, int& width, int& height) {
  const DialogTemplate* t = FindDialogResource(resource);
  if (!t) return false;
  HFONT font = DialogFont(*t);
  int bx, by;
  DialogBaseUnits(font, bx, by);
  if (font != GetStockObject(SYSTEM_FONT)) DeleteObject(font);
  width = DialogUnitsToPixelsX(t->cx, bx);
  height = DialogUnitsToPixelsY(t->cy, by);
  return true;
}

HWND CreateDialogIndirectParam(const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param,
                               DialogPlacement placement) {
  RegisterDialogClasses();
  const std::string className = t.className.empty() ? DialogClassName : t.className;
  if (!IsClassRegistered(className)) {
    ReportFailure("CreateDialog", "%s: no window class \"%s\"", t.name.c_str(),
                  className.c_str());
    return nullptr;
  }
  // From here the record owns the font, so the early returns below free it through the record's
  // destructor.
  auto record = std::make_shared<DialogRecord>();
  record->proc = std::move(proc);
  record->font = DialogFont(t);
  record->ownsFont = record->font != GetStockObject(SYSTEM_FONT);
  DialogBaseUnits(record->font, record->baseX, record->baseY);
  auto px = [&](int units) { return t.pixelUnits ? units : DialogUnitsToPixelsX(units, record->baseX); };
  auto py = [&](int units) { return t.pixelUnits ? units : DialogUnitsToPixelsY(units, record->baseY); };

  // Kept hidden while the controls are made and WM_INITDIALOG runs; the template's own WS_VISIBLE
  // is looked at again at the end.
  DWORD style = t.style & ~WS_VISIBLE;
  if (placement.desktopClientArea)
    style &= ~(WS_CAPTION | WS_THICKFRAME | WS_DLGFRAME | WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX |
               WS_MAXIMIZEBOX | DS_MODALFRAME);
  else if ((style & DS_MODALFRAME) && !(style & WS_THICKFRAME))
    style |= WS_DLGFRAME;
  int l, tp, r, b;
  FrameInsets(style, l, tp, r, b);
  // The template gives the client area, so the frame's insets are added to get the window's size.
  const int width = px(t.cx) + l + r, height = py(t.cy) + tp + b;
  int x = 0, y = 0;
  if (!placement.desktopClientArea) {
    if (owner && !(style & DS_ABSALIGN)) {
      const RECT o = ClientRectOnScreen(owner);
      x = o.left;
      y = o.top;
    }
    x += px(t.x);
    y += py(t.y);
    // Kept wholly on the screen, the top-left corner first.
    x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - width));
    // With a screen 480 high, a dialog 300 high asked for at 250 moves up to 180. One 600 high
    // would get -120, and the outer max puts it at 0.
    y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - height));
  }
  HWND h = CreateWindow(className, t.caption, style, x, y, width, height, owner);
  if (!h) return nullptr;
  // Until the record is attached RecordOf finds nothing, so the dialog's procedure sees no message
  // sent during CreateWindow.
  SetWindowExtra(h, record);
  if (placement.desktopClientArea) SetWindowText(h, t.caption);  // the desktop window's title

  bool foundDefault = false;
  for (const DialogItemTemplate& item : t.items) {
    HWND c = CreateWindow(item.className, item.text, item.style, px(item.x), py(item.y), px(item.cx),
                          py(item.cy), h, item.id);
    if (!c) {
      ReportFailure("CreateDialog", "%s: cannot make a \"%s\" control", t.name.c_str(),
                    item.className.c_str());
      DestroyWindow(h);
      return nullptr;
    }
    // Controls borrow this font; the record must outlive their use of it.
    SendMessage(c, WM_SETFONT, 0, LPARAM(record->font));
    // The first default push button in template order wins. Without one the record keeps IDOK.
    if (!foundDefault && item.className == "Button" &&
        (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      record->defId = WORD(item.id);
      foundDefault = true;
    }
  }
  // Chosen before WM_INITDIALOG, so controls the procedure enables or disables there do not change
  // the choice. The procedure may also destroy windows, hence the IsWindow checks that follow.
  HWND first = GetNextDlgTabItem(h, nullptr, FALSE);
  const LRESULT setFocus = SendMessage(h, WM_INITDIALOG, 0, param);
  if (!IsWindow(h)) return nullptr;
  if (setFocus && first && IsWindow(first)) SetDialogFocus(h, first);
  if (t.style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
  return h;
}

HWND CreateDialogParam(const std::string& resource, HWND owner, DLGPROC proc, LPARAM param,
                       DialogPlacement placement) {
  const DialogTemplate* t = FindTemplate(resource, "CreateDialog");
  if (!t) return nullptr;
  RecordDialogOpened(resource);
  return CreateDialogIndirectParam(*t, owner, std::move(proc), param, placement);
}

int DialogBoxIndirectParam(const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param) {
  // Taken before creation, which can already move the focus into the new dialog.
  HWND previousFocus = GetFocus();
  HWND h = CreateDialogIndirectParam(t, owner, std::move(proc), param);
  if (!h) return -1;
  // Held here: the record must outlive the window if something destroys it.
  std::shared_ptr<WindowExtra> record = GetWindowExtra(h);
  auto* r = static_cast<DialogRecord*>(record.get());
  // An owner that was already disabled, say by another modal dialog, is left alone here and stays
  // disabled afterwards.
  const bool ownerEnabled = owner && IsWindowEnabled(owner);
  if (ownerEnabled) EnableWindow(owner, FALSE);
  ShowWindow(h, SW_SHOW);
  RunMessageLoop({}, [&] { return r->ended || !IsWindow(h); });
  // The owner comes back before the dialog goes, so it is there to take the focus.
  if (ownerEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(h)) DestroyWindow(h);
  // Goes through the dialog manager, so if the old focus was in another dialog its default button
  // look is restored too.
  if (previousFocus && IsWindow(previousFocus)) FocusDialogControl(previousFocus);
  return r->ended ? r->result : IDCANCEL;
}

int DialogBoxParam(const std::string& resource, HWND owner, DLGPROC proc, LPARAM param) {
  const DialogTemplate* t = FindTemplate(resource, "DialogBox");
  if (!t) return -1;
  RecordDialogOpened(resource);
  return DialogBoxIndirectParam(*t, owner, std::move(proc), param);
}

// Only marks the record; the window stays until the modal loop notices and DialogBoxIndirectParam
// destroys it. A modeless dialog must be destroyed by its user. A second call replaces the result.
BOOL EndDialog(HWND dialog, int result) {
  DialogRecord* r = RecordOf(dialog);
  if (!r) return FALSE;
  r->ended = true;
  r->result = result;
  return TRUE;
}

bool IsDialog(HWND window) { return RecordOf(window) != nullptr; }

LRESULT DefDlgProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogRecord* r = RecordOf(h); r && r->proc) {
    DLGPROC proc = r->proc;  // the call may destroy the dialog, and its record with it
    const BOOL handled = proc(h, message, wParam, lParam);
    // Passed back even when FALSE, because the creator reads it to decide whether to set the
    // focus.
    if (message == WM_INITDIALOG) return handled;
    // A procedure may destroy the dialog and still answer FALSE; default handling must not then
    // run on the dead window.
    if (handled || !IsWindow(h)) return handled;
  }
  return DefDialogHandling(h, message, wParam, lParam);
}

LRESULT DefDialogHandling(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogRecord* r = RecordOf(h);
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_CLOSE:
      // Closing a dialog is its Cancel.
      PressCancel(h);
      return 0;
    case WM_PAINT:
      DefWindowProc(h, message, wParam, lParam);
      PaintWindowFrame(h);
      return 0;
    case WM_SETFOCUS: {
      // The dialog does not keep the focus itself. IsInDialog rejects a remembered control that is
      // null or gone, and the first tab stop takes its place.
      HWND target = r && IsInDialog(r->lastFocus, h) ? r->lastFocus : GetNextDlgTabItem(h, nullptr, FALSE);
      if (target) SetDialogFocus(h, target);
      return 0;
    }
    case DM_GETDEFID:
      // The high word tells a real answer from the 0 of a window without a record; PressDefault
      // tests it before using the id.
      return r ? LRESULT(MAKELONG(r->defId, DC_HASDEFID)) : 0;
    case DM_SETDEFID:
      if (!r) return FALSE;
      r->defId = wParam;
      UpdateDefaultLook(h, IsInDialog(GetFocus(), h) ? GetFocus() : nullptr);
      return TRUE;
    case WM_NEXTDLGCTL: {
      // wParam 0: the next control with a tab stop; otherwise the previous one.
      HWND from = IsInDialog(GetFocus(), h) ? GetFocus() : nullptr;
      if (HWND next = GetNextDlgTabItem(h, from, wParam != 0)) SetDialogFocus(h, next);
      return 0;
    }
    default:
      return DefWindowProc(h, message, wParam, lParam);
  }
}

// With duplicate ids the first child in window order is found.
HWND GetDlgItem(HWND dialog, int id) {
  if (!IsWindow(dialog)) return nullptr;
  for (HWND c : ChildWindows(dialog))
    if (GetWindowId(c) == id) return c;
  return nullptr;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  // A missing control also answers 0, so callers cannot tell it from a control that answered 0.
  return c ? SendMessage(c, message, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
  return SendDlgItemMessage(dialog, id, WM_SETTEXT, 0, LPARAM(text)) ? TRUE : FALSE;
}

void RegisterControlClass(const char* name, const WNDPROC& procedure) {
  // The first registration of a name stays; a later call with another procedure changes nothing.
  if (IsClassRegistered(name)) return;
  WNDCLASS wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = procedure;
  wc.lpszClassName = name;
  RegisterClass(wc);
}

