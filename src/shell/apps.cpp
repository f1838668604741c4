#include "shell/apps.h"

#include "shell/saver_window.h"

void ScreenSaverApp::MakeMainWindow() {
  SetMainWindow(std::make_unique<ClockWindow>(nullptr, AppTitle));
}

bool ScreenSaverApp::IdleHook() {
  if (auto* window = dynamic_cast<ScreenSaverWindow*>(MainWindow())) window->DrawFrame();
  return true;
}

namespace {
// Stands in for the configuration dialog: Enter or Esc closes it.
class ConfigPlaceholder : public WindowObject {
 public:
  ConfigPlaceholder() : WindowObject(nullptr, "Configure Screen Saver") {
    Attr.style = WS_POPUP | WS_VISIBLE;
    Attr.width = GetSystemMetrics(SM_CXSCREEN);
    Attr.height = GetSystemMetrics(SM_CYSCREEN);
    On(WM_KEYDOWN, [this](WPARAM key, LPARAM) -> LRESULT {
      if (key == 0x0D || key == 0x1B) PostMessage(hwnd_, WM_CLOSE, 0, 0);
      return 0;
    });
  }
  std::string ClassName() const override { return "ScreenSaveDialog"; }
};
}  // namespace

void ConfigApp::MakeMainWindow() { SetMainWindow(std::make_unique<ConfigPlaceholder>()); }
