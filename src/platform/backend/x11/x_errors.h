#pragma once
// Protocol errors on the saver's X connection. Xlib's default handler ends the
// program on any of them; other clients can cause some at will (a window of
// ours unmapped or destroyed between two of our requests, a window manager's
// frame gone), so the saver answers them itself: those races on its own
// windows are absorbed and repaired by whoever keeps the windows, the rest
// said once on stderr ("tempora: X error BadAccess on X_GrabButton"). None ends
// the run; only a lost connection does (display_lost.h).
struct _XDisplay;

// Once the connection is open.
void InstallXErrorHandler(_XDisplay* display);
// A window the saver made: errors about it are races, absorbed.
void CountAsOwnWindow(unsigned long window);
// True once for every error absorbed since the last call: something of ours
// went away under us and is to be looked at.
bool TakeAbsorbedXError();
