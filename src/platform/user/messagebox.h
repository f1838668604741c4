#pragma once
// Message boxes: drawn in the owner window, or the backend's native box when
// there is no owner.
#include "platform/winuser_codes.h"

int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
