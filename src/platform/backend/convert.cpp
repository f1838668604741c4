#include "platform/backend/convert.h"

#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

PixelLookup MakePixelLookup(const ColourTable& table,
                            const std::function<uint32_t(RGBColour)>& toPixel) {
  PixelLookup lookup{};
  for (int i = 0; i < 256; ++i) lookup[i] = toPixel(table[i]);
  return lookup;
}

const PixelLookup& PixelLookupCache::For(const ColourTable& table, uint32_t format,
                                         const std::function<uint32_t(RGBColour)>& toPixel) {
  if (!made_ || format != format_ || table.Entries() != madeFrom_) {
    made_ = true;
    format_ = format;
    madeFrom_ = table.Entries();
    lookup_ = MakePixelLookup(table, toPixel);
  }
  return lookup_;
}

namespace {

inline void Convert32(const uint8_t* in, int count, const uint32_t* lookup, uint8_t* out) {
  int x = 0;
#if defined(__SSE2__)
  // Aligned rows go out as streaming stores: a large update is written once to
  // memory and read by the window system, never read back through our caches.
  // (Measured against a plain loop and against eight indices a load: faster on
  // large updates, the same on small ones.)
  if ((reinterpret_cast<uintptr_t>(out) & 15) == 0) {
    for (; x + 8 <= count; x += 8) {
      const __m128i a = _mm_setr_epi32(int(lookup[in[x]]), int(lookup[in[x + 1]]),
                                       int(lookup[in[x + 2]]), int(lookup[in[x + 3]]));
      const __m128i b = _mm_setr_epi32(int(lookup[in[x + 4]]), int(lookup[in[x + 5]]),
                                       int(lookup[in[x + 6]]), int(lookup[in[x + 7]]));
      _mm_stream_si128(reinterpret_cast<__m128i*>(out + 4 * x), a);
      _mm_stream_si128(reinterpret_cast<__m128i*>(out + 4 * x + 16), b);
    }
  }
#endif
  for (; x < count; ++x) std::memcpy(out + 4 * x, &lookup[in[x]], 4);
}

}  // namespace

void ConvertRow(const uint8_t* in, int count, const PixelLookup& lookup, uint8_t* out,
                int bytesPerPixel) {
  // Rows need not be aligned to the pixel size: copy bytes, never store through a cast.
  switch (bytesPerPixel) {
    case 4:
      Convert32(in, count, lookup.data(), out);
      break;
    case 2:
      for (int x = 0; x < count; ++x) {
        const uint16_t p = uint16_t(lookup[in[x]]);
        std::memcpy(out + 2 * x, &p, 2);
      }
      break;
    case 3:
      for (int x = 0; x < count; ++x) std::memcpy(out + 3 * x, &lookup[in[x]], 3);  // little-endian
      break;
    default:
      assert(false && "unsupported bytes per pixel");
  }
}

void FinishConversion() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

void ConvertIndexed(const Surface& surface, const PixelLookup& lookup, int width, int height,
                    void* pixels, int pitch, int bytesPerPixel) {
  assert(width <= surface.Width() && height <= surface.Height());
  uint8_t* base = static_cast<uint8_t*>(pixels);
  for (int y = 0; y < height; ++y)
    ConvertRow(surface.Row(y), width, lookup, base + size_t(y) * size_t(pitch), bytesPerPixel);
  FinishConversion();
}
