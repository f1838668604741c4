/*
 * Checks which pattern NewRandomClock builds for a number, and the number it leaves in
 * Factory.LastPatternNumber. Number 0 asks for a random choice, which avoids the last number; any
 * other number is taken as given. The tests read that shared record after each build, and some set
 * it or the colour depth first.
 */
#include "clock/factory.h"

#include <gtest/gtest.h>

#include <set>

#include "patterns/catalogue.h"
#include "support/pattern_names.h"
#include "support/saver_fixture.h"

namespace {

class FactoryTest : public SaverFixture {};

// Starting from 0, which is no pattern's number, the first choice is free. The set shows that
// avoiding the last number still leaves all 22 within reach.
TEST_F(FactoryTest, RandomChoiceNeverRepeatsTheLastNumber) {
  std::set<int> seen;
  uint8_t last = 0;
  for (int k = 0; k < 300; ++k) {
    auto clock = NewRandomClock(0, 0, 18, 1024, 768);
    ASSERT_NE(Factory.LastPatternNumber, last) << "choice " << k;
    ASSERT_GE(Factory.LastPatternNumber, 1);
    ASSERT_LE(Factory.LastPatternNumber, 22);
    seen.insert(Factory.LastPatternNumber);
    last = Factory.LastPatternNumber;
  }
  EXPECT_EQ(seen.size(), 22u);
}

TEST_F(FactoryTest, ForcedChoiceIsBuiltEvenWhenItWasLast) {
  Factory.LastPatternNumber = 1;
  // These draws serve the building of the clock alone. A draw for the choice would come first and
  // show up in draws_[0].
  SetRandomSeed(SeedForDraws({{70, 35}, {70, 35}, {10, 0}, {3, 0}}));
  RecordDraws();
  auto clock = NewRandomClock(1, 0, 18, 1024, 768);
  EXPECT_EQ(Factory.LastPatternNumber, 1);
  EXPECT_EQ(clock->Name, "SILK");
  ASSERT_GE(draws_.size(), 4u);
  EXPECT_EQ(draws_[0].n, 70) << "no draw for the choice itself";
}

// The record keeps the number asked for, 2, even when SILK, number 1, is built in its place.
TEST_F(FactoryTest, NumberTwoIsSilkOnAnEightBitDisplay) {
  Palette.ColourDepth = 8;
  EXPECT_EQ(NewRandomClock(2, 0, 18, 1024, 768)->Name, "SILK");
  EXPECT_EQ(Factory.LastPatternNumber, 2);
  Palette.ColourDepth = 24;
  EXPECT_EQ(NewRandomClock(2, 0, 18, 1024, 768)->Name, "SATIN");
  EXPECT_EQ(Palette.CycleSpan, 0) << "SATIN asks for one colour";
}

TEST_F(FactoryTest, EveryNumberBuildsItsPattern) {
  for (const PatternName& p : PatternNames) {
    auto clock = NewRandomClock(uint8_t(p.number), 0, 18, 1024, 768);
    EXPECT_EQ(clock->Name, p.name) << "number " << p.number;
    EXPECT_EQ(Factory.LastPatternNumber, p.number);
    EXPECT_EQ(PatternNumberForName(p.name), p.number);
  }
  // Numbers past 22 fall back to FLUCTUATION but are recorded unchanged.
  for (int n : {23, 100, 255}) {
    auto clock = NewRandomClock(uint8_t(n), 0, 18, 1024, 768);
    EXPECT_EQ(clock->Name, "FLUCTUATION") << "number " << n;
    EXPECT_EQ(Factory.LastPatternNumber, n);
  }
  EXPECT_EQ(PatternNumberForName("curves"), 22);
  // An unknown name gives 0, the number that NewRandomClock takes as a random choice.
  EXPECT_EQ(PatternNumberForName("NOSUCH"), 0);
}

}  // namespace
