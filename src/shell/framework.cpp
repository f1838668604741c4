#include "shell/framework.h"

#include <cstdio>

#include "platform/kernel/runtime.h"
#include "platform/user/messagebox.h"

namespace {
Application* application = nullptr;
}

Application* TheApplication() { return application; }

Application::Application(std::string name) : name_(std::move(name)) { application = this; }

Application::~Application() {
  if (application == this) application = nullptr;
}

void Application::SetMainWindow(std::unique_ptr<WindowObject> window) {
  mainWindow_ = std::move(window);
}

void Application::MainWindowDestroyed() {
  // The object goes with its window, and the run ends.
  mainWindow_.reset();
  PostQuitMessage(0);
}

void Application::Run(int showCommand) {
  MakeMainWindow();
  while (mainWindow_ && !mainWindow_->Create()) {
    char text[64];
    std::snprintf(text, sizeof text, "Error code = %d. Continue?", -1);
    if (MessageBox(nullptr, text, "Application Error", MB_YESNO | MB_ICONHAND) == IDNO) Halt(-1 & 0xFF);
  }
  if (mainWindow_) ShowWindow(mainWindow_->Handle(), showCommand);
  RunMessageLoop([this] { return IdleHook(); });
}

WindowObject::WindowObject(WindowObject* parent, std::string title)
    : parent_(parent), title_(std::move(title)) {}

WindowObject::~WindowObject() {
  if (hwnd_ && IsWindow(hwnd_)) {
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
  if (it != self->handlers_.end()) return it->second(wParam, lParam);
  return self->DefaultProcessing(message, wParam, lParam);
}

LRESULT WindowObject::DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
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
