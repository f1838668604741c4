#include "shell/apps.h"

#include <utility>

#include "settings/dialogs.h"
#include "shell/clock_window.h"

ScreenSaverApp::ScreenSaverApp(std::string name, uint8_t firstPattern)
    : Application(std::move(name)), firstPattern_(firstPattern) {}

void ScreenSaverApp::MakeMainWindow() {
  // A window made again for a new screen starts from the same choice.
  SetMainWindow(std::make_unique<ClockWindow>(nullptr, AppTitle, firstPattern_));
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
