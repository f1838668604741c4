#pragma once
// Random draws in tests: seeds that force given draws, recorded draws compared
// and walked in their order, and the proof that a constructor drew and drifted
// the palette exactly as a replay by hand does.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "drawing/palette.h"
#include "platform/kernel/random.h"

struct RandomDraw {
  uint16_t n, result;
  bool operator==(const RandomDraw&) const = default;
};

inline void PrintTo(const RandomDraw& d, std::ostream* out) {
  *out << "Random(" << d.n << ") = " << d.result;
}

// A wanted draw with this result takes whatever the generator answers; no
// Random(n) answers it.
constexpr uint16_t AnyResult = 0xFFFF;

// The first of `tries` seeds from `from` on whose draws satisfy `trial`.
inline std::optional<uint32_t> FirstSeed(const std::function<bool()>& trial, uint32_t from = 1,
                                         uint32_t tries = 50000000) {
  for (uint32_t seed = from; seed - from < tries; ++seed) {
    SetRandomSeed(seed);
    if (trial()) return seed;
  }
  return std::nullopt;
}

// As FirstSeed, failing the test when no seed gives the wanted draws.
inline uint32_t FindSeed(const std::function<bool()>& trial, uint32_t from = 1) {
  const std::optional<uint32_t> seed = FirstSeed(trial, from);
  if (!seed) ADD_FAILURE() << "no seed gives the wanted draws";
  return seed.value_or(0);
}

// The first seed from which the generator answers the given draws in order, so
// a test can force a constructor's choices (offsets, margin, variants).
inline uint32_t SeedForDraws(const std::vector<RandomDraw>& wanted, uint32_t from = 1) {
  return FindSeed(
      [&wanted] {
        for (const RandomDraw& d : wanted)
          if (const uint16_t r = Random(d.n); d.result != AnyResult && r != d.result) return false;
        return true;
      },
      from);
}

inline std::vector<RandomDraw> Concat(std::initializer_list<std::vector<RandomDraw>> parts) {
  std::vector<RandomDraw> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The clock's own draws, forced to a centred clock without margin.
inline std::vector<RandomDraw> CentredClockDraws() { return {{70, 35}, {70, 35}, {10, 0}}; }

// SetUpCycling(n)'s draws on a display deeper than 8 bits, whatever they answer:
// the first entry to drift, the walk of red, three pairs for the channels, three
// levels for each of the three accent entries.
inline std::vector<RandomDraw> AnySetUpCyclingDraws(uint16_t n) {
  std::vector<RandomDraw> d{{n, AnyResult}, {1000, AnyResult}};
  for (int i = 0; i < 6; ++i) d.push_back({16, AnyResult});
  for (int i = 0; i < 9; ++i) d.push_back({10, AnyResult});
  return d;
}

// The bounds drawn, in order.
inline std::vector<uint16_t> DrawnBounds(const std::vector<RandomDraw>& draws) {
  std::vector<uint16_t> ns;
  for (const RandomDraw& d : draws) ns.push_back(d.n);
  return ns;
}

// Names the first draw that differs, or how many draws each made.
inline ::testing::AssertionResult SameDraws(const std::vector<RandomDraw>& expected,
                                            const std::vector<RandomDraw>& actual) {
  for (size_t i = 0; i < expected.size() && i < actual.size(); ++i)
    if (!(expected[i] == actual[i]))
      return ::testing::AssertionFailure()
             << "draw " << i << ": expected Random(" << expected[i].n << ") = " << expected[i].result
             << ", got Random(" << actual[i].n << ") = " << actual[i].result;
  if (expected.size() != actual.size())
    return ::testing::AssertionFailure()
           << "expected " << expected.size() << " draws, got " << actual.size();
  return ::testing::AssertionSuccess();
}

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

// Where a constructor called SetUpCycling: the index of its first draw, and n.
struct SetUpCall {
  size_t at;
  int n;
};

// The CycleSpan SetUpCycling(n) leaves, for n = 1..26: n - 1 entries past the
// first, except that an 8-bit display always gets two entries at least (n = 1
// gives 1 there, 0 on a deeper display).
inline int ExpectedCycleSpan(int n, int depth) {
  static const int deeper[27] = {-1, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
  static const int eightBit[27] = {-1, 1,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                   13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
  EXPECT_TRUE(n >= 1 && n <= 26) << "SetUpCycling(" << n << ")";
  if (n < 1 || n > 26) return -1;
  return depth == 8 ? eightBit[n] : deeper[n];
}

// SetUpCycling(n): the first entry, the walk of its red (a second draw on an
// 8-bit display unless the first reversed it), six channel draws and the three
// accent entries. Checks the cycling range it leaves.
inline SetUpCall ReadSetUpCycling(DrawReader& rd, int n, int depth) {
  const SetUpCall call{rd.Position(), n};
  const int span = ExpectedCycleSpan(n, depth);
  rd.Next(uint16_t(span + 1));
  if (rd.Next(1000) <= 998 && depth == 8) rd.Next(1000);
  for (int i = 0; i < 6; ++i) rd.Next(16);
  for (int i = 0; i < 9; ++i) rd.Next(10);  // three accent entries, three channels each
  EXPECT_EQ(Palette.CycleSpan, span) << "SetUpCycling(" << n << ") at depth " << depth;
  EXPECT_EQ(Palette.CycleLast, span + 5) << "CycleLast is the entry 5 + CycleSpan";
  return call;
}

// An entry's colour in the palette record.
struct EntryColour {
  uint8_t red, green, blue;
  bool operator==(const EntryColour&) const = default;
};

inline void PrintTo(const EntryColour& c, std::ostream* out) {
  *out << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}

// The colours of the cycling entries 5..CycleLast, as the palette record holds them.
inline std::vector<EntryColour> CyclingColours() {
  std::vector<EntryColour> colours;
  for (int i = 5; i <= Palette.CycleLast; ++i) {
    const PALETTEENTRY& e = Palette.PaletteRecord->Entries[i];
    colours.push_back({e.peRed, e.peGreen, e.peBlue});
  }
  return colours;
}

// The generator and all of the palette module that drawing can change.
struct PaletteSnapshot {
  uint32_t seed;
  std::array<ChannelState, SaverPaletteSize> channels;
  std::array<PALETTEENTRY, SaverPaletteSize> entries;
  uint8_t currentEntry;
  int16_t walkDirection, walkFloor, cycleSpan, cycleLast;

  static PaletteSnapshot Take() {
    PaletteSnapshot s{GetRandomSeed(),      Palette.ColourState,   {},
                      Palette.CurrentEntry, Palette.WalkDirection, Palette.WalkFloor,
                      Palette.CycleSpan,    Palette.CycleLast};
    if (Palette.PaletteRecord)
      for (int i = 0; i < SaverPaletteSize; ++i) s.entries[i] = Palette.PaletteRecord->Entries[i];
    return s;
  }
  void Restore() const {
    SetRandomSeed(seed);
    Palette.ColourState = channels;
    Palette.CurrentEntry = currentEntry;
    Palette.WalkDirection = walkDirection;
    Palette.WalkFloor = walkFloor;
    Palette.CycleSpan = cycleSpan;
    Palette.CycleLast = cycleLast;
    if (Palette.PaletteRecord)
      for (int i = 0; i < SaverPaletteSize; ++i) Palette.PaletteRecord->Entries[i] = entries[i];
    if (Palette.SaverPalette)
      AnimatePalette(Palette.SaverPalette, 0, SaverPaletteSize, entries.data());
  }
};

// Names the first part of the two states that differs.
inline ::testing::AssertionResult SamePaletteSnapshot(const PaletteSnapshot& expected,
                                                      const PaletteSnapshot& actual) {
  auto differs = [](const char* what, long want, long got) {
    return ::testing::AssertionFailure() << what << ": expected " << want << ", got " << got;
  };
  if (expected.seed != actual.seed) return differs("the generator's seed", expected.seed, actual.seed);
  if (expected.currentEntry != actual.currentEntry)
    return differs("CurrentEntry", expected.currentEntry, actual.currentEntry);
  if (expected.walkDirection != actual.walkDirection)
    return differs("WalkDirection", expected.walkDirection, actual.walkDirection);
  if (expected.walkFloor != actual.walkFloor) return differs("WalkFloor", expected.walkFloor, actual.walkFloor);
  if (expected.cycleSpan != actual.cycleSpan) return differs("CycleSpan", expected.cycleSpan, actual.cycleSpan);
  if (expected.cycleLast != actual.cycleLast) return differs("CycleLast", expected.cycleLast, actual.cycleLast);
  auto text = [](int a, int b, int c, int d) {
    std::ostringstream out;
    out << "(" << a << ", " << b << ", " << c << ", " << d << ")";
    return out.str();
  };
  for (int i = 0; i < SaverPaletteSize; ++i) {
    const ChannelState &a = expected.channels[i], &b = actual.channels[i];
    if (a.Channel != b.Channel || a.Red != b.Red || a.Green != b.Green || a.Blue != b.Blue)
      return ::testing::AssertionFailure()
             << "ColourState[" << i << "] (channel, red, green, blue): expected "
             << text(a.Channel, a.Red, a.Green, a.Blue) << ", got " << text(b.Channel, b.Red, b.Green, b.Blue);
  }
  for (int i = 0; i < SaverPaletteSize; ++i) {
    const PALETTEENTRY &a = expected.entries[i], &b = actual.entries[i];
    if (a.peRed != b.peRed || a.peGreen != b.peGreen || a.peBlue != b.peBlue || a.peFlags != b.peFlags)
      return ::testing::AssertionFailure()
             << "palette entry " << i << " (red, green, blue, flags): expected "
             << text(a.peRed, a.peGreen, a.peBlue, a.peFlags) << ", got "
             << text(b.peRed, b.peGreen, b.peBlue, b.peFlags);
  }
  return ::testing::AssertionSuccess();
}

namespace draw_checks_detail {
// Runs `replay` from `start`, recording its draws, and compares the draws and
// the state it leaves with `recorded` and the state now.
inline ::testing::AssertionResult Replay(
    const PaletteSnapshot& start, const std::vector<RandomDraw>& recorded,
    const std::function<void(const std::vector<RandomDraw>& replayed)>& replay) {
  const PaletteSnapshot left = PaletteSnapshot::Take();
  start.Restore();
  std::vector<RandomDraw> replayed;
  SetRandomObserver([&replayed](uint16_t n, uint16_t r) { replayed.push_back({n, r}); });
  replay(replayed);
  SetRandomObserver(nullptr);
  if (auto same = SameDraws(recorded, replayed); !same) return same << " (the replay's draws)";
  if (auto same = SamePaletteSnapshot(left, PaletteSnapshot::Take()); !same)
    return same << " (the state the replay left)";
  return ::testing::AssertionSuccess();
}
}  // namespace draw_checks_detail

constexpr size_t NoDriftCount = SIZE_MAX;

// The usual constructor replayed from its recorded draws: each a bare
// Random(n), except SetUpCycling(n) in place of its own draws, and `drifts`
// DriftSteps right after the draw at `countAt`. When the state right after that
// draw was recorded, the replay must pass through it too.
inline ::testing::AssertionResult SameAsReplay(
    const PaletteSnapshot& start, const std::vector<RandomDraw>& recorded, SetUpCall setUp,
    size_t countAt = NoDriftCount, int drifts = 0,
    const std::optional<PaletteSnapshot>& atCount = std::nullopt) {
  std::optional<PaletteSnapshot> replayedAtCount;
  auto same = draw_checks_detail::Replay(start, recorded, [&](const std::vector<RandomDraw>& replayed) {
    while (replayed.size() < recorded.size()) {
      const size_t i = replayed.size();
      if (i == setUp.at) {
        SetUpCycling(setUp.n);
        continue;
      }
      Random(recorded[i].n);
      if (i == countAt) {
        replayedAtCount = PaletteSnapshot::Take();
        for (int k = 0; k < drifts; ++k) DriftStep();
      }
    }
  });
  if (!same) return same;
  if (countAt != NoDriftCount && !replayedAtCount)
    return ::testing::AssertionFailure() << "the replay never reached the drift count at draw " << countAt;
  if (atCount && replayedAtCount)
    if (auto at = SamePaletteSnapshot(*atCount, *replayedAtCount); !at)
      return at << " (right after the drift count, draw " << countAt << ")";
  return ::testing::AssertionSuccess();
}
