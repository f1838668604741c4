#include "clock/factory.h"

#include <cassert>

#include "drawing/pens_fonts_text.h"
#include "platform/kernel/random.h"

uint8_t LastPatternNumber = 0;

namespace {
ClockCatalogue catalogue;
}  // namespace

void InitClockModule(const ClockCatalogue& patterns) {
  catalogue = patterns;
  CurrentClock.reset();
  ResetPenCache();
  PatternNameColour = RGB(176, 176, 208);
  LastPatternNumber = 0;
}

std::unique_ptr<Clock> NewRandomClock(uint8_t choice, int16_t left, int16_t top, int16_t right,
                                      int16_t bottom) {
  assert(catalogue.build && "InitClockModule was not given the patterns");
  uint8_t n = choice;
  if (choice == 0) {
    do {
      n = uint8_t(Random(uint16_t(catalogue.count)) + 1);
    } while (n == LastPatternNumber);
  }
  LastPatternNumber = n;
  return catalogue.build(n, left, top, right, bottom);
}
