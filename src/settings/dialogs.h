#pragma once
// The configuration and password dialogs.
#include <string>

#include "framework/dialog_object.h"

// The scrambled form of the password typed last in a password dialog, or empty.
extern std::string EnteredPassword;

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

// Asks for a new password; OK keeps its scrambled form in EnteredPassword.
class PasswordSetDialog : public DialogObject {
 public:
  PasswordSetDialog(WindowObject* parent, const std::string& resourceName);
};

// Asks for the password before the saver may close.
class PasswordCheckDialog : public DialogObject {
 public:
  PasswordCheckDialog(WindowObject* parent, const std::string& resourceName);
};

// OK of both password dialogs: the first 39 characters of the field,
// scrambled, into EnteredPassword. The typed text is wiped once scrambled.
void KeepTypedPassword(HWND dialog);

// Runs the password check dialog owned by `owner` and answers the scrambled
// form of what was typed (EnteredPassword), for the caller to compare.
std::string AskForPassword(WindowObject* owner);

// Protection is on and a password is stored: the saver will ask for it.
bool PasswordWillBeAsked(const std::string& section);
