#pragma once
// Dialogs as window objects: made from their resource, commands bound to
// control ids.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "framework/window_object.h"
#include "platform/user/dialog.h"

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
