#include "shell/apps.h"

#include "settings/dialogs.h"
#include "shell/clock_window.h"

void ScreenSaverApp::MakeMainWindow() {
  SetMainWindow(std::make_unique<ClockWindow>(nullptr, AppTitle));
}

bool ScreenSaverApp::IdleHook() {
  auto* window = dynamic_cast<ScreenSaverWindow*>(MainWindow());
  if (window && window->ScreenChanged) {
    // Everything starts over for the new screen, as at start-up.
    RemakeMainWindow();
  } else if (window) {
    window->DrawFrame();
  }
  return true;
}

void ConfigApp::MakeMainWindow() {
  SetMainWindow(std::make_unique<ConfigDialog>(AppTitle, "CONFIG_DLG"));
}
