/*
 * Builds dialogs from templates, runs modal ones, and gives them their default behaviour and
 * keyboard handling. Creation makes a hidden window, attaches a DialogRecord, adds the controls
 * and sends WM_INITDIALOG before anything is shown. After that, messages reach DefDlgProc, which
 * asks the dialog's own procedure first and falls back on DefDialogHandling. Key messages pass
 * through IsDialogMessage, which turns them into focus moves, clicks and commands. Focus changes
 * made here go through SetDialogFocus, which keeps the default button's look and the remembered
 * control in step. EndDialog only sets a flag in the record, and the modal loop in
 * DialogBoxIndirectParam watches it.
 */
#include "platform/user/dialog.h"

#include <strings.h>

#include <memory>

#include "platform/gdi/dc.h"
#include "platform/report.h"
#include "platform/user/control_paint.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/messagebox.h"
#include "platform/user/ui_record.h"
#include "platform/user/window.h"
#include "platform/winuser_codes.h"

namespace {

// The state kept with each dialog window, held by shared pointer so that a modal loop can still
// read the result after the window is gone. The font is deleted with the record only if it was
// created for this dialog; the stock font is left alone.
struct DialogRecord : WindowExtra {
  DLGPROC proc;
  HFONT font = nullptr;
  bool ownsFont = false;
  int baseX = 8, baseY = 16;
  bool ended = false;
  int result = 0;
  // IDOK stands until a template's default button or DM_SETDEFID replaces it.
  WORD defId = IDOK;
  HWND lastFocus = nullptr;  // the control that had the focus last

  ~DialogRecord() override {
    if (ownsFont && font) DeleteObject(font);
  }
};

DialogRecord* RecordOf(HWND h) { return WindowExtraAs<DialogRecord>(h); }

// The dialog a window belongs to: itself, or the dialog its child chain leads to.
HWND DialogOf(HWND w) {
  if (!IsWindow(w)) return nullptr;
  HWND top = w;
  while ((top->style & WS_CHILD) && top->parent) top = top->parent;
  // A chain that ends in an ordinary window gives null, which callers take to mean "not in a
  // dialog".
  return RecordOf(top) ? top : nullptr;
}

// The dialog window itself does not count as being in the dialog.
bool IsInDialog(HWND w, HWND dialog) { return w && w != dialog && DialogOf(w) == dialog; }

// A control the keyboard can reach: visible by its own style, and enabled.
bool Usable(HWND c) { return (GetWindowStyle(c) & WS_VISIBLE) && IsWindowEnabled(c); }

int IndexOf(const std::vector<HWND>& list, HWND w) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == w) return int(i);
  return -1;
}

bool IsPushButtonCode(LRESULT code) { return code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON); }

// Rounds to the nearest integer, halves away from zero, with a 64-bit product so that the
// multiplication cannot overflow: 7 * 9 / 4 is 15.75 and gives 16, and -7 gives -16. The divisor
// must be positive.
int MulDiv(int a, int b, int c) {
  const long long p = (long long)a * b;
  const long long half = c / 2;
  return int(p >= 0 ? (p + half) / c : (p - half) / c);
}

// The default look goes to the push button with the focus, and back to the
// dialog's default button when the focus is on anything else.
void UpdateDefaultLook(HWND dialog, HWND focus) {
  DialogRecord* r = RecordOf(dialog);
  if (!r) return;
  const bool onPushButton = focus && IsPushButtonCode(SendMessage(focus, WM_GETDLGCODE, 0, 0));
  HWND defButton = GetDlgItem(dialog, r->defId);
  for (HWND c : ChildWindows(dialog)) {
    const LRESULT code = SendMessage(c, WM_GETDLGCODE, 0, 0);
    if (!IsPushButtonCode(code)) continue;
    const bool wanted = onPushButton ? c == focus : c == defButton;
    // The code a button returns also tells its present look, so only buttons whose look has to
    // change are sent a new style and redrawn.
    if (wanted != ((code & DLGC_DEFPUSHBUTTON) != 0))
      SendMessage(c, BM_SETSTYLE, wanted ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

void SetDialogFocus(HWND dialog, HWND control) {
  if (!control || !IsWindow(control)) return;
  // The look is settled before the focus moves, using the control about to receive it.
  UpdateDefaultLook(dialog, control);
  SetFocus(control);
  // The record is looked up again here because moving the focus runs message handlers, which may
  // destroy the dialog.
  if (DialogRecord* r = RecordOf(dialog)) r->lastFocus = control;
  // Controls with selectable text get all of it selected, so typing replaces the old contents.
  if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
    SendMessage(control, EM_SETSEL, 0, -1);
}

void SendCommand(HWND dialog, int id) {
  // The low word, where a control's handle would go, is 0; handlers have to go by the id.
  SendMessage(dialog, WM_COMMAND, WPARAM(id), LPARAM(MAKELONG(0, BN_CLICKED)));
}

// Enter: the push button with the focus, else the dialog's default button.
void PressDefault(HWND dialog, HWND target, LRESULT code) {
  int id = IDOK;
  if (target != dialog && IsPushButtonCode(code)) {
    id = GetWindowId(target);
  } else {
    const DWORD defId = DWORD(SendMessage(dialog, DM_GETDEFID, 0, 0));
    // If the answer lacks DC_HASDEFID, IDOK stays. The cast restores negative ids: a low word of
    // 0xFFFF becomes -1.
    if (HIWORD(defId) == DC_HASDEFID) id = int16_t(LOWORD(defId));
  }
  HWND button = GetDlgItem(dialog, id);
  // A disabled button swallows the key, but a missing one does not: the command is still sent, so
  // a dialog without such a button can act on Enter.
  if (button && !IsWindowEnabled(button)) return;
  SendCommand(dialog, id);
}

void PressCancel(HWND dialog) {
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  // The same rule as for Enter: only a Cancel button that exists and is disabled blocks the
  // command.
  if (!cancel || IsWindowEnabled(cancel)) SendCommand(dialog, IDCANCEL);
}

// Alt+letter, or the letter alone where the focus takes no characters: the
// control whose text underlines it, searched from the one after the focus.
bool Mnemonic(HWND dialog, HWND from, char c) {
  // MnemonicChar returns upper case, so the typed letter must match that.
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  const std::vector<HWND> controls = ChildWindows(dialog);
  const int n = int(controls.size());
  const int start = IndexOf(controls, from);
  for (int k = 1; k <= n; ++k) {
    // The search wraps and comes to the starting control last: with 4 controls and the focus on
    // index 2 the order is 3, 0, 1, 2. Without a starting control it runs from 0.
    HWND ctl = controls[size_t(((start < 0 ? k - 1 : start + k) % n + n) % n)];
    if (!Usable(ctl)) continue;
    // Icons and SS_NOPREFIX labels show no underlined letter, so an ampersand in their text must
    // not answer to a key.
    if (ctl->className == "Static" &&
        ((GetWindowStyle(ctl) & SS_TYPEMASK) == SS_ICON || (GetWindowStyle(ctl) & SS_NOPREFIX)))
      continue;
    if (MnemonicChar(GetWindowTextString(ctl)) != c) continue;
    const LRESULT code = SendMessage(ctl, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_STATIC) {
      // A label hands the focus on to the control it names, the next one.
      SetDialogFocus(dialog, GetNextDlgTabItem(dialog, ctl, FALSE));
    } else if (IsPushButtonCode(code)) {
      // A push button is clicked without a focus change here, while other buttons, such as check
      // boxes, take the focus before their click.
      SendMessage(ctl, BM_CLICK, 0, 0);
    } else if (code & DLGC_BUTTON) {
      SetDialogFocus(dialog, ctl);
      SendMessage(ctl, BM_CLICK, 0, 0);
    } else {
      SetDialogFocus(dialog, ctl);
    }
    return true;
  }
  return false;
}

void RegisterDialogClasses() {
  RegisterButtonClass();
  RegisterStaticClass();
  RegisterEditClass();
  // This runs for each dialog created, so the class is registered only when it is not there yet.
  if (!IsClassRegistered(DialogClassName)) {
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefDlgProc;
    wc.systemWindowBackground = true;
    wc.lpszClassName = DialogClassName;
    RegisterClass(wc);
  }
}

const DialogTemplate* FindTemplate(const std::string& resource, const char* call) {
  const DialogTemplate* t = FindDialogResource(resource);
  if (!t) ReportFailure(call, "no dialog resource \"%s\"", resource.c_str());
  return t;
}

}  // namespace

HDC BeginControlPaint(HWND control) {
  HDC dc = GetControlDC(control);
  // A control without state or without a font keeps the DC's default font. The caller releases the
  // DC.
  if (auto* s = WindowExtraAs<ControlState>(control); dc && s && s->font) SelectObject(dc, s->font);
  return dc;
}

void FocusDialogControl(HWND control) {
  // Going through SetDialogFocus keeps the default look and the remembered control right. The
  // dialog window itself takes the plain route, and its WM_SETFOCUS handling then passes the focus
  // to a control.
  if (HWND d = DialogOf(control); d && d != control)
    SetDialogFocus(d, control);
  else
    SetFocus(control);
}

// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height: with a base of 8 x 16, 50 units across are 100 pixels and 14 down are 28.
int DialogUnitsToPixelsX(int units, int baseX) { return MulDiv(units, baseX, 4); }
int DialogUnitsToPixelsY(int units, int baseY) { return MulDiv(units, baseY, 8); }

void DialogBaseUnits(HFONT font, int& baseX, int& baseY) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  // The string has 52 letters, so dividing by 26, adding 1 and halving gives a rounded average:
  // 400 pixels give 15, then 16, then 8.
  const DWORD extent = GetTextExtent(dc, letters, 52);
  // The old font goes back before the DC is released, because the caller may delete the measured
  // font straight afterwards.
  if (old) SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // The average width of the letters, rounded; a font that cannot draw gives
  // the units of the classic 8 x 16 system font.
  baseX = LOWORD(extent) ? (LOWORD(extent) / 26 + 1) / 2 : 8;
  baseY = HIWORD(extent) ? HIWORD(extent) : 16;
}

// The caller must delete the result unless it is the stock system font. The negative height asks
// for a character height instead of a cell height; 8 points at 96 dots per inch become -11.
HFONT DialogFont(const DialogTemplate& t) {
  if ((t.style & DS_SETFONT) && strcasecmp(t.fontFace.c_str(), "System") != 0)
    return CreateFont(-MulDiv(t.fontPointSize, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0,
                      t.fontFace.c_str());
  return GetStockObject(SYSTEM_FONT);
}

bool DialogClientSize(const std::string& resource, int& width, int& height) {
  const DialogTemplate* t = FindDialogResource(resource);
  // Unlike FindTemplate this reports nothing when the resource is missing, and width and height
  // are left untouched.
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
  auto record = std::make_shared<DialogRecord>();
  record->proc = std::move(proc);
  record->font = DialogFont(t);
  record->ownsFont = record->font != GetStockObject(SYSTEM_FONT);
  DialogBaseUnits(record->font, record->baseX, record->baseY);
  auto px = [&](int units) { return t.pixelUnits ? units : DialogUnitsToPixelsX(units, record->baseX); };
  auto py = [&](int units) { return t.pixelUnits ? units : DialogUnitsToPixelsY(units, record->baseY); };

  // The window starts hidden and is shown at the end if the template asks for it, so the controls
  // and WM_INITDIALOG changes do not appear one by one.
  DWORD style = t.style & ~WS_VISIBLE;
  if (placement.desktopClientArea)
    style &= ~(WS_CAPTION | WS_THICKFRAME | WS_DLGFRAME | WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX |
               WS_MAXIMIZEBOX | DS_MODALFRAME);
  else if ((style & DS_MODALFRAME) && !(style & WS_THICKFRAME))
    style |= WS_DLGFRAME;
  int l, tp, r, b;
  // The template gives the client size, so the insets of the final style are added. The style must
  // therefore be settled before this call.
  FrameInsets(style, l, tp, r, b);
  const int width = px(t.cx) + l + r, height = py(t.cy) + tp + b;
  int x = 0, y = 0;
  if (!placement.desktopClientArea) {
    // Positions count from the owner's client corner, or from the screen's corner if there is no
    // owner or DS_ABSALIGN is set.
    if (owner && !(style & DS_ABSALIGN)) {
      const RECT o = ClientRectOnScreen(owner);
      x = o.left;
      y = o.top;
    }
    x += px(t.x);
    y += py(t.y);
    // Kept wholly on the screen, the top-left corner first.
    x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - width));
    // On a screen 480 high, a dialog 200 high asked for at 350 moves up to 280. One 500 high would
    // land at -20 and is put at 0, so its top stays visible.
    y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - height));
  }
  HWND h = CreateWindow(className, t.caption, style, x, y, width, height, owner);
  if (!h) return nullptr;
  // Messages sent during CreateWindow find no record yet, so the dialog's procedure does not see
  // them.
  SetWindowExtra(h, record);
  if (placement.desktopClientArea) SetWindowText(h, t.caption);  // the desktop window's title

  bool foundDefault = false;
  for (const DialogItemTemplate& item : t.items) {
    HWND c = CreateWindow(item.className, item.text, item.style, px(item.x), py(item.y), px(item.cx),
                          py(item.cy), h, item.id);
    if (!c) {
      ReportFailure("CreateDialog", "%s: cannot make a \"%s\" control", t.name.c_str(),
                    item.className.c_str());
      // A dialog is made complete or not at all; destroying the window takes the controls already
      // made with it.
      DestroyWindow(h);
      return nullptr;
    }
    // Controls share the dialog's font, which stays in the record's ownership.
    SendMessage(c, WM_SETFONT, 0, LPARAM(record->font));
    // The first default push button in the template decides; later ones do not change the id.
    if (!foundDefault && item.className == "Button" &&
        (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      record->defId = WORD(item.id);
      foundDefault = true;
    }
  }
  HWND first = GetNextDlgTabItem(h, nullptr, FALSE);
  const LRESULT setFocus = SendMessage(h, WM_INITDIALOG, 0, param);
  // The WM_INITDIALOG handler may have destroyed the dialog.
  if (!IsWindow(h)) return nullptr;
  // A handler that returns zero has placed the focus itself. The first control is checked again
  // because the handler may have removed it.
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
  HWND previousFocus = GetFocus();
  HWND h = CreateDialogIndirectParam(t, owner, std::move(proc), param);
  if (!h) return -1;
  // Held here: the record must outlive the window if something destroys it.
  std::shared_ptr<WindowExtra> record = GetWindowExtra(h);
  auto* r = static_cast<DialogRecord*>(record.get());
  // Only an owner disabled here is enabled again, so one that was already disabled, as under
  // nested dialogs, stays that way.
  const bool ownerEnabled = owner && IsWindowEnabled(owner);
  if (ownerEnabled) EnableWindow(owner, FALSE);
  ShowWindow(h, SW_SHOW);
  // The second condition ends the loop for a window destroyed without EndDialog; the call then
  // returns IDCANCEL.
  RunMessageLoop({}, [&] { return r->ended || !IsWindow(h); });
  // The owner comes back before the dialog goes, so it is there to take the focus.
  if (ownerEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(h)) DestroyWindow(h);
  if (previousFocus && IsWindow(previousFocus)) FocusDialogControl(previousFocus);
  return r->ended ? r->result : IDCANCEL;
}

int DialogBoxParam(const std::string& resource, HWND owner, DLGPROC proc, LPARAM param) {
  const DialogTemplate* t = FindTemplate(resource, "DialogBox");
  if (!t) return -1;
  RecordDialogOpened(resource);
  return DialogBoxIndirectParam(*t, owner, std::move(proc), param);
}

BOOL EndDialog(HWND dialog, int result) {
  DialogRecord* r = RecordOf(dialog);
  if (!r) return FALSE;
  // The window is neither hidden nor destroyed here, so a handler may go on using it after this
  // call. A modal dialog is destroyed once its loop has ended.
  r->ended = true;
  r->result = result;
  return TRUE;
}

bool IsDialog(HWND window) { return RecordOf(window) != nullptr; }

LRESULT DefDlgProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogRecord* r = RecordOf(h); r && r->proc) {
    DLGPROC proc = r->proc;  // the call may destroy the dialog, and its record with it
    const BOOL handled = proc(h, message, wParam, lParam);
    // The answer to WM_INITDIALOG decides who sets the focus, so zero must be returned as it is;
    // the default handling would turn it into TRUE.
    if (message == WM_INITDIALOG) return handled;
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
      // The frame is painted on the same message as the client area, after it.
      PaintWindowFrame(h);
      return 0;
    case WM_SETFOCUS: {
      // The remembered handle may be stale; IsInDialog rejects a destroyed window, and the first
      // tab stop is used instead.
      HWND target = r && IsInDialog(r->lastFocus, h) ? r->lastFocus : GetNextDlgTabItem(h, nullptr, FALSE);
      if (target) SetDialogFocus(h, target);
      return 0;
    }
    case DM_GETDEFID:
      return r ? LRESULT(MAKELONG(r->defId, DC_HASDEFID)) : 0;
    case DM_SETDEFID:
      if (!r) return FALSE;
      r->defId = wParam;
      // The new id is stored first because the look is derived from it. A focus outside this
      // dialog counts as none, so the new default button gets the look.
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

BOOL IsDialogMessage(HWND dialog, MSG& msg) {
  // Messages for other windows are left alone. TRUE means the message has been used up and must
  // not be dispatched as well.
  if (!IsDialog(dialog) || !msg.hwnd || (msg.hwnd != dialog && !IsInDialog(msg.hwnd, dialog)))
    return FALSE;
  HWND target = msg.hwnd;
  switch (msg.message) {
    case WM_KEYDOWN: {
      // The control is asked first what input it wants for itself; a key it claims returns FALSE
      // and goes to it in the ordinary way.
      const LRESULT code = SendMessage(target, WM_GETDLGCODE, msg.wParam, 0);
      if (code & DLGC_WANTALLKEYS) return FALSE;
      switch (msg.wParam) {
        case VK_TAB: {
          if (code & DLGC_WANTTAB) return FALSE;
          HWND next = GetNextDlgTabItem(dialog, target == dialog ? nullptr : target,
                                        GetKeyState(VK_SHIFT) < 0);
          if (next) SetDialogFocus(dialog, next);
          return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) return FALSE;
          // With the focus on the dialog itself there is no group to move in, so the arrow is used
          // up without effect.
          if (target == dialog) return TRUE;
          HWND next = GetNextDlgGroupItem(dialog, target,
                                          msg.wParam == VK_LEFT || msg.wParam == VK_UP);
          if (next && next != target) SetDialogFocus(dialog, next);
          return TRUE;
        }
        case VK_RETURN:
          PressDefault(dialog, target, code);
          return TRUE;
        case VK_ESCAPE:
          PressCancel(dialog);
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_SYSKEYDOWN:
      if (msg.wParam == VK_F1 + 3) {  // Alt+F4
        SendMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        return TRUE;
      }
      // Virtual key codes for letters and digits equal their upper-case ASCII characters, so they
      // can be matched directly.
      if ((msg.wParam >= 'A' && msg.wParam <= 'Z') || (msg.wParam >= '0' && msg.wParam <= '9'))
        return Mnemonic(dialog, target == dialog ? nullptr : target, char(msg.wParam));
      return FALSE;
    case WM_SYSCHAR:
      return Mnemonic(dialog, target == dialog ? nullptr : target, char(msg.wParam));
    case WM_CHAR: {
      const LRESULT code = SendMessage(target, WM_GETDLGCODE, 0, 0);
      if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) return FALSE;
      // Space and control characters are never mnemonics; they go on to the control with the
      // focus.
      if (msg.wParam <= ' ' || msg.wParam > 0xFF) return FALSE;
      return Mnemonic(dialog, target == dialog ? nullptr : target, char(msg.wParam));
    }
    default:
      return FALSE;
  }
}

HWND GetDlgItem(HWND dialog, int id) {
  if (!IsWindow(dialog)) return nullptr;
  for (HWND c : ChildWindows(dialog))
    if (GetWindowId(c) == id) return c;
  return nullptr;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  // A missing control gives 0, which looks the same as a control that answers 0.
  return c ? SendMessage(c, message, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
  return SendDlgItemMessage(dialog, id, WM_SETTEXT, 0, LPARAM(text)) ? TRUE : FALSE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> controls = ChildWindows(dialog);
  const int n = int(controls.size());
  if (n == 0) return nullptr;
  int start = IndexOf(controls, control);
  // Without a known starting control, these values make the first step land on the first control
  // going forward and on the last going back.
  if (start < 0) start = previous ? 0 : n - 1;
  for (int k = 1; k <= n; ++k) {
    // Adding n after the remainder keeps the index positive: from 0 back by 1 among 5 controls, -1
    // becomes 4. The last step returns to the starting control.
    HWND c = controls[size_t(((start + (previous ? -k : k)) % n + n) % n)];
    if ((GetWindowStyle(c) & WS_TABSTOP) && Usable(c)) return c;
  }
  // With no usable tab stop the given control comes back, which may be null.
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> controls = ChildWindows(dialog);
  const int at = IndexOf(controls, control);
  if (at < 0) return nullptr;
  // A group runs from the nearest WS_GROUP control at or before this one up to the next WS_GROUP
  // control, which is not part of it. With marks on 1 and 4, control 2 belongs to 1 to 3.
  int first = at;
  while (first > 0 && !(GetWindowStyle(controls[size_t(first)]) & WS_GROUP)) --first;
  int end = at + 1;
  while (end < int(controls.size()) && !(GetWindowStyle(controls[size_t(end)]) & WS_GROUP)) ++end;
  const int n = end - first;
  for (int k = 1; k < n; ++k) {
    // The step wraps within the group: from 2 in the group 1 to 3, going forward tries 3 and then
    // 1.
    const int i = first + (((at - first) + (previous ? -k : k)) % n + n) % n;
    HWND c = controls[size_t(i)];
    if (Usable(c) && !(SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) return c;
  }
  return control;
}

void RegisterControlClass(const char* name, const WNDPROC& procedure) {
  // The first registration of a name stands; a later call with another procedure changes nothing.
  if (IsClassRegistered(name)) return;
  WNDCLASS wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = procedure;
  wc.lpszClassName = name;
  RegisterClass(wc);
}

void UseDialogKeyboardInterface() {
  SetMessageFilter([](MSG& m) {
    // The dialog is found from each message's own window, so one filter serves all open dialogs,
    // modal or not.
    HWND d = DialogOf(m.hwnd);
    return d && IsDialogMessage(d, m) != FALSE;
  });
}
