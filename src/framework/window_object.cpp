/*
 * Ties a window to a C++ object and routes its messages. Create registers the class once, makes
 * the window and stores the object pointer in the window's data. Dispatch reads that pointer back
 * and calls the bound handler, or DefaultProcessing when there is none.
 */
#include "framework/window_object.h"

#include "framework/application.h"

WindowObject::WindowObject(WindowObject* parent, std::string title)
    : parent_(parent), title_(std::move(title)) {}

WindowObject::~WindowObject() {
  if (hwnd_ && IsWindow(hwnd_)) {
    // Unlinked first, so messages sent during destruction get DefWindowProc and not a
    // half-destroyed object.
    SetWindowData(hwnd_, nullptr);
    DestroyWindow(hwnd_);
  }
}

void WindowObject::GetWindowClass(WNDCLASS& wc) const {
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &WindowObject::Dispatch;
  wc.systemWindowBackground = true;
  wc.hasCursor = true;
  wc.lpszClassName = ClassName();
}

bool WindowObject::Create() {
  if (!IsClassRegistered(ClassName())) {
    WNDCLASS wc;
    GetWindowClass(wc);
    RegisterClass(wc);
  }
  // Created hidden and shown only after AfterCreate, so the set-up is complete before the window
  // appears. Messages sent during creation find no object pointer yet and get default handling.
  hwnd_ = CreateWindow(ClassName(), title_, Attr.style & ~WS_VISIBLE, Attr.x, Attr.y, Attr.width,
                       Attr.height, parent_ ? parent_->Handle() : nullptr);
  if (!hwnd_) return false;
  SetWindowData(hwnd_, this);
  AfterCreate();
  if (Attr.style & WS_VISIBLE) ShowWindow(hwnd_, SW_SHOW);
  return true;
}

LRESULT WindowObject::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<WindowObject*>(GetWindowData(hwnd));
  if (!self) return DefWindowProc(hwnd, message, wParam, lParam);
  auto it = self->handlers_.find(message);
  // A bound handler replaces the default entirely: with WM_PAINT bound, Paint is no longer called
  // from here.
  if (it != self->handlers_.end()) return it->second(wParam, lParam);
  return self->DefaultProcessing(message, wParam, lParam);
}

bool WindowObject::CallHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  auto it = handlers_.find(message);
  if (it == handlers_.end()) return false;
  result = it->second(wParam, lParam);
  return true;
}

LRESULT WindowObject::DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      // Default painting runs first because it erases the background and validates the window;
      // Paint then draws on top through its own DC.
      LRESULT r = DefWindowProc(hwnd_, message, wParam, lParam);
      HDC dc = GetDC(hwnd_);
      Paint(dc);
      ReleaseDC(hwnd_, dc);
      return r;
    }
    case WM_DESTROY: {
      hwnd_ = nullptr;
      Application* app = TheApplication();
      if (app && app->MainWindow() == this) app->MainWindowDestroyed();  // deletes this
      return 0;
    }
    default:
      return DefWindowProc(hwnd_, message, wParam, lParam);
  }
}
