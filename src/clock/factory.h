#pragma once
// Chooses the next pattern and builds its clock.
#include <cstdint>
#include <memory>

#include "clock/clock.h"

// The patterns the factory chooses among, numbered 1..count. The patterns build
// on the clock, so they hand themselves over at start-up (patterns/catalogue.h).
struct ClockCatalogue {
  int count = 0;
  // Pattern n's clock; a number outside 1..count builds the catalogue's fallback.
  std::unique_ptr<Clock> (*build)(uint8_t number, int16_t left, int16_t top, int16_t right,
                                  int16_t bottom) = nullptr;
};

struct FactoryState {
  ClockCatalogue Catalogue;
  uint8_t LastPatternNumber = 0;  // a random choice never repeats it
};
extern FactoryState Factory;

// Start-up of the clock unit: the patterns to build from, no clock, an empty
// pen cache, the name colour.
void InitClockModule(const ClockCatalogue& patterns);

// Choice 0 picks at random, never the last number twice in a row.
std::unique_ptr<Clock> NewRandomClock(uint8_t choice, int16_t left, int16_t top, int16_t right,
                                      int16_t bottom);
