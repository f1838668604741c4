/*
 * Takes an exclusive flock on a per-display file and keeps the descriptor open, as the lock lasts
 * no longer than that; the destructor's close gives it up. The file itself stays behind, so its
 * text does not show that an instance runs: only the refused flock does, and the text then tells
 * who holds it.
 */
#include "platform/kernel/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

std::string InstanceLockPath(const std::string& display) {
  // A display given as a path (WAYLAND_DISPLAY=/run/...) stays one file name.
  std::string name = "tempora.lock";
  if (!display.empty()) {
    name = "tempora-" + display + ".lock";
    std::replace(name.begin(), name.end(), '/', '_');
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') return std::string(runtime) + "/" + name;
  // A directory only this user can enter, so nobody else can hold our lock.
  std::string dir = "/tmp/tempora-" + std::to_string(getuid());
  mkdir(dir.c_str(), 0700);
  return dir + "/" + name;
}

LockHolder ParseLockHolder(const std::string& text) {
  LockHolder holder;
  size_t at = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  // Nine digits at most keep the number within a 32-bit long. "4711 saver" gives process 4711 and
  // mode "saver", "4711x" gives neither.
  if (at == 0 || at > 9 || (at < text.size() && text[at] != ' ' && text[at] != '\n')) return holder;
  holder.process = std::strtol(text.substr(0, at).c_str(), nullptr, 10);
  if (at >= text.size() || text[at] != ' ') return holder;
  size_t end = ++at;
  while (end < text.size() && std::islower(static_cast<unsigned char>(text[end]))) ++end;
  if (end > at && (end == text.size() || text[end] == '\n')) holder.mode = text.substr(at, end - at);
  return holder;
}

namespace {

std::string ReadHolderText(int fd) {
  char text[64];
  const ssize_t n = pread(fd, text, sizeof text, 0);
  return n > 0 ? std::string(text, size_t(n)) : std::string();
}

// Replaces the file's text with ours; a holder that cannot write still holds the lock.
void WriteHolderText(int fd, const std::string& mode) {
  const std::string text = std::to_string(getpid()) + " " + mode + "\n";
  // Emptied first, as a shorter text would leave the tail of a longer one behind.
  if (ftruncate(fd, 0) == 0) (void)!pwrite(fd, text.data(), text.size(), 0);
}

}  // namespace

bool InstanceLock::Acquire(const std::string& mode, const std::string& display) {
  path_ = InstanceLockPath(display);
  // Without O_CLOEXEC a program started from here would inherit the descriptor and could keep the
  // lock after this process ends.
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
      // The holder may be between emptying and writing the file; the text is then empty and the
      // holder stays unknown.
      holder_ = ParseLockHolder(ReadHolderText(fd_));
      close(fd_);
      fd_ = -1;
      return false;
    }
    error_ = "cannot lock " + path_ + ": " + std::strerror(errno);
    return true;
  }
  WriteHolderText(fd_, mode);
  return true;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}
