#pragma once
// The buttons a message box of a given MB_ type shows, left to right, and the
// one its default (MB_DEFBUTTONn) picks.
#include <string>
#include <vector>

#include "platform/backend/backend.h"

std::vector<MessageBoxButton> MessageBoxButtons(UINT flags);
// The default button's id; the first button's when MB_DEFBUTTONn names one the box lacks.
int MessageBoxDefaultButton(UINT flags);
// The box a backend shows natively for MessageBox(nullptr, text, caption, flags).
MessageBoxRequest MessageBoxRequestFor(const std::string& text, const std::string& caption,
                                       UINT flags);
