/*
 * Turns the MB_ flags of a message box into its buttons and its default answer. The button list is
 * the single source: the default is an index into it, and the request for a backend bundles both.
 */
#include "platform/user/message_box_buttons.h"


std::vector<MessageBoxButton> MessageBoxButtons(UINT flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    // MB_OK and unlisted types end up here, so the list has at least one button and front() below
    // is valid.
    default: return {{IDOK, "OK"}};
  }
}

int MessageBoxDefaultButton(UINT flags) {
  const std::vector<MessageBoxButton> buttons = MessageBoxButtons(flags);
  // MB_DEFBUTTON2 is 0x100, which gives index 1: Cancel in an MB_OKCANCEL box. MB_DEFBUTTON3 gives
  // 2, past the end of MB_YESNO, so Yes is used.
  const size_t which = (flags & MB_DEFMASK) >> 8;
  return which < buttons.size() ? buttons[which].id : buttons.front().id;
}

MessageBoxRequest MessageBoxRequestFor(const std::string& text, const std::string& caption,
                                       UINT flags) {
  return {text, caption, flags, MessageBoxButtons(flags), MessageBoxDefaultButton(flags)};
}
