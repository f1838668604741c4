/*
 * Keeps the password settings in an INI file, whose path the reads and writes here share through
 * one state. The path is settled on first use, so a caller with a file of its own must call
 * SetSettingsFile before any of them. A read takes the file's text once and looks each setting up
 * in it; a write changes one key, then flushes, and stops at the first step that fails.
 */
#include "settings/profile.h"

#include <pwd.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/kernel/profile.h"
#include "platform/report.h"

namespace {

struct ProfileState {
  std::optional<std::string> SettingsPath;  // the default until one is set
  std::string ReportedFailure;              // the read failure told last
};
ProfileState Profile;

// After every write the settings file is flushed, as Windows wants it.
bool Flush() {
  return WritePrivateProfileString(nullptr, nullptr, nullptr, SettingsFile()) != FALSE;
}

}  // namespace

std::string DefaultSettingsFile() {
  // A relative XDG_CONFIG_HOME is to be ignored, like an unset one.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::string(config) + "/tempora/CONTROL.INI";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    // The entry's storage belongs to the C library, so pw_dir is copied into the returned string
    // at once.
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] == '\0') return "CONTROL.INI";
  return std::string(home) + "/.config/tempora/CONTROL.INI";
}

void ResetSettingsState() { Profile = {}; }

void SetSettingsFile(std::string path) { Profile.SettingsPath = std::move(path); }

const std::string& SettingsFile() {
  // Worked out once and kept: a later change of the environment counts only after
  // ResetSettingsState.
  if (!Profile.SettingsPath) Profile.SettingsPath = DefaultSettingsFile();
  return *Profile.SettingsPath;
}

PasswordSettings ReadPasswordSettings(const std::string& section) {
  const ProfileRead file = ReadProfile(SettingsFile());
  PasswordSettings settings;
  settings.Protected =
      GetPrivateProfileInt(section.c_str(), PasswordProtectedKey, 0, file.Text) != 0;
  char buffer[StoredPasswordSize];
  // The password's section is fixed; the two other settings come from the caller's.
  const int length = GetPrivateProfileString(PasswordReadSection, PasswordKey, "", buffer,
                                             sizeof buffer, file.Text);
  settings.StoredPassword.assign(buffer, size_t(length));
  // A value cut to fit 15 characters is still longer than "login", so cutting cannot make a false
  // match.
  char source[16];
  GetPrivateProfileString(section.c_str(), PasswordSourceKey, "", source, sizeof source, file.Text);
  settings.LoginPassword = strcasecmp(source, "login") == 0;
  settings.ReadFailure = file.Failure;
  return settings;
}

void ReportReadFailureOnStderr(const std::string& failure) {
  // Failures A, A, empty, A are told on the first and last calls only.
  if (failure != Profile.ReportedFailure && !failure.empty())
    ReportFailure(nullptr, "%s", failure.c_str());
  Profile.ReportedFailure = failure;
}

bool WritePasswordProtected(const std::string& section, bool on) {
  if (!WritePrivateProfileString(section.c_str(), PasswordProtectedKey, on ? "1" : "0",
                                 SettingsFile()))
    return false;
  return Flush();
}

bool WritePasswordSource(const std::string& section, bool login) {
  if (!WritePrivateProfileString(section.c_str(), PasswordSourceKey, login ? "login" : "classic",
                                 SettingsFile()))
    return false;
  return Flush();
}

bool WriteStoredPassword(const std::string& scrambled) {
  if (!WritePrivateProfileString(PasswordWriteSection, PasswordKey, scrambled.c_str(),
                                 SettingsFile()))
    return false;
  return Flush();
}
