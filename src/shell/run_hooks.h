#pragma once
// Where the platform calls back into the program: every hook of the run,
// installed once at start-up.
#include "shell/command_line.h"

// After the backend is set: message boxes drawn in their owner, fatal messages
// as system-modal boxes, the backend's end-of-run with the state dump, the
// clock records that dump needs, the dialog keyboard interface, and the
// message loop driving the backend.
void InstallRunHooks(const Options& options);

// Every layer's module state put back as the program starts, from the top:
// the shell's hooks, the settings, the clock unit, the palette and pens, the
// user layer, the backend (dropped with all it holds), the display, the
// kernel's clock, generator and hooks. Tests make a fresh saver world with it.
void ResetRun();
