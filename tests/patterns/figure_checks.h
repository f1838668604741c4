#pragma once
// Checks shared by the pattern tests: a model of the whole screen changed by
// the lines and pixels a test expects, a reader that walks recorded Random
// draws in their order, and a replay of the palette's drift steps.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "patterns/pattern_checks.h"
#include "support/saver_fixture.h"

// A clock with no figure of its own: runs the clock's constructor alone, so a
// test can see which offsets, margin and lengths a seed gives.
class BareClock : public Clock {
 public:
  BareClock(int16_t left, int16_t top, int16_t right, int16_t bottom) : Clock() {
    Init(left, top, right, bottom);
  }
  void Step(HDC) override {}
};

// What the screen should show: a copy of it, changed by the drawing a test expects.
class ModelScreen {
 public:
  explicit ModelScreen(const Surface& s) : width_(s.Width()), height_(s.Height()) {
    for (int y = 0; y < height_; ++y) pixels_.insert(pixels_.end(), s.Row(y), s.Row(y) + width_);
  }
  void Pixel(int x, int y, uint8_t index) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[size_t(y) * width_ + x] = index;
  }
  void Line(int x0, int y0, int x1, int y1, uint8_t index) {
    for (auto [x, y] : LinePixels(x0, y0, x1, y1)) Pixel(x, y, index);
  }
  uint8_t At(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }
  // Empty when the surface matches; otherwise names the first difference.
  std::string Diff(const Surface& s) const {
    int differences = 0;
    std::string first;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (s.At(x, y) != At(x, y) && differences++ == 0)
          first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): expected index " +
                  std::to_string(At(x, y)) + ", got " + std::to_string(s.At(x, y));
    if (differences == 0) return "";
    return first + " (" + std::to_string(differences) + " pixels differ)";
  }

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
};

// Walks recorded draws, checking each one's n in turn and answering its result.
class DrawReader {
 public:
  explicit DrawReader(const std::vector<RandomDraw>& draws) : draws_(draws) {}
  uint16_t Next(uint16_t n) {
    if (pos_ >= draws_.size()) {
      ADD_FAILURE() << "draw #" << pos_ << ": expected Random(" << n << "), no more draws";
      return 0;
    }
    const RandomDraw d = draws_[pos_];
    EXPECT_EQ(d.n, n) << "draw #" << pos_ << ": expected Random(" << n << "), got Random(" << d.n
                      << ")";
    ++pos_;
    return d.result;
  }
  size_t Position() const { return pos_; }

 private:
  const std::vector<RandomDraw>& draws_;
  size_t pos_ = 0;
};

// The clock's constructor: both offsets, then the margin.
inline void ReadClockInit(DrawReader& rd, const Clock& clock) {
  const int offsetY = rd.Next(70) - 35;
  const int offsetX = rd.Next(70) - 35;
  const int margin = rd.Next(10);
  EXPECT_EQ(clock.OffsetY, offsetY);
  EXPECT_EQ(clock.OffsetX, offsetX);
  EXPECT_EQ(clock.Margin, margin);
}

// SetUpCycling(n): the first entry, the walk of its red, six channel draws and
// the three accent entries. Checks the cycling range it leaves.
inline void ReadSetUpCycling(DrawReader& rd, int n, int depth) {
  int span = n - 1;
  if (depth == 8 && span < 2) span = 1;
  rd.Next(uint16_t(span + 1));
  if (rd.Next(1000) <= 998 && depth == 8) rd.Next(1000);
  for (int i = 0; i < 6; ++i) rd.Next(16);
  for (int i = 0; i < 9; ++i) rd.Next(10);  // three accent entries, three channels each
  EXPECT_EQ(CycleSpan, span) << "SetUpCycling(" << n << ") at depth " << depth;
  EXPECT_EQ(CycleLast, span + 5);
}

// The generator and the drift state of the palette.
struct DriftState {
  uint32_t seed;
  std::array<ChannelState, SaverPaletteSize> state;
  uint8_t entry;
  int16_t direction;
};

inline DriftState TakeDriftState() {
  return {GetRandomSeed(), ColourState, CurrentEntry, WalkDirection};
}

inline void RestoreDriftState(const DriftState& s) {
  SetRandomSeed(s.seed);
  ColourState = s.state;
  CurrentEntry = s.entry;
  WalkDirection = s.direction;
}

// Empty when both states agree; otherwise what differs.
inline std::string DriftStateDiff(const DriftState& want, const DriftState& got) {
  if (want.seed != got.seed)
    return "seed " + std::to_string(got.seed) + ", expected " + std::to_string(want.seed);
  if (want.entry != got.entry) return "CurrentEntry differs";
  if (want.direction != got.direction) return "WalkDirection differs";
  for (int i = 0; i < SaverPaletteSize; ++i) {
    const ChannelState &a = want.state[i], &b = got.state[i];
    if (a.Channel != b.Channel || a.Red != b.Red || a.Green != b.Green || a.Blue != b.Blue)
      return "ColourState[" + std::to_string(i) + "] differs";
  }
  return "";
}

// Runs `count` drift steps from `from` and answers the state they reach; the
// module is left in that state. No observer may be recording.
inline DriftState AfterDriftSteps(const DriftState& from, int count) {
  RestoreDriftState(from);
  for (int i = 0; i < count; ++i) DriftStep();
  return TakeDriftState();
}

// Records draws like SaverFixture::RecordDraws, and remembers the drift state
// right after the first draw of Random(mark).
inline void RecordDrawsMarking(std::vector<RandomDraw>& draws, std::optional<DriftState>& atMark,
                               uint16_t mark) {
  draws.clear();
  atMark.reset();
  SetRandomObserver([&draws, &atMark, mark](uint16_t n, uint16_t r) {
    draws.push_back({n, r});
    if (n == mark && !atMark) atMark = TakeDriftState();
  });
}

// The draws after the mark are exactly `count` drift steps: the generator and the
// palette end where `count` drift steps from the marked state take them.
inline void ExpectDriftTail(const std::optional<DriftState>& atMark, int count) {
  ASSERT_TRUE(atMark.has_value()) << "the marked draw never came";
  SetRandomObserver(nullptr);
  const DriftState got = TakeDriftState();
  const DriftState want = AfterDriftSteps(*atMark, count);
  EXPECT_EQ(DriftStateDiff(want, got), "") << "after " << count << " drift steps";
}

// The first seed from `from` on whose first clock construction, with this area,
// gives the wanted second-hand length.
inline std::optional<uint32_t> SeedForSecondLength(int16_t secondLength, int16_t left, int16_t top,
                                                   int16_t right, int16_t bottom,
                                                   uint32_t from = 1) {
  for (uint32_t seed = from; seed < from + 20000; ++seed) {
    SetRandomSeed(seed);
    BareClock bare(left, top, right, bottom);
    if (bare.SecondLength == secondLength) return seed;
  }
  return std::nullopt;
}

// A saver world that a test may restart at another depth or seed, with helpers
// to look at the screen.
class PatternFixture : public SaverFixture {
 protected:
  void Restart(int depth, uint32_t seed, int width = 1024, int height = 768) {
    SetRandomObserver(nullptr);
    if (dc_) ReleaseDC(nullptr, dc_);
    dc_ = nullptr;
    StartWorld(width, height, depth, {12, 0, 30, 0}, seed);
  }
  static Surface& Screen() { return TheDisplay().screen; }
  // A context set up the way the clock hands it to Step, on a screen filled
  // with one index so that erasing shows.
  void PrepareStep(uint8_t fill = 2) {
    SelectSaverPalette(dc_);
    Screen().Fill(fill);
  }

  std::optional<DriftState> mark_;
};

// A minute of frames on a fresh clock. Every figure stays inside the face, so
// nothing outside the outer ring may show a colour; the figure must cover a
// good part of the face in the cycling colours. The screen is kept as a picture.
inline void RunMinuteInsideFace(Clock& clock, ScriptedClock& time, int minimumFigurePixels) {
  RunClockFrames(clock, time, 6000);
  // A full turn of the tip: about 8 / sqrt(2) steps per pixel of hand length.
  EXPECT_GT(clock.StepCount, 5 * clock.SecondLength) << clock.Name;
  const Surface& s = TheDisplay().screen;
  int outside = 0, figure = 0;
  const int reach = (clock.Radius + 2) * (clock.Radius + 2);
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      const uint8_t i = s.At(x, y);
      const int dx = x - clock.CentreX, dy = y - clock.CentreY;
      if (TheDisplay().table[i] != RGBColour{} && dx * dx + dy * dy > reach) ++outside;
      if (i >= 5 && i <= CycleLast) ++figure;
    }
  EXPECT_EQ(outside, 0) << clock.Name << ": pixels lit outside the face";
  EXPECT_GE(figure, minimumFigurePixels) << clock.Name;
  WritePatternPicture(clock.Name);
}
