#pragma once
// A small file that other programs may write too, changed safely: read,
// changed and replaced under a lock, so that no other writer's change is lost
// between our read and our rename and a failure leaves the old file as it was.
#include <cstddef>
#include <functional>
#include <string>

// Answers the new contents for the old ones ("" for a missing file); it may
// be called more than once and must depend on the old contents alone.
using FileChange = std::function<std::string(const std::string& old)>;

// Changes `file` as `change` says:
// - through the links of the path to the file they lead to, but only links
//   that belong to us or to root, as the kernel does in sticky directories;
// - under a DirectoryLock on the directory that holds that file;
// - read whole (ReadRegularFile, at most `limit` bytes); a file that is there
//   but may not be written is refused, even though the directory would let us
//   replace it;
// - contents unchanged: nothing written (so nothing is made for a file that
//   stays missing); otherwise the missing directories are made private to
//   their owner (0700), stale temporary files of earlier writes removed, and
//   the file replaced (ReplaceFile) keeping its mode and owner; a file made
//   from nothing is readable by its owner only (0600).
// False with the cause in `reason` when it cannot.
bool UpdateFile(const std::string& file, size_t limit, const FileChange& change,
                std::string& reason);
