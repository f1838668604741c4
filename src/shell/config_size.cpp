#include "shell/config_size.h"

// Until the dialog templates are read, the size of the configuration dialog in
// the system font's dialog units (213 x 89, 4 x 8 pixels a unit pair of 8 x 16).
void ConfigureWindowSize(int& width, int& height) {
  width = 213 * 2;
  height = 89 * 2;
}
