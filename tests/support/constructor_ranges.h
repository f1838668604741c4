#pragma once
// What a pattern's constructor may give for any seed: its values inside the
// ranges they must keep, and every value of a small range given by some seed
// of the table. The golden pictures pin the exact draws of a seed; these say
// what every seed must keep, whatever the order of the draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <vector>

#include "clock/clock.h"
#include "drawing/palette.h"

// Seeds 1..300, and some from across the generator's range.
inline const std::vector<uint32_t>& ManySeeds() {
  static const std::vector<uint32_t> seeds = [] {
    std::vector<uint32_t> s;
    for (uint32_t i = 1; i <= 300; ++i) s.push_back(i);
    for (uint32_t far : {0u, 12345u, 81820u, 65536u, 0x7FFFFFFFu, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu})
      s.push_back(far);
    return s;
  }();
  return seeds;
}

// The values one quantity took over the seeds.
class SeenValues {
 public:
  void Add(long value) { values_.insert(value); }
  // Each of `wanted` was given by some seed, and nothing else.
  ::testing::AssertionResult AreExactly(const std::set<long>& wanted) const {
    for (long v : values_)
      if (!wanted.count(v)) return ::testing::AssertionFailure() << v << " is outside its range";
    for (long v : wanted)
      if (!values_.count(v)) return ::testing::AssertionFailure() << v << " was never given";
    return ::testing::AssertionSuccess();
  }
  // Each of lo..hi was given by some seed, and nothing else.
  ::testing::AssertionResult AreAll(long lo, long hi) const {
    std::set<long> wanted;
    for (long v = lo; v <= hi; ++v) wanted.insert(v);
    return AreExactly(wanted);
  }
  // Nothing outside lo..hi, both ends given.
  ::testing::AssertionResult SpanExactly(long lo, long hi) const {
    if (values_.empty()) return ::testing::AssertionFailure() << "nothing was given";
    if (*values_.begin() != lo || *values_.rbegin() != hi)
      return ::testing::AssertionFailure()
             << "given " << *values_.begin() << ".." << *values_.rbegin() << ", not " << lo << ".." << hi;
    return ::testing::AssertionSuccess();
  }

  // Nothing outside lo..hi, and something given.
  ::testing::AssertionResult Within(long lo, long hi) const {
    if (values_.empty()) return ::testing::AssertionFailure() << "nothing was given";
    if (*values_.begin() < lo || *values_.rbegin() > hi)
      return ::testing::AssertionFailure()
             << "given " << *values_.begin() << ".." << *values_.rbegin() << ", outside " << lo << ".." << hi;
    return ::testing::AssertionSuccess();
  }
  long Least() const { return values_.empty() ? 0 : *values_.begin(); }

 private:
  std::set<long> values_;
};

// The clock's own placement: offsets -35..34 either way, a margin 0..9, the
// face and its margin inside the clock's square at the right of the area, and
// the hands in order inside the face.
inline ::testing::AssertionResult PlacedInRange(const Clock& c, int16_t top, int16_t right, int16_t bottom) {
  if (c.OffsetX < -35 || c.OffsetX > 34 || c.OffsetY < -35 || c.OffsetY > 34)
    return ::testing::AssertionFailure() << "offsets (" << c.OffsetX << ", " << c.OffsetY << ")";
  if (c.Margin < 0 || c.Margin > 9) return ::testing::AssertionFailure() << "margin " << c.Margin;
  const int reach = c.Radius + c.Margin, clockLeft = right - bottom;
  if (c.CentreX - reach < clockLeft || c.CentreX + reach > right || c.CentreY - reach < top ||
      c.CentreY + reach > bottom)
    return ::testing::AssertionFailure() << "face at (" << c.CentreX << ", " << c.CentreY << "), radius "
                                         << c.Radius << " and margin " << c.Margin << ", leaves the area";
  if (!(c.SecondLength == c.Radius - 9 && c.MinuteLength < c.SecondLength && c.HourLength < c.MinuteLength))
    return ::testing::AssertionFailure() << "hands " << c.SecondLength << ", " << c.MinuteLength << ", "
                                         << c.HourLength << " in radius " << c.Radius;
  return ::testing::AssertionSuccess();
}

// The cycling colours a constructor set up: CycleSpan + 1 of them from entry 5,
// so CycleLast is 5 + CycleSpan.
inline int CyclingColourCount() {
  EXPECT_EQ(Palette.CycleLast, Palette.CycleSpan + 5);
  return Palette.CycleSpan + 1;
}
