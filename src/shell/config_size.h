#pragma once
// The size of the configuration window: its dialog's client area in pixels.
void ConfigureWindowSize(int& width, int& height);
