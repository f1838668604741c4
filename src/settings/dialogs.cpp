#include "settings/dialogs.h"

#include <cstring>

#include "framework/application.h"
#include "platform/kernel/profile.h"
#include "platform/user/messagebox.h"
#include "settings/profile.h"
#include "settings/scramble.h"

std::string EnteredPassword;

namespace {

// What the password dialogs read of the field: at most 39 characters.
constexpr int TypedPasswordSize = 40;

// A settings write that failed is never passed over in silence.
void ReportWriteFailure(HWND owner) {
  MessageBox(owner, LastProfileError().c_str(), "Configure Screen Saver", MB_OK | MB_ICONEXCLAMATION);
}

// Nor is a settings file that is there but cannot be read: configure mode
// shows why in a box.
void ReportReadFailure(HWND owner) {
  if (!SettingsReadFailure().empty())
    MessageBox(owner, SettingsReadFailure().c_str(), "Configure Screen Saver",
               MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void KeepTypedPassword(HWND dialog) {
  char typed[TypedPasswordSize];
  const int length =
      int(SendDlgItemMessage(dialog, IdPassword, WM_GETTEXT, sizeof typed, LPARAM(typed)));
  // Room for more than the short-string buffer, so the text lives in one heap
  // block that the scramble then overwrites in place: no plain copy remains.
  std::string text;
  text.reserve(64);
  text.assign(typed, size_t(length));
  explicit_bzero(typed, sizeof typed);
  EnteredPassword = Scramble(std::move(text));
}

bool PasswordWillBeAsked(const std::string& section) {
  const bool asked = ReadPasswordProtected(section) && !ReadStoredPassword().empty();
  ReportReadFailureOnStderr();
  return asked;
}

ConfigDialog::ConfigDialog(const std::string& title, const std::string& resourceName)
    : DialogWindow(nullptr, resourceName), SectionName(title.substr(0, 255)) {
  EnteredPassword.clear();
  OnCommand(IDOK, [this] { SaveSettings(); });
  OnCommand(IdSetPassword, [this] { SetPassword(); });
}

void ConfigDialog::AfterCreate() {
  DialogWindow::AfterCreate();
  SendDlgItemMsg(IdPasswordProtected, BM_SETCHECK, ReadPasswordProtected(SectionName) ? 1 : 0, 0);
  ReportReadFailure(hwnd_);
}

void ConfigDialog::SaveSettings() {
  const bool on = SendDlgItemMsg(IdPasswordProtected, BM_GETCHECK, 0, 0) == 1;
  if (!WritePasswordProtected(SectionName, on)) {
    // Not saved: the dialog stays, so the user can try again or cancel.
    ReportWriteFailure(hwnd_);
    return;
  }
  DialogObject::Ok();
}

void ConfigDialog::SetPassword() {
  TheApplication()->RunModal(std::make_unique<PasswordSetDialog>(this, "PASSGET_DLG"));
  if (EnteredPassword.empty()) return;
  if (!WriteStoredPassword(EnteredPassword)) ReportWriteFailure(hwnd_);
}

PasswordSetDialog::PasswordSetDialog(WindowObject* parent, const std::string& resourceName)
    : DialogObject(parent, resourceName) {
  OnCommand(IDOK, [this] {
    KeepTypedPassword(hwnd_);
    DialogObject::Ok();
  });
  OnCommand(IDCANCEL, [this] {
    EnteredPassword.clear();
    DialogObject::Cancel();
  });
}

PasswordCheckDialog::PasswordCheckDialog(WindowObject* parent, const std::string& resourceName)
    : DialogObject(parent, resourceName) {
  OnCommand(IDOK, [this] {
    KeepTypedPassword(hwnd_);
    DialogObject::Ok();
  });
}

std::string AskForPassword(WindowObject* owner) {
  TheApplication()->RunModal(std::make_unique<PasswordCheckDialog>(owner, "PASSCHECK_DLG"));
  return EnteredPassword;
}
