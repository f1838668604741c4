#pragma once
// Message boxes drawn by the dialog manager inside the display, for boxes
// that have an owner window; boxes without one go to the backend's own.
#include "platform/windef.h"

// A modal box owned by `owner`, centred on the screen: the caption, the icon
// the type asks for, the text and the type's buttons (MB_OK, MB_OKCANCEL,
// MB_ABORTRETRYIGNORE, MB_YESNOCANCEL, MB_YESNO, MB_RETRYCANCEL; MB_DEFBUTTONn).
// Answers the button chosen (IDOK, IDCANCEL, IDYES, ...), or -1 when it cannot
// be shown. Esc and Close answer IDCANCEL, or IDOK when OK is the only button.
int DrawnMessageBox(HWND owner, const char* text, const char* caption, UINT type);

// Makes MessageBox draw the boxes that have an owner and hand the others to
// the backend's native box (or, without a backend, answer the default button).
void UseDrawnMessageBoxes();
