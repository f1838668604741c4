#pragma once
// What the dialog manager and its controls share.
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

// Moves the focus to a control the way the dialog manager does (the default
// push button follows it); a window outside a dialog just takes the focus.
void FocusDialogControl(HWND control);

// The control classes, registered the first time a dialog needs them.
// Registers a control class once: redrawn on resizing, drawn by its procedure.
void RegisterControlClass(const char* name, const WNDPROC& procedure);
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();

// Controls keep the font WM_SETFONT gave them (lParam carries the HFONT in
// this port, as WPARAM is 16 bits); none means the system font.
struct ControlState : WindowExtra {
  HFONT font = nullptr;
};
// A context for painting the control with its font selected.
HDC BeginControlPaint(HWND control);
