#pragma once
// When the X connection breaks (the server ended, the host went away) Xlib
// calls its I/O error handler and would then exit on its own. Ours names the
// display and ends at once with code 1: nothing more runs on a dead connection.
#include <string>

void InstallDisplayLostHandler(const std::string& displayName);
