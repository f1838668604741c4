#include "framework/application.h"

#include <cstdio>

#include "framework/dialog_object.h"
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
  if (!CreateMainWindow(showCommand_)) PostQuitMessage(0);
}
