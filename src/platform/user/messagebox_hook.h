#pragma once
// The shell decides how message boxes reach the user (native box, drawn dialog).
#include <functional>

#include "platform/windef.h"

using MessageBoxHandler = std::function<int(HWND owner, const char* text, const char* caption, UINT type)>;
void SetMessageBoxHandler(MessageBoxHandler handler);
// A box with nowhere to be shown: its caption and text go to the terminal and
// its default button answers.
int TerminalMessageBox(const char* text, const char* caption, UINT type);
