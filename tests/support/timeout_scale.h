#pragma once
// How long a test waits for what must happen: the seconds it names, times
// TEMPORA_TIMEOUT_SCALE (a number, default 1), so that a slow or busy machine
// waits longer without any test passing sooner by accident.
#include <cstdlib>

inline double TimeoutScale() {
  const char* text = std::getenv("TEMPORA_TIMEOUT_SCALE");
  if (!text || !*text) return 1;
  char* end = nullptr;
  const double scale = std::strtod(text, &end);
  return *end == '\0' && scale >= 1 && scale <= 100 ? scale : 1;
}

// A deadline of `seconds` on this machine.
inline double Within(double seconds) { return seconds * TimeoutScale(); }
