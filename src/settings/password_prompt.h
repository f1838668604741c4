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
  // The same with the login password, checked by PAM, the waits the same.
  // A wrong one shows "Invalid password." and what PAM said. When PAM cannot
  // check it (said on stderr and in a box, with the cause), the stored
  // password takes its place if there is one; without one nothing unlocks and
  // the box says how to get out.
  bool CheckLogin(WindowObject* owner, const std::string& stored);

 private:
  // The next attempt waits after a new wrong guess.
  void CountWrong();

  bool loginRefused_ = false;    // the last login attempt was wrong
  bool loginUnavailable_ = false;  // PAM failed with a stored password to fall back on
  std::string lastAttempt_;  // scrambled; empty until an OK
  int wrong_ = 0;            // wrong passwords in a row
  int64_t waitUntil_ = 0;    // GetTickCount before which no password is taken
};
