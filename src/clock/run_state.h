#pragma once
// What the clock unit remembers in a run, put back as the program starts: no
// clock, no patterns to build from, no pattern chosen yet, no panel on screen.
void ResetClockState();
