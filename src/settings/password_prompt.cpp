#include "settings/password_prompt.h"

#include <algorithm>

#include "platform/kernel/systime.h"
#include "platform/user/messagebox.h"
#include "settings/dialogs.h"

namespace {

// The wait after the n-th wrong password in a row: 1 s, doubling, at most 30 s.
int64_t WaitAfter(int wrong) { return std::min<int64_t>(int64_t(1000) << std::min(wrong - 1, 5), 30000); }

}  // namespace

bool PasswordPrompt::Check(WindowObject* owner, const std::string& stored) {
  std::optional<std::string> typed = AskForPassword(owner, waitUntil_);
  const bool guessed = typed && !typed->empty();
  if (typed) lastAttempt_ = std::move(*typed);
  if (lastAttempt_ == stored) {
    wrong_ = 0;
    waitUntil_ = 0;
    return true;
  }
  // A new wrong guess makes the next one wait; Cancel, which only repeats the last, does not.
  if (guessed) waitUntil_ = GetTickCount() + WaitAfter(++wrong_);
  if (!lastAttempt_.empty()) MessageBox(owner->Handle(), "Invalid password.", "Alert", MB_OK);
  return false;
}
