#pragma once
// Small helpers for pattern tests: the exact pixels of a line, a picture of
// expected indices compared with the whole screen, and a seed search.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/headless/png.h"
#include "platform/gdi/display.h"
#include "platform/kernel/random.h"

// The pixels LineTo sets from (x0, y0) to (x1, y1), end point excluded.
inline std::vector<std::pair<int, int>> LinePixels(int x0, int y0, int x1, int y1) {
  std::vector<std::pair<int, int>> pixels;
  const int dx = x1 - x0, dy = y1 - y0;
  const int ax = std::abs(dx), ay = std::abs(dy);
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  if (ax >= ay) {
    for (int i = 0; i < ax; ++i) pixels.push_back({x0 + i * sx, y0 + (2 * i * ay + ax) / (2 * ax) * sy});
  } else {
    for (int i = 0; i < ay; ++i) pixels.push_back({x0 + (2 * i * ax + ay) / (2 * ay) * sx, y0 + i * sy});
  }
  return pixels;
}

// Expected palette indices by pixel; every pixel not named is expected to be 0.
class Picture {
 public:
  void Line(int x0, int y0, int x1, int y1, uint8_t index) {
    for (auto p : LinePixels(x0, y0, x1, y1)) pixels_[p] = index;
  }
  void Pixel(int x, int y, uint8_t index) { pixels_[{x, y}] = index; }

  // Names the first pixel of the screen that differs.
  ::testing::AssertionResult Matches(const Surface& screen) const {
    for (int y = 0; y < screen.Height(); ++y)
      for (int x = 0; x < screen.Width(); ++x) {
        auto it = pixels_.find({x, y});
        const int want = it == pixels_.end() ? 0 : it->second;
        if (screen.At(x, y) != want)
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << "): expected index "
                                               << want << ", got " << int(screen.At(x, y));
      }
    return ::testing::AssertionSuccess();
  }

 private:
  std::map<std::pair<int, int>, uint8_t> pixels_;
};

// The first seed from which the draws made by trial satisfy it.
inline uint32_t FindSeed(const std::function<bool()>& trial) {
  for (uint32_t seed = 1; seed < 50000000; ++seed) {
    SetRandomSeed(seed);
    if (trial()) return seed;
  }
  ADD_FAILURE() << "no seed gives the wanted draws";
  return 0;
}

// Writes what the display shows to build/patterns/NAME.png for a person to look at.
inline void WritePatternPicture(const std::string& name) {
  std::filesystem::create_directories("build/patterns");
  EXPECT_TRUE(WritePng("build/patterns/" + name + ".png", TheDisplay()));
}
