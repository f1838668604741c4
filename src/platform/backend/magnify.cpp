#include "platform/backend/magnify.h"

#include <cassert>
#include <cstring>

namespace {

// One row of indices, each pixel `scale` times; bytes copied, never stored
// through a cast, as rows need not be aligned.
template <int Bytes>
void MagnifyRow(const uint8_t* src, int count, const PixelLookup& lookup, int scale, uint8_t* out) {
  for (int x = 0; x < count; ++x) {
    const uint32_t p = lookup[src[x]];
    for (int k = 0; k < scale; ++k, out += Bytes) std::memcpy(out, &p, Bytes);  // little-endian
  }
}

// The common case, a 32-bit screen at scale 2: both copies in one store.
void MagnifyRowDouble(const uint8_t* src, int count, const PixelLookup& lookup, uint8_t* out) {
  for (int x = 0; x < count; ++x, out += 8) {
    const uint64_t p = lookup[src[x]];
    const uint64_t pair = p | p << 32;
    std::memcpy(out, &pair, 8);
  }
}

}  // namespace

void ConvertMagnified(const Surface& surface, const PixelLookup& lookup, int x0, int y0, int width,
                      int height, int scale, uint8_t* pixels, int pitch, int bytesPerPixel) {
  assert(x0 >= 0 && y0 >= 0 && x0 + width <= surface.Width() && y0 + height <= surface.Height());
  const size_t rowBytes = size_t(width) * scale * bytesPerPixel;
  for (int y = y0; y < y0 + height; ++y) {
    uint8_t* first = pixels + size_t(y) * scale * pitch + size_t(x0) * scale * bytesPerPixel;
    const uint8_t* src = surface.Row(y) + x0;
    switch (bytesPerPixel) {
      case 4:
        if (scale == 2)
          MagnifyRowDouble(src, width, lookup, first);
        else
          MagnifyRow<4>(src, width, lookup, scale, first);
        break;
      case 3: MagnifyRow<3>(src, width, lookup, scale, first); break;
      case 2: MagnifyRow<2>(src, width, lookup, scale, first); break;
      default: assert(false && "unsupported bytes per pixel");
    }
    for (int k = 1; k < scale; ++k) std::memcpy(first + size_t(k) * pitch, first, rowBytes);
  }
}
