/*
 * Builds a message box as an in-memory dialog template and runs it as a modal dialog.
 * DrawnMessageBox turns the type into buttons and an icon name, measures the text, works out the
 * layout in pixels, fills the template and lets DialogBoxIndirectParam run it until the dialog
 * procedure ends it with a button's id. UseDrawnMessageBoxes installs a handler that tries this
 * box first and falls back to the backend's native box or the terminal.
 */
#include "platform/user/drawn_messagebox.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/user/control_paint.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/message_box_buttons.h"
#include "platform/user/messagebox.h"
#include "platform/user/messagebox_hook.h"
#include "platform/user/window.h"

namespace {

struct Button {
  int id;
  std::string label;
};

// The type's buttons, left to right; all but OK and Cancel underline their
// first letter, as on Windows.
std::vector<Button> ButtonsFor(UINT type) {
  std::vector<Button> buttons;
  for (const MessageBoxButton& b : MessageBoxButtons(type))
    buttons.push_back({b.id, b.id == IDOK || b.id == IDCANCEL ? b.label : "&" + b.label});
  return buttons;
}

// Index of the type's default button, or 0 when no button has that id, so the result can index any
// list that isn't empty.
size_t DefaultIndex(UINT type, const std::vector<Button>& buttons) {
  const int id = MessageBoxDefaultButton(type);
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].id == id) return i;
  return 0;
}

// The names match those FindSystemIcon knows. nullptr means no icon, and the layout then leaves
// out the icon column.
const char* IconFor(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return "IDI_HAND";
    case MB_ICONQUESTION: return "IDI_QUESTION";
    case MB_ICONEXCLAMATION: return "IDI_EXCLAMATION";
    case MB_ICONASTERISK: return "IDI_ASTERISK";
    default: return nullptr;
  }
}

}  // namespace

int DrawnMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  const std::vector<Button> buttons = ButtonsFor(type);
  const size_t defaultIndex = DefaultIndex(type, buttons);
  const char* icon = IconFor(type);

  // Laid out in pixels from the system font's dialog units.
  int bx, by;
  DialogBaseUnits(GetStockObject(SYSTEM_FONT), bx, by);
  auto px = [bx](int du) { return DialogUnitsToPixelsX(du, bx); };
  auto py = [by](int du) { return DialogUnitsToPixelsY(du, by); };
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  const int marginX = px(8), marginY = py(6);
  const int iconSize = icon ? 32 : 0;
  const int buttonW = px(40), buttonH = py(14), buttonGap = px(6);

  HDC dc = GetDC(nullptr);
  const int textLeft = marginX + (icon ? iconSize + marginX : 0);
  // Keeps the text within five eighths of the screen. With a base width of 8 on a 640-pixel screen
  // and an icon, textLeft is 16 + 32 + 16 = 64, leaving 400 - 64 - 16 = 320 pixels. The lower
  // bound of px(40) keeps room for text on a very narrow screen.
  const int maxTextWidth = std::max(px(40), screenW * 5 / 8 - textLeft - marginX);
  // \r breaks a line as \n does.
  std::string shown = text ? text : "";
  // In a \r\n pair the \r becomes a space, so the pair breaks the line once, not twice.
  for (size_t i = 0; i < shown.size(); ++i)
    if (shown[i] == '\r') shown[i] = (i + 1 < shown.size() && shown[i + 1] == '\n') ? ' ' : '\n';
  const std::vector<std::string> lines = BreakLines(dc, shown, maxTextWidth);
  int textWidth = 0;
  for (const std::string& line : lines) textWidth = std::max(textWidth, TextWidth(dc, line));
  const int textHeight = int(lines.size()) * FontHeight(dc);
  // Wide enough for the caption beside the system-menu box.
  const int captionWidth = TextWidth(dc, caption ? caption : "") + 2 * (18 + marginX);
  ReleaseDC(nullptr, dc);

  const int bodyHeight = std::max(textHeight, iconSize);
  // Gaps lie only between buttons: three buttons of 80 with gaps of 12 take 264 pixels.
  const int rowWidth = int(buttons.size()) * buttonW + int(buttons.size() - 1) * buttonGap;
  const int clientW =
      std::max({textLeft + textWidth + marginX, rowWidth + 2 * marginX, captionWidth});
  const int buttonTop = marginY + bodyHeight + marginY;
  const int clientH = buttonTop + buttonH + marginY;

  DialogTemplate t;
  t.name = "MessageBox";
  // The sizes below are already pixels and must not be scaled from dialog units again.
  t.pixelUnits = true;
  // DS_ABSALIGN asks for screen coordinates, which the centring below relies on although the box
  // has an owner.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN;
  t.caption = caption ? caption : "";
  int l, tp, r, b;
  FrameInsets(t.style, l, tp, r, b);
  t.cx = int16_t(clientW);
  t.cy = int16_t(clientH);
  // Centres the outer box: the frame insets are added to the client size first.
  t.x = int16_t((screenW - (clientW + l + r)) / 2);
  t.y = int16_t((screenH - (clientH + tp + b)) / 2);
  int x = (clientW - rowWidth) / 2;
  for (size_t i = 0; i < buttons.size(); ++i) {
    DialogItemTemplate item;
    item.className = "Button";
    item.text = buttons[i].label;
    item.id = int16_t(buttons[i].id);
    // WS_GROUP on the first button alone starts one group that the arrow keys can move through.
    item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                 (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    item.x = int16_t(x);
    item.y = int16_t(buttonTop);
    item.cx = int16_t(buttonW);
    item.cy = int16_t(buttonH);
    t.items.push_back(item);
    x += buttonW + buttonGap;
  }
  if (icon) {
    DialogItemTemplate item;
    item.className = "Static";
    // For SS_ICON the text is the name of the icon, not words to show.
    item.text = icon;
    item.style = WS_CHILD | WS_VISIBLE | SS_ICON;
    item.x = int16_t(marginX);
    item.y = int16_t(marginY + (bodyHeight - iconSize) / 2);
    item.cx = item.cy = int16_t(iconSize);
    t.items.push_back(item);
  }
  DialogItemTemplate label;
  label.className = "Static";
  label.text = shown;
  label.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
  label.x = int16_t(textLeft);
  // The shorter of icon and text is centred against the taller: a 16-pixel line beside the
  // 32-pixel icon starts 8 pixels down.
  label.y = int16_t(marginY + (bodyHeight - textHeight) / 2);
  label.cx = int16_t(textWidth);
  label.cy = int16_t(textHeight);
  t.items.push_back(label);

  const bool hasCancel =
      std::any_of(buttons.begin(), buttons.end(), [](const Button& b) { return b.id == IDCANCEL; });
  const bool onlyOk = buttons.size() == 1 && buttons[0].id == IDOK;
  const int defaultId = buttons[defaultIndex].id;
  // The procedure captures locals by reference, which works because the modal loop ends before
  // this function returns.
  return DialogBoxIndirectParam(t, owner, [&](HWND h, UINT message, WPARAM wParam, LPARAM) -> BOOL {
    if (message == WM_INITDIALOG) {
      SendMessage(h, DM_SETDEFID, WPARAM(defaultId), 0);
      FocusDialogControl(GetDlgItem(h, defaultId));
      // FALSE keeps the focus set here; TRUE would have it moved to the first tab stop, which need
      // not be the default button.
      return FALSE;
    }
    if (message != WM_COMMAND) return FALSE;
    int id = wParam;
    if (id == IDCANCEL && !hasCancel) {
      if (!onlyOk) return TRUE;  // Esc does nothing without a Cancel or a lone OK
      id = IDOK;
    }
    // Only ids of the box's own buttons end it; other commands are used up without effect.
    if (std::any_of(buttons.begin(), buttons.end(), [id](const Button& b) { return b.id == id; }))
      EndDialog(h, id);
    return TRUE;
  });
}

void UseDrawnMessageBoxes() {
  SetMessageBoxHandler([](HWND owner, const char* text, const char* caption, UINT type) {
    // A box without a live owner skips the drawn one, and so does one that answered -1 because it
    // couldn't be made.
    if (owner && IsWindow(owner)) {
      const int answer = DrawnMessageBox(owner, text, caption, type);
      if (answer != -1) return answer;
    }
    if (HasBackend()) return TheBackend().MessageBoxNative(MessageBoxRequestFor(text, caption, type));
    return TerminalMessageBox(text, caption, type);
  });
}
