// Keys as xkbcommon names them reach the program as Windows virtual keys.
#ifdef TEMPORA_WAYLAND
#include "platform/backend/wayland/xkb_keys.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/winuser_codes.h"

namespace {

TEST(XkbKeys, KeysymsAsWindowsCodesThem) {
  const struct {
    uint32_t keysym;
    uint16_t virtualKey;
  } cases[] = {
      {XKB_KEY_a, 'A'},  // either case is the key's capital
      {XKB_KEY_Z, 'Z'},
      {XKB_KEY_7, '7'},
      {XKB_KEY_F1, VK_F1},
      {XKB_KEY_F24, VK_F1 + 23},
      {XKB_KEY_KP_0, VK_NUMPAD0},  // Num Lock on
      {XKB_KEY_KP_End, VK_END},    // and off
      {XKB_KEY_Return, VK_RETURN},
      {XKB_KEY_KP_Enter, VK_RETURN},
      {XKB_KEY_ISO_Left_Tab, VK_TAB},  // Shift+Tab
      {XKB_KEY_Alt_L, VK_MENU},
      {XKB_KEY_ISO_Level3_Shift, VK_MENU},  // AltGr
      {XKB_KEY_Shift_R, VK_SHIFT},
      {XKB_KEY_Escape, VK_ESCAPE},
      {XKB_KEY_space, VK_SPACE},
      {XKB_KEY_Super_L, VK_LWIN},
      {XKB_KEY_grave, VK_OEM_3},
      {XKB_KEY_less, VK_OEM_102},
      {XKB_KEY_udiaeresis, 0},  // no code of its own on Windows' US layout
      {XKB_KEY_NoSymbol, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyForKeysym(c.keysym), c.virtualKey) << std::hex << c.keysym;
}

}  // namespace
#endif
