// Every pattern's Step covers the second hand the clock left on screen: each
// pixel of it is erased or painted over, none keeps the hand's colour. A
// slanted hand shows an erase whose end is one pixel off.
#include <gtest/gtest.h>

#include "clock/factory.h"
#include "support/pattern_fixture.h"

namespace {

class HandCover : public PatternFixture {};

TEST_F(HandCover, EveryPatternsStepLeavesNoPixelOfTheHand) {
  struct Hand {
    int16_t tipX, tipY;
  } hands[] = {{91, -237}, {-250, 67}, {173, 173}};  // steep, shallow, diagonal
  for (int n = 1; n <= 22; ++n)
    for (const Hand& h : hands) {
      SCOPED_TRACE(testing::Message() << "pattern " << n << ", tip (" << h.tipX << ", " << h.tipY << ")");
      Restart(24, 20261222);
      auto clock = NewRandomClock(uint8_t(n), 0, 18, 1024, 768);
      ASSERT_GE(clock->SecondLength, 260);
      PrepareStep(0);
      PutHand(*clock, h.tipX, h.tipY);
      clock->Step(dc_);
      for (auto [x, y] : LinePixels(clock->CentreX, clock->CentreY, clock->CentreX + h.tipX,
                                    clock->CentreY + h.tipY))
        ASSERT_NE(Screen().At(x, y), Palette.TextColour)
            << clock->Name << ": pixel (" << x << ", " << y << ")";
      RestorePalette(dc_);
    }
}

}  // namespace
