#pragma once
// What a drawing should leave on the display: the exact pixels of a line, a
// model of the whole screen compared pixel by pixel, runs of pixels along a
// line, and pictures of the screen for a person to look at.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/headless/png.h"
#include "platform/gdi/display.h"

inline Surface& Screen() { return TheDisplay().screen; }

// The pixels LineTo sets from (x0, y0) to (x1, y1): end point excluded, pixel i
// along the major axis with the minor coordinate rounded half up.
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

// One pixel of a given index.
struct Dot {
  int x, y;
  uint8_t index;
};

// What the screen should show: a black screen of the display's size, or a copy
// of a surface, changed by the drawing a test expects. Like the drawing calls,
// it clips to the surface.
class ExpectedScreen : public Surface {
 public:
  ExpectedScreen() : Surface(Screen().Width(), Screen().Height()) {}
  explicit ExpectedScreen(const Surface& from) : Surface(from) {}

  ExpectedScreen& Pixel(int x, int y, uint8_t index) {
    if (Contains(x, y)) Set(x, y, index);
    return *this;
  }
  ExpectedScreen& Dots(const std::vector<Dot>& dots) {
    for (const Dot& d : dots) Pixel(d.x, d.y, d.index);
    return *this;
  }
  ExpectedScreen& Line(int x0, int y0, int x1, int y1, uint8_t index) {
    for (auto [x, y] : LinePixels(x0, y0, x1, y1)) Pixel(x, y, index);
    return *this;
  }
  // The block of (2 halfWidth + 1) x (2 halfHeight + 1) pixels round (x, y).
  ExpectedScreen& Block(int x, int y, int halfWidth, int halfHeight, uint8_t index) {
    for (int u = x - halfWidth; u <= x + halfWidth; ++u)
      for (int v = y - halfHeight; v <= y + halfHeight; ++v) Pixel(u, v, index);
    return *this;
  }
};

// Names the first pixel that differs, and how many do.
inline ::testing::AssertionResult SameScreen(const Surface& expected, const Surface& actual) {
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height())
    return ::testing::AssertionFailure() << "surface sizes differ: expected " << expected.Width() << " x "
                                         << expected.Height() << ", got " << actual.Width() << " x "
                                         << actual.Height();
  long differences = 0;
  int fx = 0, fy = 0;
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      if (expected.At(x, y) != actual.At(x, y) && differences++ == 0) fx = x, fy = y;
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << fx << ", " << fy << "): expected index "
                                       << int(expected.At(fx, fy)) << ", got " << int(actual.At(fx, fy))
                                       << " (" << differences << " pixels differ)";
}

// The palette indices of n pixels of the screen from (x0, y0) in steps of (dx, dy).
inline std::vector<int> PixelsAlong(int x0, int y0, int dx, int dy, int n) {
  std::vector<int> pixels;
  for (int i = 0; i < n; ++i) pixels.push_back(Screen().At(x0 + i * dx, y0 + i * dy));
  return pixels;
}

// The palette indices that runs of pixels should show: {index, count} pairs in order.
inline std::vector<int> Runs(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<int> pixels;
  for (auto [index, count] : runs) pixels.insert(pixels.end(), count, index);
  return pixels;
}

// Names the first pixel of a run that differs.
inline ::testing::AssertionResult SamePixels(const std::vector<int>& expected, const std::vector<int>& actual) {
  for (size_t i = 0; i < expected.size() && i < actual.size(); ++i)
    if (expected[i] != actual[i])
      return ::testing::AssertionFailure() << "pixel " << i << ": expected index " << expected[i] << ", got "
                                           << actual[i];
  if (expected.size() != actual.size())
    return ::testing::AssertionFailure() << "expected " << expected.size() << " pixels, got " << actual.size();
  return ::testing::AssertionSuccess();
}

// Writes what the display shows to tempora-pictures/name.png (the name in lower
// case) under the test temporary directory, usually /tmp, for a person to look
// at; never into the sources.
inline void WritePicture(std::string name) {
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "tempora-pictures";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / (name + ".png")).string();
  EXPECT_TRUE(WritePng(path, TheDisplay())) << path;
}
