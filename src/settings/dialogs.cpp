#include "settings/dialogs.h"

#include "shell/saver_window.h"

std::string EnteredPassword;

// Until the password dialogs exist, the saver always may close.
bool ScreenSaverWindow::CheckPassword() { return true; }
