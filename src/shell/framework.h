#pragma once
// The application framework the saver's objects derive from: an application
// with its main window and message loop, and window objects whose messages are
// bound to handlers by number.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

class WindowObject;
class DialogObject;

class Application {
 public:
  explicit Application(std::string name);
  virtual ~Application();

  // Makes the main window object; the framework then creates and shows it.
  virtual void MakeMainWindow() = 0;
  // Called whenever no message waits; true asks to be called again at once.
  virtual bool IdleHook() { return false; }
  // Runs a dialog from its resource with its parent; 1 for OK, 2 for Cancel.
  // The dialog object is destroyed when it ends.
  int RunModal(std::unique_ptr<DialogObject> dialog);

  // Creates the main window and runs the message loop until it quits.
  void Run(int showCommand);

  const std::string& Name() const { return name_; }
  WindowObject* MainWindow() const { return mainWindow_.get(); }
  void SetMainWindow(std::unique_ptr<WindowObject> window);
  // The main window's object is destroyed with its window.
  void MainWindowDestroyed();

 private:
  std::string name_;
  std::unique_ptr<WindowObject> mainWindow_;
};

// The one application object of the run.
Application* TheApplication();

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
  const std::string& Title() const { return title_; }
  CreationAttributes Attr;

  // The message procedure every framework window runs.
  static LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // Binds a message number to a handler; a descendant's binding replaces its ancestor's.
  void On(UINT message, Handler handler) { handlers_[message] = std::move(handler); }
  virtual LRESULT DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = nullptr;

 private:
  friend class Application;
  WindowObject* parent_;
  std::string title_;
  std::map<UINT, Handler> handlers_;
};
