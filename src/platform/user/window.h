#pragma once
// The window record behind an HWND.
#include <memory>
#include <string>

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
