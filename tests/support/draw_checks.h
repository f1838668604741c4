#pragma once
// Random draws in tests: seeds that force given draws, recorded draws compared
// and walked in their order.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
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
