#pragma once
// Every pattern by its number (1..22): its name and how its clock is built.
// The clock factory builds from this catalogue, handed over at start-up.
#include <cstdint>

#include "clock/factory.h"

// The catalogue for InitClockModule.
const ClockCatalogue& PatternCatalogue();

// The pattern number for a name ("SILK", "curves"), or 0 if there is none.
uint8_t PatternNumberForName(const char* name);

// Pattern `number`'s name ("SILK" for 1), or null outside 1..22.
const char* PatternNameForNumber(uint8_t number);
