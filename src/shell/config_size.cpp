#include "shell/config_size.h"

#include "platform/user/dialog.h"

// The configuration dialog fills the desktop window's client area.
void ConfigureWindowSize(int& width, int& height) {
  if (!DialogClientSize("CONFIG_DLG", width, height)) {
    width = 0;
    height = 0;
  }
}
