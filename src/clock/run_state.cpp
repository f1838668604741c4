/*
 * Overwrites the clock unit's globals with defaults, destroying any current clock.
 */
#include "clock/run_state.h"

#include "clock/clock.h"
#include "clock/factory.h"
#include "clock/panel.h"

void ResetClockState() {
  Clocks = {};
  // Leaves Catalogue.build null until patterns are handed over again.
  Factory = {};
  Panel = {};
}
