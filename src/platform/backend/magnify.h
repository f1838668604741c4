#pragma once
// A display shown at a whole scale: each of its pixels an N x N block of the
// screen. The saver draws on the small display; only this step sees the screen.
#include <cstdint>

#include "platform/backend/convert.h"

// Converts the surface's area [x0, x0 + width) x [y0, y0 + height) into the
// buffer (bytesPerPixel 2, 3 or 4, `pitch` bytes a row), pixel (x, y) filling
// the block from (x * scale, y * scale).
void ConvertMagnified(const Surface& surface, const PixelLookup& lookup, int x0, int y0, int width,
                      int height, int scale, uint8_t* pixels, int pitch, int bytesPerPixel);
