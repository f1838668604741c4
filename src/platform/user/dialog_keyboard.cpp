// The dialog's keyboard interface: Tab and the arrows move the focus, Enter
// presses the default button, Esc Cancel, Alt+letter the control it underlines.
#include "platform/user/dialog.h"

#include <vector>

#include "platform/user/control_paint.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/dialog_record.h"
#include "platform/user/window.h"
#include "platform/winuser_codes.h"

namespace {

// A control the keyboard can reach: visible by its own style, and enabled.
bool Usable(HWND c) { return (GetWindowStyle(c) & WS_VISIBLE) && IsWindowEnabled(c); }

// Answers -1 for a window not in the list, null included; the searches below take that as having
// no starting control.
int IndexOf(const std::vector<HWND>& list, HWND w) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == w) return int(i);
  return -1;
}

// Either bit counts, so a push button is recognised whether or not it has the default look now.
bool IsPushButtonCode(LRESULT code) { return code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON); }

}  // namespace

// Takes the coming focus as an argument because SetDialogFocus calls it before the focus moves.
// Only looks change; the record's defId stays, so the look can return to that button later.
// Buttons that already look right are sent nothing.
void UpdateDefaultLook(HWND dialog, HWND focus) {
  DialogRecord* r = RecordOf(dialog);
  if (!r) return;
  const bool onPushButton = focus && IsPushButtonCode(SendMessage(focus, WM_GETDLGCODE, 0, 0));
  HWND defButton = GetDlgItem(dialog, r->defId);
  for (HWND c : ChildWindows(dialog)) {
    const LRESULT code = SendMessage(c, WM_GETDLGCODE, 0, 0);
    if (!IsPushButtonCode(code)) continue;
    const bool wanted = onPushButton ? c == focus : c == defButton;
    if (wanted != ((code & DLGC_DEFPUSHBUTTON) != 0))
      SendMessage(c, BM_SETSTYLE, wanted ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

void SetDialogFocus(HWND dialog, HWND control) {
  if (!control || !IsWindow(control)) return;
  UpdateDefaultLook(dialog, control);
  SetFocus(control);
  // Looked up after SetFocus, since the focus messages can run code that destroys the dialog.
  if (DialogRecord* r = RecordOf(dialog)) r->lastFocus = control;
  if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
    SendMessage(control, EM_SETSEL, 0, -1);
}

namespace {

// The control half of lParam is 0, so a dialog procedure has to go by the id in wParam.
void SendCommand(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, WPARAM(id), LPARAM(MAKELONG(0, BN_CLICKED)));
}

// Enter: the push button with the focus, else the dialog's default button.
void PressDefault(HWND dialog, HWND target, LRESULT code) {
  int id = IDOK;
  if (target != dialog && IsPushButtonCode(code)) {
    id = GetWindowId(target);
  } else {
    const DWORD defId = DWORD(SendMessage(dialog, DM_GETDEFID, 0, 0));
    // The id travelled as an unsigned word; the cast restores its sign, so 65535 is -1 again and
    // matches the control's id.
    if (HIWORD(defId) == DC_HASDEFID) id = int16_t(LOWORD(defId));
  }
  HWND button = GetDlgItem(dialog, id);
  // A disabled button swallows Enter. A button that does not exist still has its command sent, so
  // a dialog without an OK button receives IDOK.
  if (button && !IsWindowEnabled(button)) return;
  SendCommand(dialog, id);
}

}  // namespace

void PressCancel(HWND dialog) {
  // A dialog with no Cancel button still gets IDCANCEL, which keeps Esc and closing working there.
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  if (!cancel || IsWindowEnabled(cancel)) SendCommand(dialog, IDCANCEL);
}

namespace {

// Alt+letter, or the letter alone where the focus takes no characters: the
// control whose text underlines it, searched from the one after the focus.
bool Mnemonic(HWND dialog, HWND from, char c) {
  // MnemonicChar answers in upper case, so the letter typed must match that.
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  const std::vector<HWND> controls = ChildWindows(dialog);
  const int n = int(controls.size());
  const int start = IndexOf(controls, from);
  for (int k = 1; k <= n; ++k) {
    // With 4 controls and the focus at 2 the order is 3, 0, 1, 2: the focused control comes last,
    // so controls sharing a letter take turns. Without a start it is 0 to 3.
    HWND ctl = controls[size_t(((start < 0 ? k - 1 : start + k) % n + n) % n)];
    if (!Usable(ctl)) continue;
    if (ctl->className == "Static" &&
        ((GetWindowStyle(ctl) & SS_TYPEMASK) == SS_ICON || (GetWindowStyle(ctl) & SS_NOPREFIX)))
      continue;
    if (MnemonicChar(GetWindowTextString(ctl)) != c) continue;
    const LRESULT code = SendMessage(ctl, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_STATIC) {
      // A label hands the focus on to the control it names, the next one.
      SetDialogFocus(dialog, GetNextDlgTabItem(dialog, ctl, FALSE));
    } else if (IsPushButtonCode(code)) {
      // A push button is pressed without the focus being moved here first, unlike the check box
      // kind below.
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

}  // namespace

void FocusDialogControl(HWND control) {
  // The dialog window itself is excluded: it is not one of its own controls and must not become
  // lastFocus.
  if (HWND d = DialogOf(control); d && d != control)
    SetDialogFocus(d, control);
  else
    SetFocus(control);
}

BOOL IsDialogMessage(HWND dialog, MSG& msg) {
  if (!IsDialog(dialog) || !msg.hwnd || (msg.hwnd != dialog && !IsInDialog(msg.hwnd, dialog)))
    return FALSE;
  HWND target = msg.hwnd;
  switch (msg.message) {
    case WM_KEYDOWN: {
      // The key goes along in wParam, so a control can answer differently for each key.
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
          // An edit field asks for the arrows, so there they move the caret and not the focus.
          if (code & DLGC_WANTARROWS) return FALSE;
          // The dialog itself belongs to no group; the key is used up with no effect.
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
      if ((msg.wParam >= 'A' && msg.wParam <= 'Z') || (msg.wParam >= '0' && msg.wParam <= '9'))
        return Mnemonic(dialog, target == dialog ? nullptr : target, char(msg.wParam));
      return FALSE;
    case WM_SYSCHAR:
      return Mnemonic(dialog, target == dialog ? nullptr : target, char(msg.wParam));
    case WM_CHAR: {
      const LRESULT code = SendMessage(target, WM_GETDLGCODE, 0, 0);
      // A letter typed into an edit field is text; over a button the same letter works as a
      // mnemonic without Alt.
      if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) return FALSE;
      // Space and control characters are left to the control.
      if (msg.wParam <= ' ' || msg.wParam > 0xFF) return FALSE;
      return Mnemonic(dialog, target == dialog ? nullptr : target, char(msg.wParam));
    }
    default:
      return FALSE;
  }
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> controls = ChildWindows(dialog);
  const int n = int(controls.size());
  if (n == 0) return nullptr;
  int start = IndexOf(controls, control);
  // The start is set so that the first step lands on an end: going forward n - 1 leads to 0, going
  // back 0 leads to n - 1.
  if (start < 0) start = previous ? 0 : n - 1;
  for (int k = 1; k <= n; ++k) {
    // The remainder of a negative number is negative, hence the second + n: with 4 controls, one
    // back from 0 is -1, which becomes 3.
    HWND c = controls[size_t(((start + (previous ? -k : k)) % n + n) % n)];
    if ((GetWindowStyle(c) & WS_TABSTOP) && Usable(c)) return c;
  }
  // Nothing qualified, so the caller gets back what it passed in, which may be null.
  return control;
}

// A group runs from the nearest WS_GROUP control at or before this one up to, not including, the
// next. With WS_GROUP at 2 and 5 it is 2 to 4, and the step forward from 4 wraps to 2.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> controls = ChildWindows(dialog);
  const int at = IndexOf(controls, control);
  if (at < 0) return nullptr;
  int first = at;
  while (first > 0 && !(GetWindowStyle(controls[size_t(first)]) & WS_GROUP)) --first;
  int end = at + 1;
  while (end < int(controls.size()) && !(GetWindowStyle(controls[size_t(end)]) & WS_GROUP)) ++end;
  const int n = end - first;
  for (int k = 1; k < n; ++k) {
    const int i = first + (((at - first) + (previous ? -k : k)) % n + n) % n;
    HWND c = controls[size_t(i)];
    // Labels are passed over, as they take no focus.
    if (Usable(c) && !(SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) return c;
  }
  return control;
}

void UseDialogKeyboardInterface() {
  SetMessageFilter([](MSG& m) {
    // Found afresh for each message by climbing from its window, so several open dialogs share
    // this one filter.
    HWND d = DialogOf(m.hwnd);
    return d && IsDialogMessage(d, m) != FALSE;
  });
}
