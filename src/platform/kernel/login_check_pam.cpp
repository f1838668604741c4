#include "platform/kernel/login_check.h"

#include <pwd.h>
#include <security/pam_appl.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/kernel/systime.h"

struct LoginCheckState {
  std::string password;  // wiped once PAM has it
  bool answered = false;  // the conversation gives it to the first prompt only
  std::mutex lock;
  std::string messages;  // under `lock`
  std::atomic<LoginVerdict> verdict{LoginVerdict::Checking};
  std::condition_variable answered_;  // the verdict came

  void Decide(LoginVerdict v) {
    std::lock_guard<std::mutex> hold(lock);
    verdict = v;
    answered_.notify_all();
  }
};

namespace {

void Wipe(std::string& text) {
  explicit_bzero(text.data(), text.size());
  text.clear();
}

void AddMessage(LoginCheckState& state, const char* text) {
  if (text == nullptr || *text == '\0') return;
  std::lock_guard<std::mutex> hold(state.lock);
  if (!state.messages.empty()) state.messages += "\n";
  state.messages += text;
}

// The first prompt gets the typed text; PAM's own messages are kept for the
// dialog. A second prompt (a second factor, a new password) has no answer.
int Converse(int count, const pam_message** messages, pam_response** responses, void* data) {
  LoginCheckState& state = *static_cast<LoginCheckState*>(data);
  if (count <= 0) return PAM_CONV_ERR;
  auto* answers = static_cast<pam_response*>(calloc(size_t(count), sizeof(pam_response)));
  if (answers == nullptr) return PAM_BUF_ERR;
  for (int i = 0; i < count; ++i) {
    const pam_message& m = *messages[i];
    if (m.msg_style == PAM_PROMPT_ECHO_OFF || m.msg_style == PAM_PROMPT_ECHO_ON) {
      if (state.answered) {
        for (int j = 0; j < i; ++j)
          if (answers[j].resp) {
            explicit_bzero(answers[j].resp, strlen(answers[j].resp));
            free(answers[j].resp);
          }
        free(answers);
        return PAM_CONV_ERR;
      }
      answers[i].resp = strdup(state.password.c_str());
      state.answered = true;
      Wipe(state.password);
    } else if (m.msg_style == PAM_ERROR_MSG || m.msg_style == PAM_TEXT_INFO) {
      AddMessage(state, m.msg);
    }
  }
  *responses = answers;
  return PAM_SUCCESS;
}

// pam_wrapper, the tests' stand-in for the system's PAM, reads its services
// from a directory of its own.
std::string ServiceDirectory() {
  const char* wrapped = std::getenv("PAM_WRAPPER");
  const char* directory = std::getenv("PAM_WRAPPER_SERVICE_DIR");
  if (wrapped && std::string(wrapped) == "1" && directory && *directory) return directory;
  return "/etc/pam.d";
}

void Run(LoginCheckState& state) {
  auto unavailable = [&](const std::string& cause) {
    {
      std::lock_guard<std::mutex> hold(state.lock);
      state.messages = cause + (state.messages.empty() ? "" : "\n" + state.messages);
    }
    Wipe(state.password);
    state.Decide(LoginVerdict::Unavailable);
  };
  if (!LoginServiceInstalled()) {
    unavailable("no PAM service file " + LoginServicePath());
    return;
  }
  const passwd* user = getpwuid(getuid());
  if (user == nullptr) {
    unavailable("the user running Tempora (uid " + std::to_string(getuid()) + ") has no name");
    return;
  }
  const pam_conv conversation{Converse, &state};
  pam_handle_t* pam = nullptr;
  int result = pam_start(LoginService, user->pw_name, &conversation, &pam);
  if (result != PAM_SUCCESS) {
    unavailable(std::string("PAM could not start: ") + pam_strerror(pam, result));
    return;
  }
  result = pam_authenticate(pam, 0);
  const std::string cause = pam_strerror(pam, result);
  pam_end(pam, result);
  Wipe(state.password);
  switch (result) {
    case PAM_SUCCESS:
      state.Decide(LoginVerdict::Accepted);
      break;
    case PAM_AUTH_ERR:
    case PAM_MAXTRIES:
    case PAM_CRED_INSUFFICIENT:
    case PAM_CONV_ERR:
      state.Decide(LoginVerdict::Refused);
      break;
    default:
      unavailable("PAM's service " + std::string(LoginService) + " failed: " + cause);
  }
}

}  // namespace

std::string LoginServicePath() { return ServiceDirectory() + "/" + LoginService; }

bool LoginServiceInstalled() { return access(LoginServicePath().c_str(), R_OK) == 0; }

LoginCheck::LoginCheck(std::string& password) : state_(std::make_shared<LoginCheckState>()) {
  state_->password.reserve(64);
  state_->password.assign(password);
  Wipe(password);
  // The thread holds the state too, so that it may outlive this object.
  std::thread([state = state_] { Run(*state); }).detach();
}

LoginCheck::~LoginCheck() = default;

LoginVerdict LoginCheck::Verdict() const {
  // A scripted clock stands still while PAM works, so that a scripted run
  // comes out the same every time.
  if (TimeIsScripted()) {
    std::unique_lock<std::mutex> hold(state_->lock);
    state_->answered_.wait(hold, [&] { return state_->verdict != LoginVerdict::Checking; });
  }
  return state_->verdict.load();
}

std::string LoginCheck::Messages() const {
  std::lock_guard<std::mutex> hold(state_->lock);
  return state_->messages;
}
