/*
 * Runs a window object on top of the dialog manager, either modal through Execute or modeless
 * through Create. Both pass a procedure from MakeProc that forwards messages to DialogProc, where
 * commands go to the handler bound to their control id and other messages to the handlers bound
 * with On. The modal_ flag, set before the window is made, decides whether closing means EndDialog
 * or destroying the window.
 */
#include "framework/dialog_object.h"

#include "framework/application.h"
#include "platform/user/messagebox.h"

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

// The procedure holds its own share of the flag, so it can still test it after the object is gone,
// without touching the object itself.
DLGPROC DialogObject::MakeProc() {
  std::shared_ptr<bool> alive = alive_;
  return [this, alive](HWND h, UINT message, WPARAM wParam, LPARAM lParam) -> BOOL {
    return *alive ? DialogProc(h, message, wParam, lParam) : FALSE;
  };
}

bool DialogObject::Create() {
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
  // A modeless dialog only posts the close message, so the running command handler returns before
  // the window is destroyed.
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
      // The handle is stored before AfterCreate, whose overrides may already send messages to the
      // controls.
      hwnd_ = h;
      SetWindowData(h, this);
      AfterCreate();
      return TRUE;
    case WM_COMMAND: {
      // Only the low 16 bits are looked up, as a signed number, so 0xFFFF finds a command bound to
      // -1.
      auto it = commands_.find(int16_t(wParam));
      if (it == commands_.end()) break;
      std::function<void()> handler = it->second;  // the handler may rebind or end the dialog
      handler();
      return TRUE;
    }
    case WM_DESTROY: {
      // The bound handler runs while hwnd_ is still valid; clearing it afterwards keeps the
      // destructor from destroying the window again.
      CallHandler(message, wParam, lParam, result);
      hwnd_ = nullptr;
      Application* app = TheApplication();
      if (app && app->MainWindow() == this) app->MainWindowDestroyed();
      return FALSE;
    }
    default:
      break;
  }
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
  // The base call supplies the class name through the virtual ClassName; the lines after it
  // replace the window procedure with the dialog one.
  WindowObject::GetWindowClass(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = DefDlgProc;
  wc.systemWindowBackground = true;
  wc.hasCursor = true;
}

bool DialogWindow::Create() {
  // The class must exist before the dialog manager creates a window of it.
  if (!IsClassRegistered(ClassName())) {
    WNDCLASS wc;
    GetWindowClass(wc);
    RegisterClass(wc);
  }
  return DialogObject::Create();
}
