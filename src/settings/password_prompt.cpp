/*
 * Runs the modal check dialog, then compares scrambled text with scrambled text, so the stored
 * password is not unscrambled here.
 */
#include "settings/password_prompt.h"

#include "platform/user/messagebox.h"
#include "settings/dialogs.h"

bool PasswordPrompt::Check(WindowObject* owner, const std::string& stored) {
  if (std::optional<std::string> typed = AskForPassword(owner)) lastAttempt_ = std::move(*typed);
  if (lastAttempt_ == stored) return true;
  if (!lastAttempt_.empty()) MessageBox(owner->Handle(), "Invalid password.", "Alert", MB_OK);
  return false;
}
