#pragma once
// tempora --password-source=login|classic: which password the protected saver
// asks for, written into the settings file.
#include <string>

// Writes it and says so on stdout: 0, or 1 when the file could not be written
// (said on stderr, naming it).
int RunPasswordSourceSetting(const std::string& source);
