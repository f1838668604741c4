#pragma once
// What the kernel remembers in a run, put back as the program starts: the
// system clock, the generator at seed 0 with nobody watching it, no exit or
// fatal-message hook. One such reset a layer; shell/run_hooks.h's ResetRun
// calls them all.
void ResetKernelState();
