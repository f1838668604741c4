#pragma once
// What the dialog manager's files share of a dialog: its record, the dialog a
// control belongs to, and the focus moves its default handling makes.
#include <memory>

#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"
#include "platform/winuser_codes.h"

struct DialogRecord : WindowExtra {
  DLGPROC proc;
  HFONT font = nullptr;
  bool ownsFont = false;
  int baseX = 8, baseY = 16;
  bool ended = false;
  int result = 0;
  WORD defId = IDOK;
  HWND lastFocus = nullptr;  // the control that had the focus last

  ~DialogRecord() override {
    if (ownsFont && font) DeleteObject(font);
  }
};

inline DialogRecord* RecordOf(HWND h) { return WindowExtraAs<DialogRecord>(h); }

// The dialog a window belongs to: itself, or the dialog its child chain leads to.
inline HWND DialogOf(HWND w) {
  if (!IsWindow(w)) return nullptr;
  HWND top = w;
  while ((top->style & WS_CHILD) && top->parent) top = top->parent;
  return RecordOf(top) ? top : nullptr;
}

inline bool IsInDialog(HWND w, HWND dialog) { return w && w != dialog && DialogOf(w) == dialog; }

// The default look goes to the push button with the focus, and back to the
// dialog's default button when the focus is on anything else.
void UpdateDefaultLook(HWND dialog, HWND focus);
// The focus to a control of the dialog, the default look following it; an
// edit field's text is selected.
void SetDialogFocus(HWND dialog, HWND control);
// The dialog's Cancel, unless its Cancel button is disabled.
void PressCancel(HWND dialog);
