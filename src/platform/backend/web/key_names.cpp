// Key names as SDL spells them, for scripted input where SDL is not built in.
// The keys a script needs; names SDL knows beyond these answer 0.
#include <strings.h>

#include <cstdlib>

#include "platform/backend/sdl/keys.h"
#include "platform/winuser_codes.h"

// Turns a key's name into its Windows virtual-key code, trying single letters and digits, then
// function keys, then a table of named keys. Letters of either case give the capital's code, and a
// lone "F" is the letter because that test comes first. An empty or unknown name gives 0.
uint16_t VirtualKeyForName(const std::string& name) {
  if (name.size() == 1) {
    const char c = name[0];
    if (c >= 'a' && c <= 'z') return uint16_t('A' + (c - 'a'));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return uint16_t(c);
  }
  if (!name.empty() && (name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
    const int n = std::atoi(name.c_str() + 1);
    // Comparing the number written back with the text refuses what atoi lets through: "F12" gives
    // VK_F1 + 11, but "F01" and "F1x" do not pass.
    if (n >= 1 && n <= 24 && std::to_string(n) == name.substr(1)) return uint16_t(VK_F1 + n - 1);
  }
  static const struct {
    const char* name;
    uint16_t key;
  } named[] = {{"Return", VK_RETURN},      {"Escape", VK_ESCAPE},      {"Backspace", VK_BACK},
               {"Tab", VK_TAB},            {"Space", VK_SPACE},        {"Left Shift", VK_SHIFT},
               {"Right Shift", VK_SHIFT},  {"Left Ctrl", VK_CONTROL},  {"Right Ctrl", VK_CONTROL},
               {"Left Alt", VK_MENU},      {"Right Alt", VK_MENU},     {"Left", VK_LEFT},
               {"Right", VK_RIGHT},        {"Up", VK_UP},              {"Down", VK_DOWN},
               {"Home", VK_HOME},          {"End", VK_END},            {"PageUp", VK_PRIOR},
               {"PageDown", VK_NEXT},      {"Insert", VK_INSERT},      {"Delete", VK_DELETE},
               {"CapsLock", VK_CAPITAL},   {"Pause", VK_PAUSE},        {"Keypad Enter", VK_RETURN}};
  // The whole name must match, in either case.
  for (const auto& n : named)
    if (strcasecmp(n.name, name.c_str()) == 0) return n.key;
  return 0;
}
