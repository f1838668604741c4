/*
 * Runs one password prompt per call and decides whether the saver may unlock, either by comparing
 * scrambled text with the stored password or by acting on PAM's verdict. Both ways share the count
 * of wrong answers and the time before which the next dialog takes no password, so switching from
 * one to the other does not reset the wait. A success clears both. Once PAM proves unavailable and
 * a stored password exists, later login checks go straight to the stored one.
 */
#include "settings/password_prompt.h"

#include <unistd.h>

#include <algorithm>

#include "platform/kernel/systime.h"
#include "platform/report.h"
#include "platform/user/messagebox.h"
#include "settings/dialogs.h"

namespace {

// The wait after the n-th wrong password in a row: 1 s, doubling, at most 30 s.
int64_t WaitAfter(int wrong) { return std::min<int64_t>(int64_t(1000) << std::min(wrong - 1, 5), 30000); }

}  // namespace

bool PasswordPrompt::Check(WindowObject* owner, const std::string& stored) {
  std::optional<std::string> typed = AskForPassword(owner, waitUntil_);
  const bool guessed = typed && !typed->empty();
  // Only an OK replaces the remembered attempt; after Cancel `typed` is empty and the comparison
  // below uses the previous one.
  if (typed) lastAttempt_ = std::move(*typed);
  if (lastAttempt_ == stored) {
    wrong_ = 0;
    waitUntil_ = 0;
    return true;
  }
  // A new wrong guess makes the next one wait; Cancel, which only repeats the last, does not.
  if (guessed) CountWrong();
  if (!lastAttempt_.empty()) MessageBox(owner->Handle(), "Invalid password.", "Alert", MB_OK);
  return false;
}

// The count is raised first, so the first wrong password waits 1000 << 0 = 1000 ms, the fifth
// 16000, and the sixth 32000 cut to 30000.
void PasswordPrompt::CountWrong() { waitUntil_ = GetTickCount() + WaitAfter(++wrong_); }

bool PasswordPrompt::CheckLogin(WindowObject* owner, const std::string& stored) {
  if (loginUnavailable_ && !stored.empty()) return Check(owner, stored);
  const LoginAnswer answer = AskForLoginPassword(owner, waitUntil_);
  switch (answer.Verdict) {
    case LoginVerdict::Accepted:
      wrong_ = 0;
      waitUntil_ = 0;
      loginRefused_ = false;
      return true;
    case LoginVerdict::Refused: {
      // Counted before the box opens, so the time the box stays up is already part of the wait.
      CountWrong();
      loginRefused_ = true;
      const std::string text =
          "Invalid password." + (answer.Messages.empty() ? "" : "\n\n" + answer.Messages);
      MessageBox(owner->Handle(), text.c_str(), "Alert", MB_OK);
      return false;
    }
    // The value a LoginAnswer starts with, so it means the dialog ended without a verdict. It does
    // not lengthen the wait.
    case LoginVerdict::Checking:
      // Cancel: as with the stored password, it fails as the last attempt did.
      if (loginRefused_) MessageBox(owner->Handle(), "Invalid password.", "Alert", MB_OK);
      return false;
    case LoginVerdict::Unavailable:
      break;
  }
  ReportFailure(nullptr, "the login password cannot be checked: %s", answer.Messages.c_str());
  std::string text = "The login password cannot be checked: " + answer.Messages + "\n\n";
  if (!stored.empty()) {
    // Takes effect at the next call; this one still returns false after the box.
    loginUnavailable_ = true;
    text += "Type the saver's own password instead.";
  } else {
    text += "The screen stays locked. Install " + LoginServicePath() +
            " (auth from common-auth) and try again, or end this saver from another console: kill " +
            std::to_string(getpid()) + ".";
  }
  MessageBox(owner->Handle(), text.c_str(), "Alert", MB_OK | MB_ICONEXCLAMATION);
  return false;
}
