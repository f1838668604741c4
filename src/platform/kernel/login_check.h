#pragma once
// The login password of the user running the program, checked by PAM with
// the service "tempora", on a thread of its own: PAM may take seconds (its
// delay after a failure), and the caller's loop goes on meanwhile.
#include <memory>
#include <string>

inline constexpr const char* LoginService = "tempora";

enum class LoginVerdict {
  Checking,     // PAM has not answered yet
  Accepted,     // the right password
  Refused,      // a wrong one
  Unavailable,  // PAM could not check it: no service file, a module's error
};

struct LoginCheckState;

class LoginCheck {
 public:
  // Starts checking `password`. The text is wiped, here and in the check's
  // own copy once PAM has taken it.
  explicit LoginCheck(std::string& password);
  // Never waits: a check still running ends on its own.
  ~LoginCheck();
  LoginCheck(const LoginCheck&) = delete;
  LoginCheck& operator=(const LoginCheck&) = delete;

  LoginVerdict Verdict() const;
  // Once there is a verdict: what PAM's modules said to the user, one message
  // a line, and for Unavailable the cause first.
  std::string Messages() const;

 private:
  std::shared_ptr<LoginCheckState> state_;
};

// The file PAM reads the service from (/etc/pam.d/tempora), and whether it is there.
std::string LoginServicePath();
bool LoginServiceInstalled();
