#pragma once
// The saver's two settings in CONTROL.INI: whether password protection is on,
// and the scrambled password.
#include <string>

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
// The stored password is read into this many bytes: at most 40 characters.
inline constexpr int StoredPasswordSize = 41;

// Any value other than 0 means on; absent means off, and so is a file that
// cannot be read: SettingsReadFailure() then says why.
bool ReadPasswordProtected(const std::string& section);
// Writes "1" or "0", then flushes. False when the file could not be written:
// LastProfileError() (platform/kernel/profile.h) names the file and the cause.
bool WritePasswordProtected(const std::string& section, bool on);

// The stored (scrambled) password; empty when there is none.
std::string ReadStoredPassword();
// Why the last of the two reads above found the settings file there but could
// not read it, naming the file and the cause; empty when it read well or is absent.
const std::string& SettingsReadFailure();
// Saver mode, which holds the screen, says that failure on stderr: once for
// each new cause, since it reads the file again at every key.
void ReportReadFailureOnStderr();
// Writes the scrambled password, then flushes; false as above. The caller
// never passes an empty text: the program does not remove a password.
bool WriteStoredPassword(const std::string& scrambled);
