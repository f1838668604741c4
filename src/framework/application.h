#pragma once
// The application of the run: it makes its main window and runs the message
// loop until that window goes.
#include <memory>
#include <string>

#include "framework/window_object.h"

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
  int showCommand_ = 1;  // SW_SHOWNORMAL
  std::string name_;
  std::unique_ptr<WindowObject> mainWindow_;
  // A destroyed main window's object, kept until its handlers have returned.
  std::unique_ptr<WindowObject> retiredWindow_;
};

// The one application object of the run.
Application* TheApplication();
