#pragma once
// A deadline of `seconds` on this machine, for the tests that count their own
// time: TEMPORA_TIMEOUT_SCALE stretches it as it does every wait's.
#include "support/deadline.h"

inline double Within(double seconds) { return seconds * TimeScale(); }
