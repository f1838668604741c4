/*
 * Writes a result through a temporary file in the target's own directory, since rename cannot
 * cross file systems. The first failure is kept in errno form, and a failed write, sync, close or
 * rename removes the temporary file.
 */
#include "platform/backend/headless/result_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

bool WriteResultFile(const std::string& path, const std::string& bytes, std::string& error) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = dir + "." + base + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // As a plain create would make it (mkostemp's is 0600), for whoever looks at
  // the picture; where the mode cannot be set the file is still written.
  const mode_t mask = umask(0);
  // The mask can only be read by setting it, so it goes straight back; 022 gives mode 0644.
  umask(mask);
  [[maybe_unused]] const int moded = fchmod(fd, 0666 & ~mask);
  int failure = 0;
  for (size_t done = 0; failure == 0 && done < bytes.size();) {
    // A write may take fewer bytes than asked, so each round continues after those done.
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) failure = errno;
    else done += size_t(put);
  }
  if (failure == 0 && fsync(fd) != 0) failure = errno;
  // Closed even after a failure, without hiding the earlier cause.
  if (close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && rename(temp.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) {
    unlink(temp.c_str());
    error = std::strerror(failure);
    return false;
  }
  return true;
}
