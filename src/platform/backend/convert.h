#pragma once
// Turning the indexed display into the pixels of a real screen: each index
// looked up in the colour table, once per presentation, so palette animation
// shows without anything being redrawn.
#include <array>
#include <cstdint>
#include <functional>

#include "platform/gdi/display.h"

// Every table entry as a pixel value of the screen's format.
using PixelLookup = std::array<uint32_t, 256>;
PixelLookup MakePixelLookup(const ColourTable& table,
                            const std::function<uint32_t(RGBColour)>& toPixel);

// The table as pixels of a screen, made again only when the table or the
// screen's pixel format (any number that names it) changed since the last call.
class PixelLookupCache {
 public:
  const PixelLookup& For(const ColourTable& table, uint32_t format,
                         const std::function<uint32_t(RGBColour)>& toPixel);

 private:
  bool made_ = false;
  uint32_t format_ = 0;
  std::array<RGBColour, 256> madeFrom_{};
  PixelLookup lookup_{};
};

// Writes `count` indices as pixels of bytesPerPixel (2, 3 or 4, native byte
// order). Four-byte rows aligned to 16 bytes are written past the caches: call
// FinishConversion before another thread (or process) reads them.
void ConvertRow(const uint8_t* indices, int count, const PixelLookup& lookup, uint8_t* out,
                int bytesPerPixel);
void FinishConversion();

// Writes the top-left width x height pixels of the surface into a buffer of
// bytesPerPixel with `pitch` bytes a row.
void ConvertIndexed(const Surface& surface, const PixelLookup& lookup, int width, int height,
                    void* pixels, int pitch, int bytesPerPixel);
