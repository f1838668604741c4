#include <string.h>

#include "platform/kernel/login_check.h"

// A page has no login to check against: the saver falls back as for any PAM
// that cannot answer.
struct LoginCheckState {};

LoginCheck::LoginCheck(std::string& password) {
  explicit_bzero(password.data(), password.size());
  password.clear();
}

LoginCheck::~LoginCheck() = default;

LoginVerdict LoginCheck::Verdict() const { return LoginVerdict::Unavailable; }

std::string LoginCheck::Messages() const { return "the web page has no login password to check"; }

std::string LoginServicePath() { return "/etc/pam.d/tempora"; }

bool LoginServiceInstalled() { return false; }
