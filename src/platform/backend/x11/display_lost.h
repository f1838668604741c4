#pragma once
// When the X connection breaks (the server went away, or another client killed
// ours) the run ends at once with code 1, saying which display it lost. Nothing
// else runs: no exit handlers, which would talk to the dead server again.
#include <string>

// After the first connection to the display is open; `displayName` as the user gave it.
void InstallDisplayLostHandler(const std::string& displayName);
