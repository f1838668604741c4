/*
 * Writes the chosen password source to the settings file, reads the settings back and prints what
 * still keeps the saver from asking. Only a failed write returns 1; the hints leave the result at
 * 0.
 */
#include "shell/password_source.h"

#include <cstdio>

#include "platform/kernel/login_check.h"
#include "platform/kernel/profile.h"
#include "settings/profile.h"
#include "shell/saver_window.h"

int RunPasswordSourceSetting(const std::string& source) {
  // Everything but login counts as classic, so the word must be checked before the call.
  const bool login = source == "login";
  if (!WritePasswordSource(AppTitle, login)) {
    std::fprintf(stderr, "tempora: %s\n", LastProfileError().c_str());
    return 1;
  }
  // Read after the write, so that the hints below describe the settings as they now stand.
  const PasswordSettings now = ReadPasswordSettings(AppTitle);
  if (login)
    std::printf("tempora: the protected saver asks for your login password (PasswordSource=login in %s)\n",
                SettingsFile().c_str());
  else
    std::printf("tempora: the protected saver asks for its own password (PasswordSource=classic in %s)\n",
                SettingsFile().c_str());
  // What still keeps it from asking, so that nobody trusts a lock that is not there.
  if (!now.Protected) std::printf("tempora: password protection is off: turn it on with tempora /c\n");
  if (login && !LoginServiceInstalled())
    std::printf("tempora: there is no PAM service file %s yet: install Tempora's, which "
                "holds \"@include common-auth\"\n",
                LoginServicePath().c_str());
  if (!login && now.StoredPassword.empty())
    std::printf("tempora: no password is stored: set one with tempora /c\n");
  return 0;
}
