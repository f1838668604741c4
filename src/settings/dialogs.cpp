#include "settings/dialogs.h"

#include <cstring>

#include "framework/application.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/systime.h"
#include "platform/user/messagebox.h"
#include "settings/profile.h"
#include "settings/scramble.h"

namespace {

// What the password dialogs read of the field: at most 39 characters.
constexpr int TypedPasswordSize = 40;

// A settings write that failed is never passed over in silence.
void ReportWriteFailure(HWND owner) {
  MessageBox(owner, LastProfileError().c_str(), "Configure Screen Saver", MB_OK | MB_ICONEXCLAMATION);
}

// Nor is a settings file that is there but cannot be read: configure mode
// shows why in a box.
void ReportReadFailure(HWND owner, const std::string& failure) {
  if (!failure.empty())
    MessageBox(owner, failure.c_str(), "Configure Screen Saver", MB_OK | MB_ICONEXCLAMATION);
}

// The field's text as typed. Room for more than the short-string buffer, so
// the text lives in one heap block that its user overwrites in place: no
// other plain copy remains.
std::string PlainTypedPassword(HWND dialog) {
  char typed[TypedPasswordSize];
  const int length =
      int(SendDlgItemMessage(dialog, IdPassword, WM_GETTEXT, sizeof typed, LPARAM(typed)));
  std::string text;
  text.reserve(64);
  text.assign(typed, size_t(length));
  explicit_bzero(typed, sizeof typed);
  return text;
}

std::string TypedPassword(HWND dialog) { return Scramble(PlainTypedPassword(dialog)); }

constexpr UINT WaitTimer = 1, CheckTimer = 2;
// How often the dialog looks for PAM's answer.
constexpr UINT CheckPollMs = 50;

}  // namespace

ConfigDialog::ConfigDialog(const std::string& title, const std::string& resourceName)
    : DialogWindow(nullptr, resourceName), SectionName(title.substr(0, 255)) {
  OnCommand(IDOK, [this] { SaveSettings(); });
  OnCommand(IdSetPassword, [this] { SetPassword(); });
}

void ConfigDialog::AfterCreate() {
  DialogWindow::AfterCreate();
  const PasswordSettings settings = ReadPasswordSettings(SectionName);
  SendDlgItemMsg(IdPasswordProtected, BM_SETCHECK, settings.Protected ? 1 : 0, 0);
  ReportReadFailure(hwnd_, settings.ReadFailure);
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
  if (ReadPasswordSettings(SectionName).LoginPassword) {
    const std::string text = "The saver asks for your login password (PasswordSource=login in " +
                             SettingsFile() +
                             "). To give it a password of its own, run tempora --password-source=classic.";
    MessageBox(hwnd_, text.c_str(), "Configure Screen Saver", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // Cancel, or OK with an empty field: nothing is written.
  const std::optional<std::string> typed = AskForNewPassword(this);
  if (!typed || typed->empty()) return;
  if (!WriteStoredPassword(*typed)) ReportWriteFailure(hwnd_);
}

PasswordDialog::PasswordDialog(WindowObject* parent, const std::string& resourceName,
                               std::optional<std::string>& typed)
    : DialogObject(parent, resourceName), typed_(typed) {
  typed_.reset();
  OnCommand(IDOK, [this] {
    typed_ = TypedPassword(hwnd_);
    DialogObject::Ok();
  });
}

PasswordSetDialog::PasswordSetDialog(WindowObject* parent, const std::string& resourceName,
                                     std::optional<std::string>& typed)
    : PasswordDialog(parent, resourceName, typed) {
  OnCommand(IDCANCEL, [this] {
    typed_.reset();
    DialogObject::Cancel();
  });
}

std::optional<std::string> AskForNewPassword(WindowObject* owner) {
  std::optional<std::string> typed;
  TheApplication()->RunModal(std::make_unique<PasswordSetDialog>(owner, "PASSGET_DLG", typed));
  return typed;
}

std::optional<std::string> AskForPassword(WindowObject* owner, int64_t waitUntil) {
  std::optional<std::string> typed;
  TheApplication()->RunModal(std::make_unique<PasswordCheckDialog>(owner, "PASSCHECK_DLG", typed, waitUntil));
  return typed;
}

LoginAnswer AskForLoginPassword(WindowObject* owner, int64_t waitUntil) {
  std::optional<std::string> typed;
  LoginAnswer answer;
  TheApplication()->RunModal(
      std::make_unique<PasswordCheckDialog>(owner, "PASSCHECK_DLG", typed, waitUntil, &answer));
  return answer;
}

PasswordCheckDialog::PasswordCheckDialog(WindowObject* parent, const std::string& resourceName,
                                         std::optional<std::string>& typed, int64_t waitUntil,
                                         LoginAnswer* login)
    : PasswordDialog(parent, resourceName, typed), waitUntil_(waitUntil), login_(login) {
  // OK (Return, or a click) takes nothing while the wait or the check lasts.
  OnCommand(IDOK, [this] {
    if (waitText_) return;
    if (login_) {
      StartLoginCheck();
      return;
    }
    typed_ = TypedPassword(hwnd_);
    DialogObject::Ok();
  });
  OnCommand(IDCANCEL, [this] {
    if (!check_) DialogObject::Cancel();
  });
  On(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
    if (id == CheckTimer)
      PollLoginCheck();
    else
      ShowWait();
    return 0;
  });
}

void PasswordCheckDialog::AfterCreate() {
  PasswordDialog::AfterCreate();
  if (GetTickCount() >= waitUntil_) return;
  CoverField("Checking...");
  ShowWait();
}

void PasswordCheckDialog::CoverField(const std::string& text) {
  HWND field = GetDlgItem(hwnd_, IdPassword);
  RECT r{};
  GetWindowRect(field, r);
  POINT at{r.left, r.top};
  ScreenToClient(hwnd_, at);
  waitText_ = CreateWindow("Static", text, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, at.x, at.y + 2,
                           r.right - r.left, r.bottom - r.top - 2, hwnd_);
  // Nothing typed reaches the field while it is away: it has neither the focus nor the input.
  ShowWindow(field, SW_HIDE);
  EnableWindow(field, FALSE);
  SetFocus(hwnd_);
}

void PasswordCheckDialog::StartLoginCheck() {
  std::string typed = PlainTypedPassword(hwnd_);
  SetWindowText(GetDlgItem(hwnd_, IdPassword), "");
  check_ = std::make_unique<LoginCheck>(typed);
  // The field was drawn: its place is painted again without it.
  HWND field = GetDlgItem(hwnd_, IdPassword);
  RECT r{};
  GetWindowRect(field, r);
  CoverField("Checking...");
  InvalidateScreenRect(hwnd_, r);
  SetTimer(hwnd_, CheckTimer, CheckPollMs);
}

void PasswordCheckDialog::PollLoginCheck() {
  if (!check_ || check_->Verdict() == LoginVerdict::Checking) return;
  KillTimer(hwnd_, CheckTimer);
  login_->Verdict = check_->Verdict();
  login_->Messages = check_->Messages();
  check_.reset();
  DialogObject::Ok();
}

void PasswordCheckDialog::ShowWait() {
  if (!waitText_) return;
  const int64_t left = waitUntil_ - GetTickCount();
  if (left > 0) {
    const int64_t seconds = (left + 999) / 1000;
    const std::string text = "Wait " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
    if (GetWindowTextString(waitText_) != text) SetWindowText(waitText_, text);
    // Again when the count goes down, and when the wait ends.
    SetTimer(hwnd_, WaitTimer, UINT((left - 1) % 1000 + 1));
    return;
  }
  KillTimer(hwnd_, WaitTimer);
  DestroyWindow(waitText_);
  waitText_ = nullptr;
  HWND field = GetDlgItem(hwnd_, IdPassword);
  EnableWindow(field, TRUE);
  SetWindowText(field, "");
  ShowWindow(field, SW_SHOW);
  SetFocus(field);
}
