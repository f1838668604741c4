#pragma once
// The shell decides how message boxes reach the user (native box, drawn dialog).
#include <functional>

#include "platform/windef.h"

using MessageBoxHandler = std::function<int(HWND owner, const char* text, const char* caption, UINT type)>;
void SetMessageBoxHandler(MessageBoxHandler handler);
