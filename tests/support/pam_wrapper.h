#pragma once
// What a program run under pam_wrapper (LD_PRELOAD) needs in its environment
// besides the wrapper's own variables, so that a sanitizer build runs it too.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

// Debian's libpam-wrapper: the preloaded library and its test modules.
inline constexpr const char* PamWrapperLibrary = "/usr/lib/x86_64-linux-gnu/libpam_wrapper.so";
inline constexpr const char* PamWrapperModules = "/usr/lib/x86_64-linux-gnu/pam_wrapper/";

// The sanitizer's runtime would insist on coming first in the preload list,
// and refuses the deep binding the wrapper loads libpam with: this version of
// pam_wrapper reads uid_wrapper's name for turning that off.
inline const std::vector<std::string> SanitizerFriendly = {
    "UID_WRAPPER_DISABLE_DEEPBIND=1", "PAM_WRAPPER_DISABLE_DEEPBIND=1",
    std::string("ASAN_OPTIONS=") + (std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") + std::string(":") : "") +
        "verify_asan_link_order=0"};

// pam_wrapper keeps each process's copy of the services in /tmp/pam.X, one
// letter of 36, and removes another's dir it finds stale on starting. The
// saver ends with _Exit, which leaves its dir behind; a process that starts
// while another removes or writes one can lose its own. Programs under the
// wrapper run one at a time on the machine, each test holding its turn.
class PamWrapperTurn {
 public:
  PamWrapperTurn() : lock_(open("/tmp/tempora-pam-wrapper.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
    if (lock_ >= 0) flock(lock_, LOCK_EX);
  }
  ~PamWrapperTurn() {
    if (lock_ >= 0) close(lock_);
  }
  PamWrapperTurn(const PamWrapperTurn&) = delete;
  PamWrapperTurn& operator=(const PamWrapperTurn&) = delete;

 private:
  int lock_;
};
