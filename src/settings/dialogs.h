#pragma once
// The configuration and password dialogs.
#include <optional>
#include <string>

#include "framework/dialog_object.h"
#include "platform/kernel/login_check.h"

// Control ids of the dialogs.
constexpr int IdPassword = 100;           // the edit field of both password dialogs
constexpr int IdSetPassword = 200;        // "&Set Password..."
constexpr int IdPasswordProtected = 201;  // "&Password Protected"

// The main window of configure mode: the protection check box, Set Password,
// OK that saves the check box, Cancel that does not.
class ConfigDialog : public DialogWindow {
 public:
  ConfigDialog(const std::string& title, const std::string& resourceName);

  void AfterCreate() override;
  void SaveSettings();
  void SetPassword();

  std::string SectionName;  // at most 255 characters
};

// What both password dialogs do: OK puts the first 39 characters of the
// field, scrambled, into `typed` (the typed text is wiped once scrambled).
// `typed` is emptied when the dialog is made and outlives it.
class PasswordDialog : public DialogObject {
 public:
  PasswordDialog(WindowObject* parent, const std::string& resourceName,
                 std::optional<std::string>& typed);

 protected:
  std::optional<std::string>& typed_;
};

// Asks for a new password, for the configuration dialog to store. Cancel, or
// a close, empties `typed` even after an OK.
class PasswordSetDialog : public PasswordDialog {
 public:
  PasswordSetDialog(WindowObject* parent, const std::string& resourceName,
                    std::optional<std::string>& typed);
};

// What the login password's check came to, and what PAM said meanwhile.
struct LoginAnswer {
  LoginVerdict Verdict = LoginVerdict::Checking;  // Checking: no password was taken
  std::string Messages;
};

// Asks for the password before the saver may close. Cancel leaves `typed` as
// it was. Until `waitUntil` (GetTickCount) it takes no password: the field
// gives way to "Wait N seconds", counting down, and what is typed meanwhile
// is dropped; Cancel still works. Given `login`, OK checks the typed text as
// the login password instead: "Checking..." stands in the field's place until
// PAM answers (input meanwhile, Cancel too, is dropped), then the dialog ends
// with the answer in `login`; `typed` stays empty.
class PasswordCheckDialog : public PasswordDialog {
 public:
  PasswordCheckDialog(WindowObject* parent, const std::string& resourceName,
                      std::optional<std::string>& typed, int64_t waitUntil = 0,
                      LoginAnswer* login = nullptr);
  void AfterCreate() override;

 private:
  // Shows what is left of the wait, or ends it.
  void ShowWait();
  // The field gives way to `text`.
  void CoverField(const std::string& text);
  // Starts the login check of the field's text.
  void StartLoginCheck();
  // Ends the dialog once PAM has answered.
  void PollLoginCheck();

  int64_t waitUntil_;
  HWND waitText_ = nullptr;  // "Wait N seconds", or "Checking...", in the field's place
  LoginAnswer* login_;
  std::unique_ptr<LoginCheck> check_;  // while PAM checks
};

// Run modally, owned by `owner`: the scrambled form of what OK took, or
// nothing after Cancel or a close.
std::optional<std::string> AskForNewPassword(WindowObject* owner);  // PASSGET_DLG
std::optional<std::string> AskForPassword(WindowObject* owner,      // PASSCHECK_DLG
                                          int64_t waitUntil = 0);
// PASSCHECK_DLG checking the login password.
LoginAnswer AskForLoginPassword(WindowObject* owner, int64_t waitUntil);
