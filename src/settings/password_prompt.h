#pragma once
// The saver's password check: the check dialog, and the comparison with the
// stored password.
#include <cstdint>
#include <string>

#include "framework/window_object.h"

// One saver window's prompts. It remembers the last attempt across them:
// Cancel keeps it, so after a wrong attempt Cancel fails as that attempt did
// and shows "Invalid password." again, while Cancel at the first prompt shows
// nothing. Each wrong password in a row makes the next prompt wait longer
// before it takes one (1 s, doubling to 30 s); the right one ends the waits.
class PasswordPrompt {
 public:
  // Asks in PASSCHECK_DLG owned by `owner`: true when the attempt's scrambled
  // form is `stored`. Otherwise an attempt that is not empty shows "Invalid
  // password." under "Alert", owned by `owner`.
  bool Check(WindowObject* owner, const std::string& stored);

 private:
  std::string lastAttempt_;  // scrambled; empty until an OK
  int wrong_ = 0;            // wrong passwords in a row
  int64_t waitUntil_ = 0;    // GetTickCount before which no password is taken
};
