#pragma once
// What the drawing services remember in a run, put back as the program starts:
// the display of 640 x 480 at 24 bits, and no windows to place contexts in.
// Objects and contexts still held are the holder's to give back.
void ResetGdiState();
