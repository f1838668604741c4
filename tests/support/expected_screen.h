#pragma once
// What a drawing should leave on the display, built by the line rule and
// compared pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gdi/display.h"

// The pixels LineTo sets from (x0, y0) to (x1, y1): end point excluded, each
// pixel i along the major axis with the minor coordinate rounded half up.
inline void DrawExpectedLine(Surface& s, int x0, int y0, int x1, int y1, uint8_t index) {
  const int dx = x1 - x0, dy = y1 - y0;
  const int adx = std::abs(dx), ady = std::abs(dy);
  const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
  if (adx >= ady) {
    for (int i = 0; i < adx; ++i) {
      const int x = x0 + i * sx, y = y0 + (2 * i * ady + adx) / (2 * adx) * sy;
      if (s.Contains(x, y)) s.Set(x, y, index);
    }
  } else {
    for (int i = 0; i < ady; ++i) {
      const int y = y0 + i * sy, x = x0 + (2 * i * adx + ady) / (2 * ady) * sx;
      if (s.Contains(x, y)) s.Set(x, y, index);
    }
  }
}

// Names the first pixel that differs.
inline ::testing::AssertionResult SameScreen(const Surface& expected, const Surface& actual) {
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height())
    return ::testing::AssertionFailure() << "surface sizes differ";
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      if (expected.At(x, y) != actual.At(x, y))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << "): expected index "
                                             << int(expected.At(x, y)) << ", got "
                                             << int(actual.At(x, y));
  return ::testing::AssertionSuccess();
}
