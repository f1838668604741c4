#pragma once
// When the X connection breaks (the server went away, or another client killed
// ours) the run ends at once with code 1, saying which display it lost. Nothing
// else runs: no exit handlers, which would talk to the dead server again.
#include <string>

struct _XDisplay;

// After the first connection to the display is open; `displayName` as the user gave it.
void InstallDisplayLostHandler(const std::string& displayName);

// A round trip on the connection: back once the server answered. A server that
// is going away ends the run here, even while it is still closing its
// connections one by one and this one looks alive.
void AwaitServerAnswer(_XDisplay* display);
