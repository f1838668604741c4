/*
 * Keeps the supplied catalogue and the last number built, and has the catalogue build each clock.
 */
#include "clock/factory.h"

#include <cassert>

#include "drawing/pens_fonts_text.h"
#include "platform/kernel/random.h"

FactoryState Factory;

void InitClockModule(const ClockCatalogue& patterns) {
  Factory = {.Catalogue = patterns};
  Clocks = {};
  ResetPenCache();
}

std::unique_ptr<Clock> NewRandomClock(uint8_t choice, int16_t left, int16_t top, int16_t right,
                                      int16_t bottom) {
  assert(Factory.Catalogue.build && "InitClockModule was not given the patterns");
  uint8_t n = choice;
  if (choice == 0) {
    do {
      n = uint8_t(Random(uint16_t(Factory.Catalogue.count)) + 1);
    } while (n == Factory.LastPatternNumber);
  }
  // Explicit choices are recorded too: after a direct 3, the next random draw skips 3.
  Factory.LastPatternNumber = n;
  return Factory.Catalogue.build(n, left, top, right, bottom);
}
