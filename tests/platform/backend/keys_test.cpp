// Key names and codes to Windows virtual keys, and typed text to Windows-1252.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/backend/sdl/keys.h"
#include "platform/backend/windows1252.h"
#include "platform/winuser_codes.h"

TEST(Keys, NamesAsSDLGivesThem) {
  struct Case {
    const char* name;
    uint16_t key;
  };
  // Left and right Shift, Ctrl and Alt share one code each, and the keypad's Enter is the same as
  // Return. The plain numbers count on from the first key of their row: F10 is 0x70 + 9 = 0x79 and
  // Keypad 7 is 0x60 + 7 = 0x67. A result of 0 means that there is no key for the name.
  const Case cases[] = {
      {"Return", VK_RETURN},     {"Escape", VK_ESCAPE},      {"Tab", VK_TAB},
      {"Space", VK_SPACE},       {"Backspace", VK_BACK},     {"Delete", VK_DELETE},
      {"Insert", VK_INSERT},     {"Home", VK_HOME},          {"End", VK_END},
      {"PageUp", VK_PRIOR},      {"PageDown", VK_NEXT},      {"Left", VK_LEFT},
      {"Right", VK_RIGHT},       {"Up", VK_UP},              {"Down", VK_DOWN},
      {"Left Shift", VK_SHIFT},  {"Right Shift", VK_SHIFT},  {"Left Ctrl", VK_CONTROL},
      {"Right Ctrl", VK_CONTROL}, {"Left Alt", VK_MENU},     {"Right Alt", VK_MENU},
      {"CapsLock", VK_CAPITAL},  {"Pause", VK_PAUSE},        {"PrintScreen", VK_SNAPSHOT},
      {"Numlock", VK_NUMLOCK},   {"ScrollLock", VK_SCROLL},  {"Left GUI", VK_LWIN},
      {"F1", VK_F1},             {"F10", 0x79},              {"F12", 0x7B},
      {"F13", 0x7C},             {"A", 'A'},                 {"a", 'A'},
      {"Z", 'Z'},                {"0", '0'},                 {"9", '9'},
      {"Keypad 0", VK_NUMPAD0},  {"Keypad 7", 0x67},         {"Keypad Enter", VK_RETURN},
      {"Keypad +", VK_ADD},      {"Keypad -", VK_SUBTRACT},  {"Keypad *", VK_MULTIPLY},
      {"Keypad /", VK_DIVIDE},   {"Keypad .", VK_DECIMAL},   {";", VK_OEM_1},
      {"=", VK_OEM_PLUS},        {",", VK_OEM_COMMA},        {"-", VK_OEM_MINUS},
      {".", VK_OEM_PERIOD},      {"/", VK_OEM_2},            {"`", VK_OEM_3},
      {"[", VK_OEM_4},           {"\\", VK_OEM_5},           {"]", VK_OEM_6},
      {"'", VK_OEM_7},           {"return", VK_RETURN},  // SDL reads names in any case
      // Unknown to SDL, or without a Windows code.
      {"Enterr", 0},             {"", 0},                    {"AC Back", 0},
      {"Mute", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VirtualKeyForName(c.name), c.key) << "name \"" << c.name << "\"";
}

TEST(Keys, EveryLetterAndDigitCode) {
  // SDL's letter codes are the lower-case characters, while Windows uses the upper-case ones, so
  // SDLK_a + 1 must give 'B'.
  for (int i = 0; i < 26; ++i) EXPECT_EQ(VirtualKeyForKeycode(SDLK_a + i), 'A' + i);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(VirtualKeyForKeycode(SDLK_0 + i), '0' + i);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(VirtualKeyForKeycode(SDLK_F1 + i), VK_F1 + i);
  // SDL puts keypad 0 after keypad 9, whereas Windows starts its row with 0. The loop therefore
  // runs from 1 to 9 with an offset of 1; keypad 0 is checked by name above.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(VirtualKeyForKeycode(SDLK_KP_1 + i), VK_NUMPAD0 + 1 + i);
}

TEST(Windows1252, TypedTextBecomesWindowsBytes) {
  struct Case {
    std::string utf8, bytes;
  };
  // A character outside the code page vanishes without a substitute. A broken sequence loses only
  // its own bytes: after the lone C3 the letter c is still typed. C1 A1 would decode to 1 << 6 |
  // 0x21 = 0x61, an a, but a form longer than needed is not valid UTF-8. Some literals are split
  // because a hex escape would otherwise swallow a following b or c as another digit.
  const Case cases[] = {
      {"Tempora 123 ~!", "Tempora 123 ~!"},
      {"\xC3\xA9\xC3\xBF\xC2\xA0", "\xE9\xFF\xA0"},                 // Latin-1 range
      {"\xE2\x82\xAC\xE2\x80\x9C\xC5\xA0\xC5\xB8", "\x80\x93\x8A\x9F"},  // the 0x80..0x9F block
      {"a\xE2\x98\x83" "b\xF0\x9F\x98\x80" "c", "abc"},              // outside Windows-1252: dropped
      {"a\tb\nc\x7F", "abc"},                                        // control characters
      {"\xC2\x81\xC2\x9F", ""},                                      // C1 controls
      {"a\x80" "b\xC3" "c\xE2\x82" "d", "abcd"},                     // stray and cut-off bytes
      {"\xC1\xA1\xE0\x81\xA1", ""},                                  // overlong forms of 'a'
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.bytes) << "text: " << c.utf8;
}
