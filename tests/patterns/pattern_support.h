#pragma once
// Shared by the pattern tests: seeds that force only some draws, the check that a
// constructor drifted the palette as often as it drew, and minute pictures.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/headless/png.h"
#include "support/saver_fixture.h"

namespace pattern_support {

// A wanted draw with this result matches whatever the generator answers.
constexpr uint16_t AnyResult = 0xFFFF;

inline uint32_t SeedForDrawPattern(const std::vector<RandomDraw>& wanted, uint32_t from = 1) {
  for (uint32_t seed = from;; ++seed) {
    SetRandomSeed(seed);
    bool ok = true;
    for (const RandomDraw& d : wanted) {
      const uint16_t r = Random(d.n);
      if (d.result != AnyResult && r != d.result) {
        ok = false;
        break;
      }
    }
    if (ok) return seed;
  }
}

// SetUpCycling(n)'s draws on a display deeper than 8 bits: the first entry to
// drift, the walk of red, three pairs for the channels, three levels for each
// of the three accent entries.
inline std::vector<RandomDraw> AnySetUpCyclingDraws(uint16_t n) {
  std::vector<RandomDraw> d{{n, AnyResult}, {1000, AnyResult}};
  for (int i = 0; i < 6; ++i) d.push_back({16, AnyResult});
  for (int i = 0; i < 9; ++i) d.push_back({10, AnyResult});
  return d;
}
constexpr size_t SetUpCyclingDrawCount = 17;

// The clock's own draws, forced to a centred clock without margin.
inline std::vector<RandomDraw> CentredClockDraws() { return {{70, 35}, {70, 35}, {10, 0}}; }

inline std::vector<RandomDraw> Concat(std::initializer_list<std::vector<RandomDraw>> parts) {
  std::vector<RandomDraw> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct PaletteSnapshot {
  uint32_t seed;
  std::array<ChannelState, SaverPaletteSize> state;
  std::array<PALETTEENTRY, SaverPaletteSize> entries;
  uint8_t currentEntry;
  int16_t walkDirection;

  static PaletteSnapshot Take() {
    PaletteSnapshot s{GetRandomSeed(), ColourState, {}, CurrentEntry, WalkDirection};
    for (int i = 0; i < SaverPaletteSize; ++i) s.entries[i] = PaletteRecord->Entries[i];
    return s;
  }
};

// Replays a constructor's draws by hand from `seed`: the draws of `prefix` in order,
// with SetUpCycling(cycling) in place of its own draws at `setUpAt`, then `drifts`
// DriftSteps. The generator and the palette must end as the constructor left them.
inline void ExpectSameDrift(uint32_t seed, const std::vector<RandomDraw>& prefix, size_t setUpAt,
                            int cycling, int drifts) {
  const PaletteSnapshot built = PaletteSnapshot::Take();
  const uint8_t depth = ColourDepth;
  SetRandomObserver(nullptr);
  InitPaletteModule();
  ColourDepth = depth;
  SetRandomSeed(seed);
  for (size_t j = 0; j < setUpAt; ++j) Random(prefix[j].n);
  SetUpCycling(cycling);
  for (size_t j = setUpAt + SetUpCyclingDrawCount; j < prefix.size(); ++j) Random(prefix[j].n);
  for (int i = 0; i < drifts; ++i) DriftStep();
  const PaletteSnapshot replayed = PaletteSnapshot::Take();
  EXPECT_EQ(replayed.seed, built.seed) << "the generator differs after " << drifts << " drift steps";
  EXPECT_EQ(replayed.currentEntry, built.currentEntry);
  EXPECT_EQ(replayed.walkDirection, built.walkDirection);
  for (int i = 0; i < SaverPaletteSize; ++i) {
    const PALETTEENTRY &a = replayed.entries[i], &b = built.entries[i];
    EXPECT_TRUE(a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue)
        << "palette entry " << i;
    EXPECT_EQ(replayed.state[i].Channel, built.state[i].Channel) << "channel of entry " << i;
  }
}

// Where the minute pictures go for a person to look at; never into the sources.
inline std::string PicturePath(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / "tempora-pictures";
  std::filesystem::create_directories(dir);
  return (dir / (name + ".png")).string();
}

// The palette indices of n pixels from (x0, y0) in steps of (dx, dy).
inline std::vector<int> PixelsAlong(int x0, int y0, int dx, int dy, int n) {
  std::vector<int> pixels;
  for (int i = 0; i < n; ++i) pixels.push_back(TheDisplay().screen.At(x0 + i * dx, y0 + i * dy));
  return pixels;
}

// The palette indices that runs of pixels should show: {index, count} pairs in order.
inline std::vector<int> Runs(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<int> pixels;
  for (auto [index, count] : runs) pixels.insert(pixels.end(), count, index);
  return pixels;
}

// The first pixel where two runs of indices differ, for a readable failure.
inline std::string FirstDifference(const std::vector<int>& expected, const std::vector<int>& actual) {
  for (size_t i = 0; i < expected.size() && i < actual.size(); ++i)
    if (expected[i] != actual[i])
      return "pixel " + std::to_string(i) + ": expected index " + std::to_string(expected[i]) +
             ", got " + std::to_string(actual[i]);
  if (expected.size() != actual.size()) return "lengths differ";
  return "";
}

// A minute of frames from a black screen, as the saver window runs them: with
// its fonts, so the face shows the credits and the pattern name.
inline void RunMinute(Clock& clock, ScriptedClock& time) {
  CreateFonts();
  RunClockFrames(clock, time, 6000);
  DeleteFonts();
}

}  // namespace pattern_support
