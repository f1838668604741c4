#pragma once
// The saver's password check: the check dialog, and the comparison with the
// stored password.
#include <string>

#include "framework/window_object.h"

// One saver window's prompts. It remembers the last attempt across them:
// Cancel keeps it, so after a wrong attempt Cancel fails as that attempt did
// and shows "Invalid password." again, while Cancel at the first prompt shows
// nothing.
class PasswordPrompt {
 public:
  // Asks in PASSCHECK_DLG owned by `owner`: true when the attempt's scrambled
  // form is `stored`. Otherwise an attempt that is not empty shows "Invalid
  // password." under "Alert", owned by `owner`.
  bool Check(WindowObject* owner, const std::string& stored);

 private:
  std::string lastAttempt_;  // scrambled; empty until an OK
};
