// Presenting through the colour table: each index becomes the pixel of its entry.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/backend/convert.h"

namespace {

// 0x00RRGGBB, the 32-bit layout of an X screen.
uint32_t Xrgb(RGBColour c) { return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; }
// Keeps the top 5, 6 and 5 bits of red, green and blue. (10, 20, 30) gives 1 << 11 | 5 << 5 | 3 =
// 0x08A3.
uint32_t Rgb565(RGBColour c) { return ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3); }

}  // namespace

TEST(Convert, EveryIndexShowsItsTableEntryAtEveryPixelSize) {
  Surface surface(7, 3);
  ColourTable table;
  // Red alone differs for each index, so a mixed-up index cannot pass at 3 or 4 bytes a pixel. The
  // blue value wraps at 256: index 40 gives 280 - 256 = 24.
  for (int i = 0; i < 256; ++i) table.SetPaletteEntry(i, {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) surface.Set(x, y, uint8_t(x * 37 + y * 101));

  for (int bytes : {2, 3, 4}) {
    const PixelLookup lookup = MakePixelLookup(table, bytes == 2 ? Rgb565 : Xrgb);
    // A pitch wider than a row: the padding must stay untouched.
    const int pitch = 7 * bytes + 5;
    std::vector<uint8_t> pixels(size_t(pitch) * 3, 0xEE);
    ConvertIndexed(surface, lookup, 7, 3, pixels.data(), pitch, bytes);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 7; ++x) {
        uint32_t got = 0;
        // Copies one pixel's bytes into a zeroed word. On a little-endian machine the bytes not
        // copied stay 0 at the top, so got compares directly with want.
        std::memcpy(&got, &pixels[size_t(y) * pitch + x * bytes], bytes);
        const RGBColour c = table[surface.At(x, y)];
        const uint32_t want = bytes == 2 ? Rgb565(c) : Xrgb(c);
        ASSERT_EQ(got, want) << bytes << " bytes, pixel (" << x << ", " << y << ")";
      }
      for (int p = 7 * bytes; p < pitch; ++p)
        ASSERT_EQ(pixels[size_t(y) * pitch + p], 0xEE) << bytes << " bytes, padding of row " << y;
    }
  }
}

TEST(Convert, APartOfTheSurface) {
  Surface surface(4, 4);
  surface.Fill(1);
  ColourTable table;
  table.SetPaletteEntry(1, {10, 20, 30});
  const PixelLookup lookup = MakePixelLookup(table, Xrgb);
  std::vector<uint32_t> pixels(4 * 4, 0);
  // The pitch counts bytes, not elements of the vector: 4 pixels of 4 bytes make 16. Only 2 x 3
  // pixels are asked for, so the zeros to the right and below must survive.
  ConvertIndexed(surface, lookup, 2, 3, pixels.data(), 4 * 4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(pixels[y * 4 + x], x < 2 && y < 3 ? 0x0A141Eu : 0u) << "pixel (" << x << ", " << y << ")";
}
