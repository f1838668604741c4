// The "Edit" class: a single line of text with a caret. With ES_PASSWORD
// every character shows as '*'. The text lives in a fixed buffer that is
// wiped when it shrinks and when the control goes, since it may be a password.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "platform/user/control_paint.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/window.h"
#include "platform/winuser_codes.h"

namespace {

constexpr char PasswordChar = '*';
constexpr int Margin = 2;  // between the border and the text

struct EditState : ControlState {
  std::array<char, EditDefaultLimit + 1> text{};
  int length = 0;
  int caret = 0;
  int scroll = 0;  // the first character shown
  int limit = EditDefaultLimit;
  bool focused = false;

  ~EditState() override { Wipe(); }
  void Wipe() {
    explicit_bzero(text.data(), text.size());
    length = caret = scroll = 0;
  }
  void Set(const char* s) {
    Wipe();
    const size_t n = s ? std::min(std::strlen(s), size_t(limit)) : 0;
    if (n > 0) std::memcpy(text.data(), s, n);
    length = int(n);
    caret = length;
  }
  void Insert(char c) {
    if (length >= limit) return;
    std::memmove(text.data() + caret + 1, text.data() + caret, size_t(length - caret));
    text[size_t(caret)] = c;
    ++length;
    ++caret;
  }
  void Erase(int at) {
    if (at < 0 || at >= length) return;
    std::memmove(text.data() + at, text.data() + at + 1, size_t(length - at - 1));
    --length;
    text[size_t(length)] = '\0';
    caret = std::min(caret, length);
  }
};

// What the field shows: the text, or one '*' a character.
std::string Shown(HWND h, const EditState& s, int from, int to) {
  if (GetWindowStyle(h) & ES_PASSWORD) return std::string(size_t(std::max(0, to - from)), PasswordChar);
  return std::string(s.text.data() + from, size_t(std::max(0, to - from)));
}

// Scrolls so that the caret stays inside the field.
void KeepCaretVisible(HWND h, HDC dc, EditState& s, int innerWidth) {
  if (s.caret < s.scroll) s.scroll = s.caret;
  while (s.scroll < s.caret && TextWidth(dc, Shown(h, s, s.scroll, s.caret)) >= innerWidth)
    ++s.scroll;
}

void Paint(HWND h, EditState& s) {
  HDC dc = BeginControlPaint(h);
  int w, ht;
  ClientSize(h, w, ht);
  FillBox(dc, 0, 0, w, ht, look::Window);
  const int border = (GetWindowStyle(h) & WS_BORDER) ? 1 : 0;
  if (border) FrameBox(dc, 0, 0, w, ht, look::Frame);
  const int left = border + Margin, right = w - border - Margin;
  KeepCaretVisible(h, dc, s, right - left);
  const int th = FontHeight(dc);
  const int top = (ht - th) / 2;
  IntersectClipRect(dc, left, border, right, ht - border);
  const std::string shown = Shown(h, s, s.scroll, s.length);
  DrawMnemonicText(dc, left, top, shown, IsWindowEnabled(h) ? look::Text : look::GreyText, false);
  if (s.focused) {
    const int x = left + TextWidth(dc, Shown(h, s, s.scroll, s.caret));
    FillBox(dc, x, top, x + 1, top + th, look::Text);
  }
  ReleaseDC(h, dc);
}

// The character position nearest a point in the field.
int PositionAt(HWND h, EditState& s, int px) {
  HDC dc = BeginControlPaint(h);
  const int border = (GetWindowStyle(h) & WS_BORDER) ? 1 : 0;
  int best = s.scroll;
  for (int i = s.scroll; i <= s.length; ++i) {
    const int x = border + Margin + TextWidth(dc, Shown(h, s, s.scroll, i));
    if (x <= px + 1) best = i;
  }
  ReleaseDC(h, dc);
  return best;
}

LRESULT EditProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = WindowExtraAs<EditState>(h);
  switch (message) {
    case WM_CREATE: {
      auto state = std::make_shared<EditState>();
      // The template's text starts the field; the window title keeps none of it.
      state->Set(GetWindowTextString(h).c_str());
      SetWindowText(h, "");
      SetWindowExtra(h, std::move(state));
      return 0;
    }
    case WM_DESTROY:
      if (s) s->Wipe();
      return 0;
    case WM_SETFONT:
      if (s) s->font = reinterpret_cast<HFONT>(lParam);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_GETTEXT: {
      // lParam carries the char* buffer, wParam its size with the terminating zero.
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (!s || !buffer || wParam == 0) return 0;
      const int n = std::min(s->length, int(wParam) - 1);
      std::memcpy(buffer, s->text.data(), size_t(n));
      buffer[n] = '\0';
      return n;
    }
    case WM_GETTEXTLENGTH:
      return s ? s->length : 0;
    case WM_SETTEXT:
      if (s) {
        s->Set(reinterpret_cast<const char*>(lParam));
        InvalidateWindow(h);
      }
      return TRUE;
    case EM_LIMITTEXT:
      if (s) s->limit = (wParam == 0 || wParam > EditDefaultLimit) ? EditDefaultLimit : int(wParam);
      return 0;
    case EM_SETSEL:
      // No selection is kept: the caret goes to the end, where typing continues.
      if (s) {
        s->caret = s->length;
        InvalidateWindow(h);
      }
      return 0;
    case EM_GETSEL:
      return s ? LRESULT(MAKELONG(WORD(s->caret), WORD(s->caret))) : 0;
    case WM_SETFOCUS:
      if (s) s->focused = true;
      InvalidateWindow(h);
      return 0;
    case WM_KILLFOCUS:
      if (s) s->focused = false;
      InvalidateWindow(h);
      return 0;
    case WM_LBUTTONDOWN:
      if (!s) return 0;
      FocusDialogControl(h);
      s->caret = PositionAt(h, *s, int16_t(LOWORD(DWORD(lParam))));
      InvalidateWindow(h);
      return 0;
    case WM_CHAR:
      // Control characters are keys, handled on WM_KEYDOWN.
      if (s && wParam >= 0x20 && wParam != 0x7F && wParam <= 0xFF) {
        s->Insert(char(wParam));
        InvalidateWindow(h);
      }
      return 0;
    case WM_KEYDOWN:
      if (!s) return 0;
      switch (wParam) {
        case VK_BACK:
          if (s->caret > 0) {
            --s->caret;
            s->Erase(s->caret);
          }
          break;
        case VK_DELETE: s->Erase(s->caret); break;
        case VK_LEFT: s->caret = std::max(0, s->caret - 1); break;
        case VK_RIGHT: s->caret = std::min(s->length, s->caret + 1); break;
        case VK_HOME: s->caret = 0; break;
        case VK_END: s->caret = s->length; break;
        default: return 0;
      }
      InvalidateWindow(h);
      return 0;
    case WM_PAINT:
      if (s) Paint(h, *s);
      return 0;
    case WM_ENABLE:
      InvalidateWindow(h);
      return 0;
    default:
      return DefWindowProc(h, message, wParam, lParam);
  }
}

}  // namespace

void RegisterEditClass() {
  RegisterControlClass("Edit", EditProc);
}
