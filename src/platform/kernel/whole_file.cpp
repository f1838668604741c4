/*
 * Reads small files up to a limit and writes whole ones, giving failures back as text. Reading
 * refuses by type and size before the first read, then counts what arrives. Writing fills a
 * temporary file beside the target, syncs it and renames it over the target; WriteResultFile takes
 * that way for regular and absent paths, and writes straight into devices and pipes.
 */
#include "platform/kernel/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::string Size(size_t bytes) {
  if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

RegularFileRead ReadRegularFile(const std::string& path, size_t limit) {
  RegularFileRead file;
  // O_NONBLOCK lets the open of a FIFO without a writer return at once, and O_NOCTTY keeps a
  // terminal from becoming the controlling one.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    file.missing = errno == ENOENT || errno == ENOTDIR;
    file.cause = std::strerror(errno);
    return file;
  }
  const std::string tooLarge = "it is larger than " + Size(limit);
  if (fstat(fd, &file.info) != 0) file.cause = std::strerror(errno);
  else if (!S_ISREG(file.info.st_mode)) file.cause = "it is not a regular file";
  else if (file.info.st_size > off_t(limit)) file.cause = tooLarge;
  char chunk[64 * 1024];
  // A cause found above keeps the loop from starting, and one found inside ends it.
  while (file.cause.empty()) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) file.cause = std::strerror(errno);
    else if (got == 0) break;
    else if (file.bytes.size() + size_t(got) > limit) file.cause = tooLarge;
    else file.bytes.append(chunk, size_t(got));
  }
  close(fd);
  // A failed read hands back no partial content.
  if (!file.cause.empty()) file.bytes.clear();
  return file;
}

namespace {

// Writes every byte, through interruptions and short writes; answers 0 or the errno.
int WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    done += size_t(put);
  }
  return 0;
}

}  // namespace

bool ReplaceFile(const std::string& path, const std::string& bytes,
                 const std::function<void(int fd)>& prepare, std::string& error) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // The same directory means the same file system, which rename needs: "a/b.ini" is written as
  // "a/.b.ini." and six random characters.
  std::string temp = dir + "/." + base + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  if (prepare) prepare(fd);
  int failure = WriteAll(fd, bytes);
  // Synced before the rename, so the name cannot reach the disk ahead of the data.
  if (failure == 0 && fsync(fd) != 0) failure = errno;
  // Closes in either case, but the first failure is the one reported.
  if (close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && rename(temp.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) {
    unlink(temp.c_str());
    error = std::strerror(failure);
    return false;
  }
  // The rename itself is durable only once the directory is on disk too.
  const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failure from here on is not reported, as the new file already stands under its name.
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

bool WriteResultFile(const std::string& path, const std::string& bytes, std::string& error) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) {
    // The file itself, not a link to it, is replaced.
    std::string target = path;
    struct stat link {};
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      if (char* real = realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
      }
    return ReplaceFile(target, bytes, GivePlainMode, error);
  }
  if (S_ISDIR(info.st_mode)) {
    error = std::strerror(EISDIR);
    return false;
  }
  // No O_CREAT, no O_TRUNC: whatever is there stays what it is.
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  int failure = WriteAll(fd, bytes);
  if (close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) error = std::strerror(failure);
  return failure == 0;
}

void GivePlainMode(int fd) {
  // The mask can only be read by setting one, so it is put back at once. A mask of 022 gives mode
  // 0644.
  const mode_t mask = umask(0);
  umask(mask);
  [[maybe_unused]] const int moded = fchmod(fd, 0666 & ~mask);
}
