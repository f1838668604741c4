// The "Button" class: push buttons (plain and default), check boxes
// (automatic or not) and group boxes.
#include <memory>

#include "platform/user/control_paint.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/window.h"
#include "platform/winuser_codes.h"

namespace {

// The box's side in pixels; the cross runs over pixels 1 to 11, inside the frame.
constexpr int CheckBoxSize = 13;

// Attached to the window at WM_CREATE. The pushed flag is only the look, which BM_SETSTATE can
// change alone; spaceDown and mouseDown remember a press that may still end in a click.
struct ButtonState : ControlState {
  int check = BST_UNCHECKED;
  bool pushed = false;     // drawn pressed in
  bool focused = false;
  bool spaceDown = false;  // Space pressed on it, not yet released
  bool mouseDown = false;  // pressed by the left button, not yet released
};

// No state is attached before WM_CREATE is handled, so ButtonProc checks for null before it
// touches a field.
ButtonState* StateOf(HWND h) { return WindowExtraAs<ButtonState>(h); }
// The type is a number within the masked bits, not a set of flags, so it is compared whole.
DWORD Kind(HWND h) { return GetWindowStyle(h) & BS_TYPEMASK; }
bool IsPushButton(HWND h) { return Kind(h) == BS_PUSHBUTTON || Kind(h) == BS_DEFPUSHBUTTON; }
bool IsCheckBox(HWND h) { return Kind(h) == BS_CHECKBOX || Kind(h) == BS_AUTOCHECKBOX; }

// Toggles an automatic check box, then tells the parent. The parent's answer
// may destroy the button, so nothing of it is touched afterwards.
void Click(HWND h) {
  // A BS_CHECKBOX button keeps its mark on a click; the parent changes it with BM_SETCHECK.
  if (Kind(h) == BS_AUTOCHECKBOX) {
    ButtonState* s = StateOf(h);
    s->check = s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    InvalidateWindow(h);
  }
  HWND parent = GetParent(h);
  // The 16-bit layout: the notification code sits in the high word of lParam, with 0 where the
  // window handle would go.
  if (parent) SendMessage(parent, WM_COMMAND, WPARAM(GetWindowId(h)), LPARAM(MAKELONG(0, BN_CLICKED)));
}

void PaintPushButton(HWND h, HDC dc, const ButtonState& s) {
  int w, ht;
  ClientSize(h, w, ht);
  const bool isDefault = Kind(h) == BS_DEFPUSHBUTTON;
  // The border's corners are left out, so the button looks rounded.
  FillBox(dc, 0, 0, w, ht, look::Window);
  FillBox(dc, 1, 0, w - 1, 1, look::Frame);
  FillBox(dc, 1, ht - 1, w - 1, ht, look::Frame);
  FillBox(dc, 0, 1, 1, ht - 1, look::Frame);
  FillBox(dc, w - 1, 1, w, ht - 1, look::Frame);
  // The face begins inside the border, which is one pixel thicker on a default button.
  const int b = isDefault ? 2 : 1;
  if (isDefault) FrameBox(dc, 1, 1, w - 1, ht - 1, look::Frame);
  FillBox(dc, b, b, w - b, ht - b, look::Face);
  int shift = 0;
  if (s.pushed) {
    FillBox(dc, b, b, w - b, b + 1, look::Shadow);
    FillBox(dc, b, b, b + 1, ht - b, look::Shadow);
    shift = 1;
  } else {
    // Light from the top left: two pixels of highlight, two of shadow.
    for (int i = 0; i < 2; ++i) {
      // Each pass runs one pixel shorter at its far end, which leaves a diagonal of face colour
      // where light meets shadow. With w 20 and b 1, the top rows cover x 1 to 17, then 1 to 16.
      FillBox(dc, b, b + i, w - b - 1 - i, b + i + 1, look::Highlight);
      FillBox(dc, b + i, b, b + i + 1, ht - b - 1 - i, look::Highlight);
      FillBox(dc, b + 1 + i, ht - b - 1 - i, w - b, ht - b - i, look::Shadow);
      FillBox(dc, w - b - 1 - i, b + 1 + i, w - b - i, ht - b, look::Shadow);
    }
  }
  const std::string text = GetWindowTextString(h);
  // The width comes from the parsed text, not the raw one, so that the label is centred as it
  // appears.
  const int tw = TextWidth(dc, ParseMnemonic(text).shown), th = FontHeight(dc);
  const int x = (w - tw) / 2 + shift, y = (ht - th) / 2 + shift;
  DrawMnemonicText(dc, x, y, text, IsWindowEnabled(h) ? look::Text : look::GreyText);
  if (s.focused) DottedFrame(dc, x - 2, y, x + tw + 2, y + th, look::Text);
}

void PaintCheckBox(HWND h, HDC dc, const ButtonState& s) {
  int w, ht;
  ClientSize(h, w, ht);
  FillBox(dc, 0, 0, w, ht, look::Window);
  const int top = (ht - CheckBoxSize) / 2;
  FillBox(dc, 0, top, CheckBoxSize, top + CheckBoxSize, s.pushed ? look::Face : look::Window);
  FrameBox(dc, 0, top, CheckBoxSize, top + CheckBoxSize, look::Frame);
  if (s.check == BST_CHECKED) {
    // The cross of Windows 3.x, corner to corner inside the box.
    for (int i = 1; i < CheckBoxSize - 1; ++i) {
      SetPixel(dc, i, top + i, look::Frame);
      // The mirror of the pixel above: for i = 1 the two lie at x 1 and x 11.
      SetPixel(dc, CheckBoxSize - 1 - i, top + i, look::Frame);
    }
  }
  const std::string text = GetWindowTextString(h);
  const int tw = TextWidth(dc, ParseMnemonic(text).shown), th = FontHeight(dc);
  const int x = CheckBoxSize + 4, y = (ht - th) / 2;
  DrawMnemonicText(dc, x, y, text, IsWindowEnabled(h) ? look::Text : look::GreyText);
  if (s.focused) DottedFrame(dc, x - 1, y, x + tw + 1, y + th, look::Text);
}

// The frame runs through the middle of the text line; the inside is left
// alone, since the controls of the group lie there.
void PaintGroupBox(HWND h, HDC dc) {
  int w, ht;
  ClientSize(h, w, ht);
  const int th = FontHeight(dc);
  FrameBox(dc, 0, th / 2, w, ht, look::Frame);
  const std::string text = GetWindowTextString(h);
  // Without a caption the frame's top edge stays unbroken.
  if (text.empty()) return;
  const int tw = TextWidth(dc, ParseMnemonic(text).shown);
  // Clears a gap in the frame two pixels wider than the caption on either side: the text starts at
  // 8, the gap runs from 6 to tw + 10.
  FillBox(dc, 6, 0, 6 + tw + 4, th, look::Window);
  DrawMnemonicText(dc, 8, 0, text, look::Text);
}

// A press by mouse or Space only sets flags; the click comes with the release. Click is the last
// thing done in each case, because the parent may destroy the button, and its state with it,
// during the call.
LRESULT ButtonProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  ButtonState* s = StateOf(h);
  switch (message) {
    case WM_CREATE:
      SetWindowExtra(h, std::make_shared<ButtonState>());
      return 0;
    case WM_SETFONT:
      if (s) s->font = reinterpret_cast<HFONT>(lParam);
      return 0;
    case WM_GETFONT:
      return 0;
    case WM_NCHITTEST:
      // Being transparent to the hit test lets the mouse reach the controls that lie within a
      // group box.
      return Kind(h) == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case WM_GETDLGCODE:
      // These codes tell a dialog which push button is the default now and which could become it.
      if (Kind(h) == BS_GROUPBOX) return DLGC_STATIC;
      if (Kind(h) == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (Kind(h) == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    case WM_PAINT: {
      if (!s) return 0;
      HDC dc = BeginControlPaint(h);
      if (IsPushButton(h))
        PaintPushButton(h, dc, *s);
      else if (IsCheckBox(h))
        PaintCheckBox(h, dc, *s);
      else if (Kind(h) == BS_GROUPBOX)
        PaintGroupBox(h, dc);
      ReleaseDC(h, dc);
      return 0;
    }
    case WM_SETFOCUS:
      if (s) s->focused = true;
      InvalidateWindow(h);
      return 0;
    case WM_KILLFOCUS:
      // Dropping both presses means that a release arriving after the focus has gone clicks
      // nothing.
      if (s) s->focused = s->pushed = s->spaceDown = s->mouseDown = false;
      InvalidateWindow(h);
      return 0;
    case WM_LBUTTONDOWN:
      if (!s || Kind(h) == BS_GROUPBOX) return 0;
      FocusDialogControl(h);
      s->mouseDown = s->pushed = true;
      InvalidateWindow(h);
      return 0;
    case WM_LBUTTONUP: {
      // A release counts only if the press began on this button and was not dropped since.
      if (!s || !s->mouseDown) return 0;
      s->mouseDown = s->pushed = false;
      InvalidateWindow(h);
      int w, ht;
      ClientSize(h, w, ht);
      // The words are read as signed, so a release left of the button gives x = -5 rather than
      // 65531 and fails the test below.
      const int x = int16_t(LOWORD(DWORD(lParam))), y = int16_t(HIWORD(DWORD(lParam)));
      if (x >= 0 && y >= 0 && x < w && y < ht) Click(h);  // released off the button: no click
      return 0;
    }
    case WM_KEYDOWN:
      // A held key repeats WM_KEYDOWN; spaceDown lets only the first one through.
      if (s && wParam == VK_SPACE && Kind(h) != BS_GROUPBOX && !s->spaceDown) {
        s->spaceDown = s->pushed = true;
        InvalidateWindow(h);
      }
      return 0;
    case WM_KEYUP:
      if (s && wParam == VK_SPACE && s->spaceDown) {
        s->spaceDown = s->pushed = false;
        InvalidateWindow(h);
        Click(h);
      }
      return 0;
    case BM_CLICK:
      // Clicks without showing a press, and does nothing for a disabled button.
      if (Kind(h) != BS_GROUPBOX && IsWindowEnabled(h)) Click(h);
      return 0;
    case BM_GETCHECK:
      return s && IsCheckBox(h) ? s->check : BST_UNCHECKED;
    case BM_SETCHECK:
      if (s && IsCheckBox(h)) {
        // Any value other than BST_CHECKED clears the mark. The parent is not told, unlike after a
        // click.
        s->check = wParam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
        InvalidateWindow(h);
      }
      return 0;
    case BM_GETSTATE:
      if (!s) return 0;
      // The mark and the two flags use separate bits: checked, pushed and focused together give 1
      // + 4 + 8 = 13.
      return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      if (s) {
        s->pushed = wParam != 0;
        InvalidateWindow(h);
      }
      return 0;
    case BM_SETSTYLE:
      // Replaces the type bits alone and keeps the other styles, so a push button can gain or lose
      // the default border while it is in use.
      SetWindowStyle(h, (GetWindowStyle(h) & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK));
      InvalidateWindow(h);
      return 0;
    case WM_ENABLE:
      // The label's colour depends on the enabled state, so the button is painted again.
      InvalidateWindow(h);
      return 0;
    default:
      return DefWindowProc(h, message, wParam, lParam);
  }
}

}  // namespace

// Call this before the first "Button" window is created, since the class name leads to ButtonProc.
void RegisterButtonClass() {
  RegisterControlClass("Button", ButtonProc);
}
