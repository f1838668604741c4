#pragma once
// The PAM service file of the login password, installed for a test where PAM
// reads it.
#include <sys/file.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/program.h"

// Where the program under test was built, and cmake installs from.
inline std::string BuildTree() { return std::filesystem::absolute(TemporaBinary()).parent_path().string(); }

// /etc/pam.d/tempora as `cmake --install` makes it, for the test's length.
// Only root may write there (CI runs these tests as root); whatever was there
// before is put back after, and a lock keeps the tests of other processes from
// swapping it meanwhile.
class InstalledPamService {
 public:
  InstalledPamService() {
    lock_ = open("/tmp/tempora-pam-service.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_ < 0 || flock(lock_, LOCK_EX) != 0) return;
    // The install step takes its turn with the install tests' (the build tree's lock).
    const std::string install = "flock " + BuildTree() + "/install-tests.lock cmake --install " + BuildTree() +
                                " --prefix " + prefix_.path() + " >/dev/null";
    if (std::system(install.c_str()) != 0) return;
    if (std::filesystem::exists(Path)) before_ = ReadFile(Path);
    std::error_code error;
    std::filesystem::copy_file(prefix_ / "etc/pam.d/tempora", Path,
                               std::filesystem::copy_options::overwrite_existing, error);
    installed_ = !error;
  }
  ~InstalledPamService() {
    if (installed_) {
      if (before_)
        WriteFile(Path, *before_);
      else
        std::filesystem::remove(Path);
    }
    if (lock_ >= 0) close(lock_);
  }
  bool Installed() const { return installed_; }

  static constexpr const char* Path = "/etc/pam.d/tempora";

 private:
  int lock_ = -1;
  TempDir prefix_;
  std::optional<std::string> before_;
  bool installed_ = false;
};
