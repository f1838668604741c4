/*
 * Shows a message box through the installed handler, or, while there is none, reports it as text
 * and answers with the default button. The handler is one shared slot, and setting it again
 * replaces the previous one.
 */
#include "platform/user/messagebox.h"

#include <utility>

#include "platform/report.h"
#include "platform/user/message_box_buttons.h"
#include "platform/user/messagebox_hook.h"
#include "platform/user/ui_record.h"

namespace {
MessageBoxHandler handler;
}  // namespace

void SetMessageBoxHandler(MessageBoxHandler h) { handler = std::move(h); }

int TerminalMessageBox(const char* text, const char* caption, UINT type) {
  ReportMessage(caption, text);
  return MessageBoxDefaultButton(type);
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  // Null strings become empty before anything else uses them, so the record and the handler get
  // valid pointers.
  if (!text) text = "";
  if (!caption) caption = "";
  RecordMessageBoxShown(caption, text);
  if (handler) return handler(owner, text, caption, type);
  // No display to show it on yet.
  return TerminalMessageBox(text, caption, type);
}
