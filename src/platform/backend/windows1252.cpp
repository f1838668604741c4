#include "platform/backend/windows1252.h"

#include <cstdint>

namespace {

// Code points of bytes 0x80..0x9F; 0 where Windows-1252 has no character.
constexpr uint16_t High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte for a code point, or 0 when there is none.
uint8_t ByteFor(uint32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return uint8_t(cp);
  if (cp >= 0xA0 && cp <= 0xFF) return uint8_t(cp);
  for (int i = 0; i < 32; ++i)
    if (High[i] != 0 && High[i] == cp) return uint8_t(0x80 + i);
  return 0;
}

}  // namespace

std::string Utf8ToWindows1252(const std::string& utf8) {
  std::string out;
  size_t i = 0;
  const size_t n = utf8.size();
  while (i < n) {
    const uint8_t lead = uint8_t(utf8[i]);
    int length;
    uint32_t cp;
    if (lead < 0x80) {
      length = 1;
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      cp = lead & 0x07;
    } else {
      ++i;  // a stray continuation byte or an invalid lead
      continue;
    }
    bool valid = i + length <= n;
    for (int k = 1; valid && k < length; ++k) {
      const uint8_t c = uint8_t(utf8[i + k]);
      if ((c & 0xC0) != 0x80)
        valid = false;
      else
        cp = (cp << 6) | (c & 0x3F);
    }
    if (!valid) {
      ++i;  // resynchronise on the next byte
      continue;
    }
    // Overlong forms would smuggle in characters by another spelling.
    static constexpr uint32_t Smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp >= Smallest[length]) {
      if (const uint8_t b = ByteFor(cp)) out += char(b);
    }
    i += length;
  }
  return out;
}
