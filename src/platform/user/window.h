#pragma once
// The window record behind an HWND, and what the user layer's files share:
// windows and classes (window.cpp), the queue and the loop (message.cpp),
// input and focus (input.cpp), painting and the default procedure (painting.cpp).
#include <memory>
#include <string>
#include <vector>

#include "platform/user/user.h"

struct Window {
  std::string className;
  std::string title;
  DWORD style = 0;
  RECT rect;  // screen coordinates
  Window* parent = nullptr;
  int16_t id = 0;
  bool enabled = true;
  bool visible = false;
  bool needsPaint = false;
  RECT paintRect;     // screen area waiting to be painted
  RECT paintingRect;  // the area of the paint request being handled
  void* data = nullptr;
  std::shared_ptr<WindowExtra> extra;  // the class's own per-window state (controls, dialogs)
};

// The client area in screen coordinates: the window less its frame.
RECT ClientRectOnScreen(HWND window);
// Frame thickness the styles give: border, thick frame, caption.
void FrameInsets(DWORD style, int& left, int& top, int& right, int& bottom);

// window.cpp
// Every window in creation order: later windows lie above earlier ones.
const std::vector<std::unique_ptr<Window>>& AllWindows();
// The window's class, or nullptr when it was never registered.
const WNDCLASS* ClassOf(HWND window);
// A child lies inside its parent; a popup's parent is only its owner, which
// neither clips it nor takes its input.
HWND ParentOfChild(HWND window);
// True for the window itself and for every child below it.
bool IsChildOf(HWND window, HWND ancestor);
bool Overlap(const RECT& a, const RECT& b);

// message.cpp
// Queues a message as it is, whatever window it names (keyboard input).
void QueueMessage(const MSG& msg);
void DropMessagesFor(HWND window);
void ResetMessages();

// input.cpp
// Keys and characters are queued for this target and go to the window with
// the focus when they are taken from the queue.
inline HWND const KeyboardTarget = reinterpret_cast<HWND>(intptr_t(-2));
// The window a queued key or character goes to now; nullptr when none takes keys.
HWND KeyboardMessageTarget(const MSG& msg);
// A key or character leaves the queue for `target`: the key state follows it.
void TakeKeyboardMessage(const MSG& msg, HWND target);
// The focus leaves a window that is disabled or destroyed, and its children.
void DropFocusWithin(HWND window);
// A destroyed window takes no more input.
void ForgetInputWindow(HWND window);
void ResetInput();

// painting.cpp
// The next paint request when nothing else waits, parents before children.
bool NextPaintMessage(MSG& msg, bool remove);
