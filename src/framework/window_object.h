#pragma once
// The framework's window objects: a window whose messages are bound to
// handlers by number (its message table), with default processing for the rest.
#include <functional>
#include <map>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

class WindowObject {
 public:
  struct CreationAttributes {
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    int x = 0, y = 0, width = 400, height = 300;
  };
  using Handler = std::function<LRESULT(WPARAM, LPARAM)>;

  WindowObject(WindowObject* parent, std::string title);
  virtual ~WindowObject();
  WindowObject(const WindowObject&) = delete;
  WindowObject& operator=(const WindowObject&) = delete;

  // The class this type registers with its first window.
  virtual std::string ClassName() const { return "TempoWindow"; }
  virtual void GetWindowClass(WNDCLASS& wc) const;
  // Called once the window exists; overrides call this first.
  virtual void AfterCreate() {}
  // Draws nothing by default.
  virtual void Paint(HDC) {}
  // Creates the window on the screen; false when it cannot.
  virtual bool Create();

  HWND Handle() const { return hwnd_; }
  WindowObject* Parent() const { return parent_; }
  CreationAttributes Attr;

  // The message procedure every framework window runs.
  static LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // Binds a message number to a handler; a descendant's binding replaces its ancestor's.
  void On(UINT message, Handler handler) { handlers_[message] = std::move(handler); }
  // Runs the handler bound to the message, if there is one.
  bool CallHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  virtual LRESULT DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = nullptr;

 private:
  friend class Application;
  WindowObject* parent_;
  std::string title_;
  std::map<UINT, Handler> handlers_;
};
