#pragma once
// A small display with one screen context, and exact comparisons of what it shows.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/display.h"
#include "platform/gdi/gdi.h"

using PixelSet = std::set<std::pair<int, int>>;

class GdiTest : public ::testing::Test {
 public:
  static constexpr uint8_t Background = 9;

 protected:
  void SetUp() override { Start(64, 48); }
  void TearDown() override {
    if (dc_) ReleaseDC(nullptr, dc_);
    dc_ = nullptr;
  }
  void Start(int width, int height) {
    if (dc_) ReleaseDC(nullptr, dc_);
    InitDisplay(width, height, 24);
    TheDisplay().screen.Fill(Background);
    dc_ = GetDC(nullptr);
  }
  Surface& Screen() { return TheDisplay().screen; }

  // Selects a fresh pen of a palette index, deleting the one it replaces unless stock.
  void UsePen(int index) {
    HGDIOBJ old = SelectObject(dc_, CreatePen(PS_SOLID, 1, PALETTEINDEX(WORD(index))));
    if (!old->stock) DeleteObject(old);
  }
  void UseBrush(int index) {
    HGDIOBJ old = SelectObject(dc_, CreateSolidBrush(PALETTEINDEX(WORD(index))));
    if (!old->stock) DeleteObject(old);
  }
  void UseStock(int object) {
    HGDIOBJ old = SelectObject(dc_, GetStockObject(object));
    if (!old->stock) DeleteObject(old);
  }

  // The pixels that are not the background.
  PixelSet Drawn() {
    PixelSet set;
    for (int y = 0; y < Screen().Height(); ++y)
      for (int x = 0; x < Screen().Width(); ++x)
        if (Screen().At(x, y) != Background) set.insert({x, y});
    return set;
  }
  PixelSet WithIndex(uint8_t index) {
    PixelSet set;
    for (int y = 0; y < Screen().Height(); ++y)
      for (int x = 0; x < Screen().Width(); ++x)
        if (Screen().At(x, y) == index) set.insert({x, y});
    return set;
  }

  HDC dc_ = nullptr;
};

// Every pixel of the screen is `index` where `expected` holds it and the
// background elsewhere; the message names the first pixel that is not.
inline ::testing::AssertionResult ScreenShows(const PixelSet& expected, uint8_t index) {
  const Surface& s = TheDisplay().screen;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      uint8_t want = expected.count({x, y}) ? index : GdiTest::Background;
      if (s.At(x, y) != want)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << "): expected index "
                                             << int(want) << ", got " << int(s.At(x, y));
    }
  return ::testing::AssertionSuccess();
}

// The first pixel in one set and not the other, for failure messages.
inline std::string FirstDifference(const PixelSet& expected, const PixelSet& actual) {
  std::ostringstream out;
  for (auto p : expected)
    if (!actual.count(p)) {
      out << "pixel (" << p.first << ", " << p.second << ") expected but not set";
      return out.str();
    }
  for (auto p : actual)
    if (!expected.count(p)) {
      out << "pixel (" << p.first << ", " << p.second << ") set but not expected";
      return out.str();
    }
  return "no difference";
}
