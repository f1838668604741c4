#pragma once
// A window's background, painted by the X server itself the instant any part
// of the window is exposed, before its owner hears of it: black, so that
// whatever lay there before (another window, the desktop) never shows.
struct _XDisplay;

void SetBlackBackground(_XDisplay* display, unsigned long window);
// Paints all of the window with its background now (over whatever another
// client drew in it).
void ClearX11Window(_XDisplay* display, unsigned long window);
