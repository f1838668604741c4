#include "platform/user/messagebox.h"

#include <cstdio>
#include <utility>

#include "platform/user/message_box_buttons.h"
#include "platform/user/messagebox_hook.h"
#include "platform/user/ui_record.h"

namespace {
MessageBoxHandler handler;
}  // namespace

void SetMessageBoxHandler(MessageBoxHandler h) { handler = std::move(h); }

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  RecordMessageBoxShown(caption ? caption : "", text ? text : "");
  if (handler) return handler(owner, text ? text : "", caption ? caption : "", type);
  // No display to show it on yet: the text goes to the terminal.
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  return MessageBoxDefaultButton(type);
}
