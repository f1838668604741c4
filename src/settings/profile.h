#pragma once
// The saver's settings in CONTROL.INI: whether password protection is on, the
// scrambled password, and which password the protected saver asks for.
#include <string>

// The settings as the program starts: no settings file chosen, no read
// failure told yet. The settings layer's one reset (see shell/run_hooks.h).
void ResetSettingsState();
// Where CONTROL.INI lives; set once at start-up. Until then it is
// DefaultSettingsFile().
void SetSettingsFile(std::string path);
const std::string& SettingsFile();
// $XDG_CONFIG_HOME/tempora/CONTROL.INI, or ~/.config/tempora/CONTROL.INI.
std::string DefaultSettingsFile();

// "PWProtected" lives in the section the caller names (the window's
// SectionName, "Tempora, the Screen Saver").
inline constexpr const char* PasswordProtectedKey = "PWProtected";
// "Password" is read from "ScreenSaver" and written to "Screensaver": one
// section, since section names are found without regard to case.
inline constexpr const char* PasswordKey = "Password";
inline constexpr const char* PasswordReadSection = "ScreenSaver";
inline constexpr const char* PasswordWriteSection = "Screensaver";
// "PasswordSource", in the same section as "PWProtected": "login" asks for
// the login password (through PAM); anything else, or nothing, the stored one.
inline constexpr const char* PasswordSourceKey = "PasswordSource";
// The stored password is read into this many bytes: at most 40 characters.
inline constexpr int StoredPasswordSize = 41;

// Both settings from one read of the file.
struct PasswordSettings {
  // "PWProtected": any number but 0 means on; absent means off.
  bool Protected = false;
  // The stored (scrambled) password; empty when there is none.
  std::string StoredPassword;
  // "PasswordSource=login": the login password is asked for instead.
  bool LoginPassword = false;
  // Why the file is there but could not be read, naming the file and the
  // cause; empty when it read well or is absent. Unread, both settings are off.
  std::string ReadFailure;

  // Protection is on and there is a password to ask for: the login one, or
  // one stored.
  bool PasswordAsked() const { return Protected && (LoginPassword || !StoredPassword.empty()); }
};
PasswordSettings ReadPasswordSettings(const std::string& section);

// Saver mode, which holds the screen, says a read failure on stderr: once for
// each new cause, since it reads the file again at every key. Empty says the
// file read well, so that the same cause coming back is said again.
void ReportReadFailureOnStderr(const std::string& failure);

// Writes "1" or "0", then flushes. False when the file could not be written:
// LastProfileError() (platform/kernel/profile.h) names the file and the cause.
bool WritePasswordProtected(const std::string& section, bool on);
// Writes "login" or "classic" as the password source, then flushes; false as above.
bool WritePasswordSource(const std::string& section, bool login);
// Writes the scrambled password, then flushes; false as above. The caller
// never passes an empty text: the program does not remove a password.
bool WriteStoredPassword(const std::string& scrambled);
