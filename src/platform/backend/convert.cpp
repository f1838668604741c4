#include "platform/backend/convert.h"

#include <cassert>
#include <cstring>

PixelLookup MakePixelLookup(const ColourTable& table,
                            const std::function<uint32_t(RGBColour)>& toPixel) {
  PixelLookup lookup{};
  for (int i = 0; i < 256; ++i) lookup[i] = toPixel(table[i]);
  return lookup;
}

void ConvertIndexed(const Surface& surface, const PixelLookup& lookup, int width, int height,
                    void* pixels, int pitch, int bytesPerPixel) {
  assert(width <= surface.Width() && height <= surface.Height());
  uint8_t* base = static_cast<uint8_t*>(pixels);
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = surface.Row(y);
    uint8_t* row = base + size_t(y) * size_t(pitch);
    switch (bytesPerPixel) {
      // Rows need not be aligned to the pixel size: copy bytes, never store through a cast.
      case 4:
        for (int x = 0; x < width; ++x) std::memcpy(row + 4 * x, &lookup[src[x]], 4);
        break;
      case 2:
        for (int x = 0; x < width; ++x) {
          const uint16_t p = uint16_t(lookup[src[x]]);
          std::memcpy(row + 2 * x, &p, 2);
        }
        break;
      case 3:
        for (int x = 0; x < width; ++x) std::memcpy(row + 3 * x, &lookup[src[x]], 3);  // little-endian
        break;
      default:
        assert(false && "unsupported bytes per pixel");
    }
  }
}
