#pragma once
// Typed text reaches the program as Windows-1252 bytes (WM_CHAR), as on Windows.
#include <string>

// Converts UTF-8 text; characters Windows-1252 cannot show, control characters
// and malformed sequences are dropped.
std::string Utf8ToWindows1252(const std::string& utf8);
