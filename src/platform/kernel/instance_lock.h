#pragma once
// One instance at a time: a lock on a file in the user's runtime directory,
// held for the whole run.
#include <string>

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when this process now holds the lock; false when another instance
  // does. A lock that cannot be made at all (no usable directory) is reported
  // in error() and does not stop the program.
  bool Acquire();
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
  std::string error_;
};

// $XDG_RUNTIME_DIR/tempora.lock, or a private directory of the user's in /tmp.
std::string InstanceLockPath();
