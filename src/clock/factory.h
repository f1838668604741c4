#pragma once
// Chooses the next pattern and builds its clock.
#include <cstdint>
#include <memory>

#include "clock/clock.h"

extern uint8_t LastPatternNumber;

// Start-up of the clock unit: no clock, an empty pen cache, the name colour.
void InitClockModule();

// Choice 0 picks at random, never the last number twice in a row.
std::unique_ptr<Clock> NewRandomClock(uint8_t choice, int16_t left, int16_t top, int16_t right,
                                      int16_t bottom);

// The pattern number for a name ("SILK", "curves"), or 0 if there is none.
uint8_t PatternNumberForName(const char* name);
