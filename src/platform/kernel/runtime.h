#pragma once
// The language runtime's arithmetic helpers and its fatal error path.
#include <cmath>
#include <cstdint>

// Nearest integer, exact halves to the even neighbour.
inline int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
// Cuts towards zero.
inline int32_t Trunc(double v) { return static_cast<int32_t>(v); }

// Ends the program the way the runtime does: a system-modal message box
// "Runtime error NNN at SSSS:OOOO." and that error number as exit code.
[[noreturn]] void RunError(int code);

// Ends the program with an exit code, after the backend has written what it owes
// (a headless run's PNG and state dump).
[[noreturn]] void Halt(int code);
