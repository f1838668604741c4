#pragma once
// Writers of a file that is replaced by renaming take turns on the directory
// that holds it, not on the file: each write renames a new file over the old
// one, so a lock on the file would go with the old inode while a second writer
// locked the new one. The directory stays, and locking it leaves no lock file
// about.
#include <string>

class DirectoryLock {
 public:
  enum Result { Locked, Missing, Failed };
  DirectoryLock() = default;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();  // which releases the lock

  // Missing when there is no such directory; Failed with the cause in
  // `reason`. A writer holds the lock for a moment; one that holds it far
  // longer is not waited for, so that nobody can hang us by locking a shared
  // directory.
  Result Take(const std::string& dir, std::string& reason);
  // The open directory, for looking into it while it is locked.
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};
