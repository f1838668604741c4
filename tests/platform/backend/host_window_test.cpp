// Colours as pixels of the X visuals a host's window may have.
#include <gtest/gtest.h>

#include "platform/backend/host/host_window.h"

namespace {

TEST(HostPixel, TrueColourVisualsOfEveryDepth) {
  struct Case {
    const char* visual;
    HostPixelFormat format;
    uint32_t expected;
  } cases[] = {
      // (239, 207, 63) in 8-8-8: 0xEF, 0xCF, 0x3F side by side.
      {"24/32 bits", {4, 0xFF0000, 0x00FF00, 0x0000FF, false, 0}, 0xEFCF3F},
      // A 32-bit visual's alpha byte is set: opaque.
      {"32 bits with alpha", {4, 0xFF0000, 0x00FF00, 0x0000FF, false, 0xFF000000}, 0xFFEFCF3F},
      {"24 bits packed", {3, 0xFF0000, 0x00FF00, 0x0000FF, false}, 0xEFCF3F},
      // 5-6-5: 239 >> 3 = 29, 207 >> 2 = 51, 63 >> 3 = 7: 29 << 11 | 51 << 5 | 7.
      {"16 bits", {2, 0xF800, 0x07E0, 0x001F, false}, 0xEE67},
      // 5-5-5: 29 << 10 | (207 >> 3 = 25) << 5 | 7 = 29696 + 800 + 7.
      {"15 bits", {2, 0x7C00, 0x03E0, 0x001F, false}, 0x7727},
      // Blue first (BGR), as some servers order it: 0x3F, 0xCF, 0xEF.
      {"BGR", {4, 0x0000FF, 0x00FF00, 0xFF0000, false}, 0x3FCFEF},
      // A server of the other byte order: the four bytes reversed.
      {"32 bits, other byte order", {4, 0xFF0000, 0x00FF00, 0x0000FF, true}, 0x3FCFEF00},
      {"16 bits, other byte order", {2, 0xF800, 0x07E0, 0x001F, true}, 0x67EE},
      // 10-10-10: each 8-bit level moves up two bits, 239 << 2 = 956, 207 << 2 = 828, 63 << 2 = 252.
      {"30 bits", {4, 0x3FF00000, 0x000FFC00, 0x000003FF, false}, (956u << 20) | (828u << 10) | 252u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HostPixel(c.format, 239, 207, 63), c.expected) << c.visual;
}

}  // namespace
