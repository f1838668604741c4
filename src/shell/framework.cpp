/*
 * Carries an application from its main window's creation to the end of its message loop, and
 * routes each window's messages to handlers kept in a map by message number. Plain windows get
 * theirs through Dispatch, which finds the object in the window's data; dialogs get theirs through
 * the procedure MakeProc builds. When the main window is destroyed, its object is parked in
 * retiredWindow_ and a quit is posted, so Run can delete it after the loop.
 */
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
  // Another application object may have registered itself since; its pointer must stay.
  if (application == this) application = nullptr;
}

void Application::SetMainWindow(std::unique_ptr<WindowObject> window) {
  mainWindow_ = std::move(window);
}

void Application::MainWindowDestroyed() {
  // The object goes with its window, and the run ends. It is deleted once the
  // loop is done, since one of its own handlers may be running now.
  retiredWindow_ = std::move(mainWindow_);
  PostQuitMessage(0);
}

int Application::RunModal(std::unique_ptr<DialogObject> dialog) {
  if (!dialog) return IDCANCEL;
  return dialog->Execute();
}

bool Application::CreateMainWindow(int showCommand) {
  MakeMainWindow();
  if (mainWindow_ && !mainWindow_->Create()) {
    constexpr int code = 1;  // the window could not be made
    char text[64];
    std::snprintf(text, sizeof text, "Error code = %d. Continue?", code);
    // No ends the program with exit code 1. Yes drops the window object and returns false, so Run
    // returns without entering the loop.
    if (MessageBox(nullptr, text, "Application Error", MB_YESNO | MB_ICONHAND) == IDNO) Halt(code);
    // Going on without a main window leaves nothing to run: the run ends, not hangs.
    mainWindow_.reset();
    return false;
  }
  if (mainWindow_) ShowWindow(mainWindow_->Handle(), showCommand);
  return true;
}

void Application::Run(int showCommand) {
  showCommand_ = showCommand;
  if (!CreateMainWindow(showCommand)) return;
  RunMessageLoop([this] { return IdleHook(); });
  retiredWindow_.reset();
}

void Application::RemakeMainWindow() {
  // Its window goes without ending the run: the object lets go of it first.
  mainWindow_.reset();
  // The loop is still running here, so without a new window it has to be told to quit.
  if (!CreateMainWindow(showCommand_)) PostQuitMessage(0);
}

WindowObject::WindowObject(WindowObject* parent, std::string title)
    : parent_(parent), title_(std::move(title)) {}

WindowObject::~WindowObject() {
  if (hwnd_ && IsWindow(hwnd_)) {
    // DestroyWindow sends WM_DESTROY at once. With the data cleared, Dispatch finds no object and
    // uses the default handling, so no handler runs on a half-destroyed object and no quit is
    // posted.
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
  // Created hidden even when WS_VISIBLE is asked for: the object is attached and AfterCreate has
  // run before the window first shows. Messages sent during this call find no object yet and get
  // the default handling.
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
  // A bound handler replaces DefaultProcessing altogether. One bound to WM_DESTROY must call it
  // itself, or hwnd_ stays set and a main window's end does not end the run.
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
      // The default handling validates the window and goes first, so that what Paint draws lies on
      // top.
      LRESULT r = DefWindowProc(hwnd_, message, wParam, lParam);
      HDC dc = GetDC(hwnd_);
      Paint(dc);
      ReleaseDC(hwnd_, dc);
      return r;
    }
    case WM_DESTROY: {
      // Cleared so that the destructor does not destroy the window a second time.
      hwnd_ = nullptr;
      Application* app = TheApplication();
      if (app && app->MainWindow() == this) app->MainWindowDestroyed();  // deletes this
      return 0;
    }
    default:
      return DefWindowProc(hwnd_, message, wParam, lParam);
  }
}

DialogObject::DialogObject(WindowObject* parent, std::string resourceName)
    : WindowObject(parent, ""), resource_(std::move(resourceName)) {
  OnCommand(IDOK, [this] { Ok(); });
  OnCommand(IDCANCEL, [this] { Cancel(); });
  On(WM_CLOSE, [this](WPARAM, LPARAM) -> LRESULT {
    if (modal_) {
      SendMessage(hwnd_, WM_COMMAND, IDCANCEL, 0);  // whatever id 2 is bound to
    } else {
      DestroyWindow(hwnd_);  // may delete this object: nothing of it is touched after
    }
    return 0;
  });
}

DialogObject::~DialogObject() {
  // The window may outlive this part of the object for a moment; its messages
  // then get the dialog manager's default handling.
  *alive_ = false;
}

DLGPROC DialogObject::MakeProc() {
  // The procedure holds its own share of the flag, so the flag can still be read after the object
  // is gone; this is used only while it is true.
  std::shared_ptr<bool> alive = alive_;
  return [this, alive](HWND h, UINT message, WPARAM wParam, LPARAM lParam) -> BOOL {
    return *alive ? DialogProc(h, message, wParam, lParam) : FALSE;
  };
}

bool DialogObject::Create() {
  // Set before the window exists, because commands and WM_CLOSE choose their way of closing by it.
  // The handle arrives with WM_INITDIALOG, not from the call below.
  modal_ = false;
  HWND owner = Parent() ? Parent()->Handle() : nullptr;
  return CreateDialogParam(resource_, owner, MakeProc(), 0, placement_) != nullptr;
}

int DialogObject::Execute() {
  modal_ = true;
  HWND owner = Parent() ? Parent()->Handle() : nullptr;
  return DialogBoxParam(resource_, owner, MakeProc());
}

void DialogObject::Ok() {
  // A modeless dialog is closed by a posted message, so the command handler has returned before
  // the window goes.
  if (modal_)
    EndDialog(hwnd_, IDOK);
  else
    PostMessage(hwnd_, WM_CLOSE, 0, 0);
}

void DialogObject::Cancel() {
  if (modal_)
    EndDialog(hwnd_, IDCANCEL);
  else
    PostMessage(hwnd_, WM_CLOSE, 0, 0);
}

BOOL DialogObject::DialogProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  switch (message) {
    case WM_INITDIALOG:
      hwnd_ = h;
      SetWindowData(h, this);
      AfterCreate();
      return TRUE;
    case WM_COMMAND: {
      // The low 16 bits of wParam are the control id and the high ones the notification code:
      // 0x00010002 looks up id 2. An id without a binding falls through to a handler bound to
      // WM_COMMAND itself.
      auto it = commands_.find(int16_t(wParam));
      if (it == commands_.end()) break;
      std::function<void()> handler = it->second;  // the handler may rebind or end the dialog
      handler();
      return TRUE;
    }
    case WM_DESTROY: {
      // Runs while hwnd_ is still valid. Unlike in a plain window, a bound handler does not
      // replace the steps below.
      CallHandler(message, wParam, lParam, result);
      hwnd_ = nullptr;
      Application* app = TheApplication();
      if (app && app->MainWindow() == this) app->MainWindowDestroyed();
      return FALSE;
    }
    default:
      break;
  }
  // The dialog manager learns only whether a handler ran; the handler's own result is dropped.
  return CallHandler(message, wParam, lParam, result) ? TRUE : FALSE;
}

DialogWindow::DialogWindow(WindowObject* parent, std::string resourceName)
    : DialogObject(parent, std::move(resourceName)) {
  placement_.desktopClientArea = parent == nullptr;
}

std::string DialogWindow::ClassName() const {
  const DialogTemplate* t = FindDialogResource(ResourceName());
  return t && !t->className.empty() ? t->className : DialogClassName;
}

void DialogWindow::GetWindowClass(WNDCLASS& wc) const {
  WindowObject::GetWindowClass(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  // Takes the place of Dispatch: DefDlgProc calls the procedure from MakeProc, and so DialogProc.
  wc.lpfnWndProc = DefDlgProc;
  wc.systemWindowBackground = true;
  wc.hasCursor = true;
}

bool DialogWindow::Create() {
  // The class must exist before the dialog is made, since the template may name it.
  if (!IsClassRegistered(ClassName())) {
    WNDCLASS wc;
    GetWindowClass(wc);
    RegisterClass(wc);
  }
  return DialogObject::Create();
}
