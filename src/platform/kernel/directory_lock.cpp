/*
 * Takes an exclusive flock on an open directory and keeps the descriptor for the object's
 * lifetime, since closing it is what gives the lock up.
 */
#include "platform/kernel/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) close(fd_);
}

DirectoryLock::Result DirectoryLock::Take(const std::string& dir, std::string& reason) {
  fd_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    // The caller makes it when there is something to write: making it then says what is in the way.
    if (errno == ENOENT || errno == ENOTDIR) return Missing;
    reason = "cannot lock the directory " + dir + ": " + std::strerror(errno);
    return Failed;
  }
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Non-blocking tries, 2 milliseconds apart, let the deadline apply; a blocking flock could wait
  // without end. A busy lock and an interrupted call are retried, other errors give up at once.
  while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      reason = "cannot lock the directory " + dir + ": " + std::strerror(errno);
      return Failed;
    }
    if (std::chrono::steady_clock::now() > giveUp) {
      reason = "another program has kept the directory " + dir + " locked for 5 seconds";
      return Failed;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return Locked;
}
