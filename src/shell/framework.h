#pragma once
// The application framework the saver's objects derive from: an application
// with its main window and message loop, and window objects whose messages are
// bound to handlers by number.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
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
  // Between loop turns: the main window is destroyed and made again as at
  // start-up, and the run goes on (the screen changed under it).
  void RemakeMainWindow();

 private:
  bool CreateMainWindow(int showCommand);
  int showCommand_ = SW_SHOWNORMAL;
  std::string name_;
  std::unique_ptr<WindowObject> mainWindow_;
  // A destroyed main window's object, kept until its handlers have returned.
  std::unique_ptr<WindowObject> retiredWindow_;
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

// A dialog made from its resource, with its parent as owner. WM_INITDIALOG
// calls AfterCreate; commands are bound to control ids. Modal through
// Application::RunModal, or modeless through Create.
class DialogObject : public WindowObject {
 public:
  DialogObject(WindowObject* parent, std::string resourceName);
  ~DialogObject() override;

  const std::string& ResourceName() const { return resource_; }
  // Modeless: makes the dialog window; false when it cannot be made.
  bool Create() override;
  // Modal: runs the dialog until it ends and answers its result (1 OK, 2 Cancel).
  int Execute();
  bool IsModal() const { return modal_; }

  // The default commands. OK (id 1) ends a modal dialog with 1 and Cancel
  // (id 2, also the close message) with 2; both close a modeless dialog.
  virtual void Ok();
  virtual void Cancel();

 protected:
  // Binds a control id's command; a descendant's binding replaces its ancestor's.
  void OnCommand(int id, std::function<void()> handler) { commands_[id] = std::move(handler); }
  LRESULT SendDlgItemMsg(int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessage(hwnd_, id, message, wParam, lParam);
  }
  DialogPlacement placement_;

 private:
  BOOL DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  DLGPROC MakeProc();

  std::string resource_;
  std::map<int, std::function<void()>> commands_;
  bool modal_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A modeless dialog that serves as a main window: its class is the one its
// resource names, registered with the first window. Without a parent it is
// the client area of the desktop window. OK and Cancel close it, which ends
// the run when it is the main window.
class DialogWindow : public DialogObject {
 public:
  DialogWindow(WindowObject* parent, std::string resourceName);

  std::string ClassName() const override;
  // CS_HREDRAW | CS_VREDRAW, the dialog window procedure, the arrow cursor,
  // the COLOR_WINDOW + 1 background.
  void GetWindowClass(WNDCLASS& wc) const override;
  bool Create() override;
};
