#include "platform/kernel/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

std::string InstanceLockPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') return std::string(runtime) + "/tempora.lock";
  // A directory only this user can enter, so nobody else can hold our lock.
  std::string dir = "/tmp/tempora-" + std::to_string(getuid());
  mkdir(dir.c_str(), 0700);
  return dir + "/tempora.lock";
}

bool InstanceLock::Acquire() {
  path_ = InstanceLockPath();
  fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) {
    error_ = "cannot open the instance lock " + path_ + ": " + std::strerror(errno);
    return true;
  }
  struct stat st{};
  if (fstat(fd_, &st) != 0 || st.st_uid != getuid()) {
    error_ = "the instance lock " + path_ + " belongs to another user";
    close(fd_);
    fd_ = -1;
    return true;
  }
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      close(fd_);
      fd_ = -1;
      return false;
    }
    error_ = "cannot lock " + path_ + ": " + std::strerror(errno);
  }
  return true;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}
