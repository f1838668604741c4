#pragma once
// Where the platform calls back into the program: every hook of the run,
// installed once at start-up.
#include "shell/command_line.h"

// After the backend is set: message boxes drawn in their owner, fatal messages
// as system-modal boxes, the backend's end-of-run with the state dump, the
// clock records that dump needs, the dialog keyboard interface, and the
// message loop driving the backend.
void InstallRunHooks(const Options& options);
