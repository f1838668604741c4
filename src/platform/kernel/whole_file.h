#pragma once
// Files read and written whole: small files from outside (settings, scripts),
// read so that a device, a pipe or a huge file can neither hang nor exhaust
// the program, and files replaced so that a failure leaves no partial one.
#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <string>

struct RegularFileRead {
  bool missing = false;  // no such file (or a path through a non-directory)
  std::string cause;     // why it was refused or failed; empty when read
  struct stat info {};   // the file's, once opened
  std::string bytes;
};

// Opens without blocking, looks with fstat before any read, and reads to the
// end rather than trust the size, in case the file grows meanwhile. Anything
// but a regular file of at most `limit` bytes is refused with a cause such as
// "it is not a regular file" or "it is larger than 1 MiB".
RegularFileRead ReadRegularFile(const std::string& path, size_t limit);

// Writes the bytes to a new file beside `path` (".NAME.XXXXXX", made 0600) and
// renames it over `path` once they are on disk, so that a failure at any point
// (a missing directory, a full disk) leaves `path` as it was and nothing else.
// `prepare`, when given, sets the new file's mode or owner first. False with
// the cause in `error` when it cannot.
bool ReplaceFile(const std::string& path, const std::string& bytes,
                 const std::function<void(int fd)>& prepare, std::string& error);

// A result written where the user asked (a picture, a state dump). A path that
// is something other than a regular file (a device such as /dev/null, a FIFO,
// /dev/stdout on a pipe) is opened and written as it is, never replaced. A
// regular file is replaced as ReplaceFile does, in plain mode; through a
// symbolic link, the file it names is, and the link stays. False with the
// cause in `error`.
bool WriteResultFile(const std::string& path, const std::string& bytes, std::string& error);

// For `prepare`: the mode a plain create would give (0666 less the umask), for
// files meant to be looked at by others, such as a headless run's picture.
void GivePlainMode(int fd);
