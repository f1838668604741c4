#include "settings/scramble.h"

#include <cassert>

// ScrambleConstant also turns a space, tab, CR or LF into a letter, and the
// end characters always meet it, so a stored form never begins or ends with
// blanks that the settings file would trim away when reading it back.
static_assert((' ' ^ ScrambleConstant) == 'z' && ('\t' ^ ScrambleConstant) == 'S' &&
              ('\r' ^ ScrambleConstant) == 'W' && ('\n' ^ ScrambleConstant) == 'P');

namespace {

// Printable, and none of '=', '[' or ']', which mean something in a settings
// file; the two quotation marks 0x91 and 0x92 as well.
bool IsAllowed(uint8_t c) {
  if (c == 0x91 || c == 0x92) return true;
  return c >= 0x21 && c <= 0x7E && c != 0x3D && c != 0x5B && c != 0x5D;
}

}  // namespace

char MixChar(uint8_t value, char c) {
  auto t = uint8_t(uint8_t(c) ^ value);
  return IsAllowed(t) ? char(t) : c;
}

std::string ScrambleForward(std::string s) {
  assert(s.size() <= 255);
  auto n = uint8_t(s.size());
  for (size_t i = 1; i <= s.size(); ++i) {
    char& c = s[i - 1];
    c = MixChar(n, c);
    if (i == 1) {
      c = MixChar(ScrambleConstant, c);
    } else {
      c = MixChar(uint8_t(i - 1), c);
      c = MixChar(uint8_t(s[i - 2]), c);
    }
  }
  return s;
}

std::string ScrambleBackward(std::string s) {
  assert(s.size() <= 255);
  auto n = uint8_t(s.size());
  for (size_t i = s.size(); i >= 1; --i) {
    char& c = s[i - 1];
    c = MixChar(n, c);
    if (i == s.size()) {
      c = MixChar(ScrambleConstant, c);
    } else {
      // The same positional value as the forward pass: i - 1, not i + 1.
      c = MixChar(uint8_t(i - 1), c);
      c = MixChar(uint8_t(s[i]), c);
    }
  }
  return s;
}

std::string Scramble(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (s.size() <= 1) return ScrambleForward(std::move(s));
  return ScrambleBackward(ScrambleForward(std::move(s)));
}
