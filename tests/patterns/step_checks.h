#pragma once
// Checks shared by the tests of FLUCTUATION, HALCYON and SPIRALS: the drawing of
// one Step compared with a picture drawn by hand, and recorded random draws.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/display.h"
#include "support/saver_fixture.h"

namespace step_checks {

// "" when equal, otherwise the first pixel that differs.
inline std::string SurfaceDifference(const Surface& expected, const Surface& actual) {
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      if (expected.At(x, y) != actual.At(x, y)) {
        std::ostringstream out;
        out << "pixel (" << x << ", " << y << "): expected index " << int(expected.At(x, y))
            << ", got " << int(actual.At(x, y));
        return out.str();
      }
  return "";
}

// "" when equal, otherwise the first draw that differs.
inline std::string DrawsDifference(const std::vector<RandomDraw>& expected,
                                   const std::vector<RandomDraw>& actual) {
  std::ostringstream out;
  for (size_t i = 0; i < expected.size() && i < actual.size(); ++i)
    if (!(expected[i] == actual[i])) {
      out << "draw " << i << ": expected Random(" << expected[i].n << ") = " << expected[i].result
          << ", got Random(" << actual[i].n << ") = " << actual[i].result;
      return out.str();
    }
  if (expected.size() != actual.size())
    out << "expected " << expected.size() << " draws, got " << actual.size();
  return out.str();
}

inline std::vector<uint16_t> DrawnBounds(const std::vector<RandomDraw>& draws) {
  std::vector<uint16_t> ns;
  for (const RandomDraw& d : draws) ns.push_back(d.n);
  return ns;
}

// A black screen with just these pixels set.
struct Dot {
  int x, y;
  uint8_t index;
};
inline Surface ScreenWith(const std::vector<Dot>& dots) {
  const Surface& screen = TheDisplay().screen;
  Surface s(screen.Width(), screen.Height());
  s.Fill(0);
  for (const Dot& d : dots) s.Set(d.x, d.y, d.index);
  return s;
}

}  // namespace step_checks

#include "platform/backend/headless/png.h"

namespace step_checks {

// Runs a clock for one simulated minute the way the frame driver does and
// writes the screen to TEMPDIR/tempora-NAME.png for a person to look at.
// Answers the number of pixels per palette index inside the face.
inline std::array<int, 256> RunMinuteAndPicture(Clock& clock, ScriptedClock& time) {
  CreateFonts();
  RunClockFrames(clock, time, 6000);
  DeleteFonts();
  const std::string path = ::testing::TempDir() + "tempora-" + clock.Name + ".png";
  EXPECT_TRUE(WritePng(path, TheDisplay())) << path;
  std::array<int, 256> counts{};
  const Surface& s = TheDisplay().screen;
  const int r = clock.SecondLength;
  for (int y = clock.CentreY - r; y <= clock.CentreY + r; ++y)
    for (int x = clock.CentreX - r; x <= clock.CentreX + r; ++x) {
      const int dx = x - clock.CentreX, dy = y - clock.CentreY;
      if (dx * dx + dy * dy <= r * r && s.Contains(x, y)) ++counts[s.At(x, y)];
    }
  return counts;
}

inline int CyclingPixels(const std::array<int, 256>& counts) {
  int n = 0;
  for (int i = 5; i <= CycleLast; ++i) n += counts[i];
  return n;
}

}  // namespace step_checks
