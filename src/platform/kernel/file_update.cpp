#include "platform/kernel/file_update.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/kernel/directory_lock.h"
#include "platform/kernel/whole_file.h"

namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// mkdir -p, each new directory private to its owner.
bool MakeDirectories(const std::string& dir, std::string& reason) {
  struct stat info {};
  if (stat(dir.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    reason = dir + " is not a directory";
    return false;
  }
  if (errno != ENOENT) {
    reason = dir + ": " + ErrnoText(errno);
    return false;
  }
  std::string parent = DirectoryOf(dir);
  if (parent != dir && !MakeDirectories(parent, reason)) return false;
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    reason = "cannot create the directory " + dir + ": " + ErrnoText(errno);
    return false;
  }
  return true;
}

// Only links that belong to us or to root are followed: otherwise whoever
// could plant a link could turn our write onto any file of ours.
bool ResolveLinks(const std::string& file, std::string& path, std::string& reason) {
  path = file;
  for (int hops = 0;; ++hops) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    if (info.st_uid != geteuid() && info.st_uid != 0) {
      reason = "it is a symbolic link owned by another user";
      return false;
    }
    char target[PATH_MAX];
    ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (hops == 40 || length < 0 || size_t(length) == sizeof target) {
      reason = ErrnoText(hops == 40 ? ELOOP : length < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    const std::string next(target, size_t(length));
    path = !next.empty() && next.front() == '/' ? next : DirectoryOf(path) + "/" + next;
  }
}

// A write killed midway leaves its temporary file (".NAME.XXXXXX", as
// ReplaceFile names them). Under the lock no write of ours is under
// way, but a minute's grace spares a writer that takes no lock.
void RemoveStaleTemporaries(const DirectoryLock& lock, const std::string& base) {
  const int fd = dup(lock.fd());
  if (fd < 0) return;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return;
  }
  const std::string prefix = "." + base + ".";
  const time_t staleBefore = time(nullptr) - 60;
  while (const dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) continue;
    std::string_view suffix = name.substr(prefix.size());
    if (!std::all_of(suffix.begin(), suffix.end(), [](char c) {
          return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        }))
      continue;
    struct stat info {};
    if (fstatat(lock.fd(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(info.st_mode) && info.st_uid == geteuid() && info.st_mtime < staleBefore)
      unlinkat(lock.fd(), entry->d_name, 0);
  }
  closedir(dir);
}

// The new file keeps the old one's permissions and owner; a file made from
// nothing keeps ReplaceFile's 0600.
bool Replace(const std::string& path, const RegularFileRead& old, const std::string& bytes,
             std::string& reason) {
  return ReplaceFile(
      path, bytes,
      [&](int fd) {
        if (old.missing) return;
        // Best effort: where the file system cannot keep mode or owner, the new
        // file stays private to us, which is safe, and the change still saves.
        // Only root can give a file away; for anyone else the owner is already right.
        [[maybe_unused]] int moded = fchmod(fd, old.info.st_mode & 07777);
        [[maybe_unused]] int owned =
            geteuid() == 0 ? fchown(fd, old.info.st_uid, old.info.st_gid) : 0;
      },
      reason);
}

}  // namespace

bool UpdateFile(const std::string& file, size_t limit, const FileChange& change,
                std::string& reason) {
  // Write through a link to the file it names, not over the link.
  std::string path;
  if (!ResolveLinks(file, path, reason)) return false;
  const std::string dir = DirectoryOf(path);
  for (bool madeDirectory = false;;) {
    DirectoryLock lock;
    const DirectoryLock::Result locked = lock.Take(dir, reason);
    if (locked == DirectoryLock::Failed || (locked == DirectoryLock::Missing && madeDirectory)) {
      if (reason.empty()) reason = ErrnoText(ENOENT);
      return false;
    }
    RegularFileRead old = ReadRegularFile(path, limit);
    if (old.missing) {
      old.cause.clear();
      old.bytes.clear();
    } else if (!old.cause.empty()) {
      reason = old.cause;
      return false;
    } else if (access(path.c_str(), W_OK) != 0) {
      reason = ErrnoText(errno);
      return false;
    }

    const std::string bytes = change(old.bytes);
    if (bytes == old.bytes) return true;  // nothing changed, nothing to write
    if (locked == DirectoryLock::Missing) {
      // Made only now that there is something to put in it; then lock and read again.
      if (!MakeDirectories(dir, reason)) return false;
      madeDirectory = true;
      continue;
    }
    RemoveStaleTemporaries(lock, BaseName(path));
    return Replace(path, old, bytes, reason);
  }
}
