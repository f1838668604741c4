#pragma once
// One instance at a time on a display: a lock on a file in the user's
// runtime directory, named after the display, held for the whole run. The holder writes its process id and mode into the
// file, so an instance that finds it taken can say who has it.
#include <string>

// What a lock file says of its holder: 0 and "" where it says nothing (a file
// written by an older version, or one whose holder has not written it yet).
struct LockHolder {
  long process = 0;
  std::string mode;
};

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when this process now holds the lock, and has written its id and
  // `mode` into it; false when another instance does (see holder()). A lock
  // that cannot be made at all (no usable directory) is reported in error()
  // and does not stop the program.
  // `display` names the display the run draws on ("x11-:0"); a saver on
  // another display of the same user holds another lock.
  bool Acquire(const std::string& mode, const std::string& display);
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }
  // Who holds the lock, when Acquire answered false.
  const LockHolder& holder() const { return holder_; }

 private:
  int fd_ = -1;
  std::string path_;
  std::string error_;
  LockHolder holder_;
};

// $XDG_RUNTIME_DIR/tempora-DISPLAY.lock (tempora.lock with no display named),
// or the same in a private directory of the user's in /tmp.
std::string InstanceLockPath(const std::string& display);

// The holder a lock file's text names: "PID MODE"; what cannot be read stays unknown.
LockHolder ParseLockHolder(const std::string& text);
