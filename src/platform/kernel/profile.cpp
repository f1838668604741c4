#include "platform/kernel/profile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/kernel/whole_file.h"

namespace {

std::string lastError;
std::string lastErrorFile;

void ClearError() {
  lastError.clear();
  lastErrorFile.clear();
}

void Fail(const char* verb, const std::string& file, const std::string& reason) {
  lastError = std::string("Cannot ") + verb + " the settings file " + file + ": " + reason + ".";
  lastErrorFile = file;
}

std::string ErrnoText(int error) { return std::strerror(error); }

// One line of the file as it stands, so that it can be written back unchanged.
struct Line {
  std::string content;  // without its line ending
  std::string ending;   // "\r\n", "\n", or "" for a last line without one
};

struct ProfileFile {
  bool exists = false;
  struct stat info {};
  std::string bytes;
  std::vector<Line> lines;
  std::string newline = "\n";  // the file's own style, for lines we add
};

enum class LineKind { Other, Section, Key };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string_view name;
  std::string_view value;
  size_t valueStart = 0;  // offset in the content just after the '='
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

ParsedLine ParseLine(const std::string& content, bool firstLine) {
  ParsedLine parsed;
  size_t start = 0;
  // A byte-order mark from a Unicode editor would otherwise hide the first section.
  if (firstLine && content.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
  while (start < content.size() && IsBlank(content[start])) ++start;
  if (start == content.size() || content[start] == ';') return parsed;
  std::string_view text(content);
  if (content[start] == '[') {
    size_t close = content.find(']', start + 1);
    if (close == std::string::npos) return parsed;
    parsed.kind = LineKind::Section;
    parsed.name = Trim(text.substr(start + 1, close - start - 1));
    return parsed;
  }
  size_t equals = content.find('=', start);
  if (equals == std::string::npos) return parsed;
  parsed.name = Trim(text.substr(start, equals - start));
  if (parsed.name.empty()) return parsed;
  parsed.kind = LineKind::Key;
  parsed.value = Trim(text.substr(equals + 1));
  parsed.valueStart = equals + 1;
  return parsed;
}

// CR LF, LF and a bare CR each end a line, so a file from any editor reads
// as it shows; each line keeps its own ending for writing back.
void SplitLines(ProfileFile& profile) {
  const std::string& bytes = profile.bytes;
  size_t pos = 0;
  bool styleKnown = false;
  while (pos < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", pos);
    Line line;
    if (end == std::string::npos) {
      line.content = bytes.substr(pos);
      pos = bytes.size();
    } else {
      line.content = bytes.substr(pos, end - pos);
      const bool crLf = bytes.compare(end, 2, "\r\n") == 0;
      line.ending = crLf ? "\r\n" : bytes.substr(end, 1);
      pos = end + line.ending.size();
    }
    if (!styleKnown && !line.ending.empty()) {
      profile.newline = line.ending;
      styleKnown = true;
    }
    profile.lines.push_back(std::move(line));
  }
}

// Reads the whole file. A missing file is an empty profile; anything that is
// not a regular file of sensible size is refused rather than read.
bool ReadProfile(const std::string& path, ProfileFile& profile, std::string& reason) {
  RegularFileRead file = ReadRegularFile(path, MaxProfileFileSize);
  if (file.missing) return true;
  if (!file.cause.empty()) {
    reason = file.cause;
    return false;
  }
  profile.info = file.info;
  profile.bytes = std::move(file.bytes);
  profile.exists = true;
  SplitLines(profile);
  return true;
}

// The lines of the first section of that name: [header, end).
struct SectionRange {
  size_t header = 0, end = 0;
};

std::optional<SectionRange> FindSection(const ProfileFile& profile, std::string_view section) {
  const auto& lines = profile.lines;
  for (size_t i = 0; i < lines.size(); ++i) {
    ParsedLine parsed = ParseLine(lines[i].content, i == 0);
    if (parsed.kind != LineKind::Section || !SameName(parsed.name, section)) continue;
    SectionRange range{i, lines.size()};
    for (size_t j = i + 1; j < lines.size(); ++j) {
      if (ParseLine(lines[j].content, false).kind == LineKind::Section) {
        range.end = j;
        break;
      }
    }
    return range;
  }
  return std::nullopt;
}

// The first line of the key in the section, or range.end.
size_t FindKey(const ProfileFile& profile, SectionRange range, std::string_view key) {
  for (size_t i = range.header + 1; i < range.end; ++i) {
    ParsedLine parsed = ParseLine(profile.lines[i].content, false);
    if (parsed.kind == LineKind::Key && SameName(parsed.name, key)) return i;
  }
  return range.end;
}

// Reading never fails the caller: an unreadable file holds no settings, and
// LastProfileError says why.
bool LoadForReading(const char* file, ProfileFile& profile) {
  if (file == nullptr) {
    Fail("read", "(none)", "no file was named");
    return false;
  }
  std::string reason;
  if (!ReadProfile(file, profile, reason)) {
    Fail("read", file, reason);
    return false;
  }
  return true;
}

std::optional<std::string> LookUp(const char* section, const char* key, const char* file) {
  ProfileFile profile;
  if (!LoadForReading(file, profile)) return std::nullopt;
  auto range = FindSection(profile, Trim(section));
  if (!range) return std::nullopt;
  size_t line = FindKey(profile, *range, Trim(key));
  if (line == range->end) return std::nullopt;
  return std::string(ParseLine(profile.lines[line].content, false).value);
}

int CopyOut(std::string_view text, char* buffer, int size) {
  size_t length = std::min(text.find('\0'), text.size());  // a C string ends at a zero
  length = std::min(length, size_t(size - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return int(length);
}

// Names each followed by a zero, the list by one more; cut short, the list
// keeps both zeros at its end and answers size - 2, as Windows does.
int CopyList(const std::vector<std::string>& names, char* buffer, int size) {
  std::string list;
  for (const auto& name : names) {
    list += name;
    list += '\0';
  }
  if (list.size() + 1 <= size_t(size)) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    return int(list.size());
  }
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, list.data(), size_t(size - 2));
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

int ListNames(const char* section, char* buffer, int size, const char* file) {
  ProfileFile profile;
  std::vector<std::string> names;
  if (LoadForReading(file, profile)) {
    if (section == nullptr) {
      for (size_t i = 0; i < profile.lines.size(); ++i) {
        ParsedLine parsed = ParseLine(profile.lines[i].content, i == 0);
        if (parsed.kind == LineKind::Section) names.emplace_back(parsed.name);
      }
    } else if (auto range = FindSection(profile, Trim(section))) {
      for (size_t i = range->header + 1; i < range->end; ++i) {
        ParsedLine parsed = ParseLine(profile.lines[i].content, false);
        if (parsed.kind == LineKind::Key) names.emplace_back(parsed.name);
      }
    }
  }
  return CopyList(names, buffer, size);
}

// What a name or value may hold and still read back as written.
const char* Unstorable(std::string_view section, const char* key, const char* value) {
  if (section.empty()) return "the section name is empty";
  if (section.find_first_of("]\r\n") != std::string_view::npos)
    return "the section name holds a ']' or a line break";
  if (key != nullptr) {
    std::string_view name = Trim(key);
    if (name.empty()) return "the key name is empty";
    if (name.find_first_of("=\r\n") != std::string_view::npos)
      return "the key name holds a '=' or a line break";
    if (name.front() == '[' || name.front() == ';') return "the key name begins with '[' or ';'";
  }
  if (value != nullptr && std::strpbrk(value, "\r\n") != nullptr)
    return "the value holds a line break";
  return nullptr;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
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

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows the links of the path to the file they lead to, but only links
// that belong to us or to root, as the kernel does in sticky directories:
// otherwise whoever could plant a link could turn our write onto any file of ours.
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

// Writers take turns on the directory that holds the file, not on the file:
// each write renames a new file over the old one, so a lock on the file would
// go with the old inode while a second writer locked the new one. The
// directory stays, and locking it leaves no lock file about.
class DirectoryLock {
 public:
  enum Result { Locked, Missing, Failed };
  DirectoryLock() = default;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock() {
    if (fd_ >= 0) close(fd_);  // which releases the lock
  }

  // A writer holds the lock for a moment; one that holds it far longer is
  // not waited for, so that nobody can hang us by locking a shared directory.
  Result Take(const std::string& dir, std::string& reason) {
    fd_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
      // Made when there is something to write: MakeDirectories then says what is in the way.
      if (errno == ENOENT || errno == ENOTDIR) return Missing;
      reason = "cannot lock the directory " + dir + ": " + ErrnoText(errno);
      return Failed;
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) {
        reason = "cannot lock the directory " + dir + ": " + ErrnoText(errno);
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
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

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

// The new contents replace the old file only once they are safely on disk: a
// failure at any point leaves the old file untouched. The new file keeps the
// old one's permissions and owner; a file made from nothing is readable by its
// owner only (0600).
bool WriteAtomically(const std::string& path, const ProfileFile& old, const std::string& bytes,
                     std::string& reason) {
  return ReplaceFile(
      path, bytes,
      [&](int fd) {
        if (!old.exists) return;
        // Best effort: where the file system cannot keep mode or owner, the new
        // file stays private to us, which is safe, and the settings still save.
        // Only root can give a file away; for anyone else the owner is already right.
        [[maybe_unused]] int moded = fchmod(fd, old.info.st_mode & 07777);
        [[maybe_unused]] int owned =
            geteuid() == 0 ? fchown(fd, old.info.st_uid, old.info.st_gid) : 0;
      },
      reason);
}

void EnsureEnding(Line& line, const std::string& newline) {
  if (line.ending.empty()) line.ending = newline;
}

// Puts key=value into the lines: in place when the key is there, after the
// section's last key when it is not, in a new section at the end otherwise.
void SetValue(ProfileFile& profile, std::string_view section, std::string_view key,
              std::string_view value) {
  auto& lines = profile.lines;
  const std::string& nl = profile.newline;
  auto range = FindSection(profile, section);
  if (!range) {
    if (!lines.empty()) {
      EnsureEnding(lines.back(), nl);
      if (!Trim(lines.back().content).empty()) lines.push_back({"", nl});
    }
    lines.push_back({"[" + std::string(section) + "]", nl});
    lines.push_back({std::string(key) + "=" + std::string(value), nl});
    return;
  }
  size_t at = FindKey(profile, *range, key);
  if (at != range->end) {
    Line& line = lines[at];
    size_t valueStart = ParseLine(line.content, false).valueStart;
    line.content = line.content.substr(0, valueStart) + std::string(value);
    return;
  }
  size_t after = range->header;
  for (size_t i = range->header + 1; i < range->end; ++i)
    if (ParseLine(lines[i].content, false).kind == LineKind::Key) after = i;
  EnsureEnding(lines[after], nl);
  lines.insert(lines.begin() + long(after) + 1, Line{std::string(key) + "=" + std::string(value), nl});
}

void DeleteKey(ProfileFile& profile, std::string_view section, std::string_view key) {
  auto range = FindSection(profile, section);
  if (!range) return;
  for (size_t i = range->end; i-- > range->header + 1;) {
    ParsedLine parsed = ParseLine(profile.lines[i].content, false);
    if (parsed.kind == LineKind::Key && SameName(parsed.name, key))
      profile.lines.erase(profile.lines.begin() + long(i));
  }
}

// Every part of the section goes: with only the first, a later part of the
// same name would take its place for readers.
void DeleteSection(ProfileFile& profile, std::string_view section) {
  while (auto range = FindSection(profile, section)) {
    // A byte-order mark belongs to the file, not to the section that follows it.
    std::string mark;
    if (range->header == 0 && profile.lines[0].content.compare(0, 3, "\xEF\xBB\xBF") == 0)
      mark = "\xEF\xBB\xBF";
    profile.lines.erase(profile.lines.begin() + long(range->header),
                        profile.lines.begin() + long(range->end));
    if (!mark.empty()) {
      if (profile.lines.empty()) profile.lines.push_back({mark, ""});
      else profile.lines[0].content.insert(0, mark);
    }
  }
}

std::string Join(const std::vector<Line>& lines) {
  std::string bytes;
  for (const auto& line : lines) {
    bytes += line.content;
    bytes += line.ending;
  }
  return bytes;
}

}  // namespace

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* file) {
  ClearError();
  if (section == nullptr || key == nullptr) return UINT(defaultValue);
  auto value = LookUp(section, key, file);
  if (!value) return UINT(defaultValue);
  // Saturating, so that a huge number still reads as non-zero.
  unsigned long long number = 0;
  for (char c : *value) {
    if (c < '0' || c > '9') break;
    number = std::min<unsigned long long>(number * 10 + unsigned(c - '0'), UINT_MAX);
  }
  return UINT(number);
}

int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                            char* buffer, int size, const char* file) {
  ClearError();
  if (buffer == nullptr || size <= 0) return 0;
  if (section == nullptr || key == nullptr) return ListNames(section, buffer, size, file);
  auto value = LookUp(section, key, file);
  if (value) return CopyOut(*value, buffer, size);
  return CopyOut(defaultValue != nullptr ? defaultValue : "", buffer, size);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file) {
  ClearError();
  // Every write is already on disk; a flush has nothing left to do.
  if (section == nullptr && key == nullptr && value == nullptr) return TRUE;
  if (file == nullptr) {
    Fail("save", "(none)", "no file was named");
    return FALSE;
  }
  if (section == nullptr) {
    Fail("save", file, "no section was named");
    return FALSE;
  }
  if (std::string_view(file).empty() || std::string_view(file).back() == '/') {
    Fail("save", file, "it names no file");
    return FALSE;
  }
  std::string_view sectionName = Trim(section);
  if (const char* why = Unstorable(sectionName, key, value)) {
    Fail("save", file, why);
    return FALSE;
  }

  // Write through a link to the file it names, not over the link.
  std::string path, reason;
  if (!ResolveLinks(file, path, reason)) {
    Fail("save", file, reason);
    return FALSE;
  }
  const std::string dir = DirectoryOf(path);
  // Read, change and replace under the lock, so that no other writer's change
  // is lost between our read and our rename.
  for (bool madeDirectory = false;;) {
    DirectoryLock lock;
    const DirectoryLock::Result locked = lock.Take(dir, reason);
    if (locked == DirectoryLock::Failed || (locked == DirectoryLock::Missing && madeDirectory)) {
      Fail("save", file, reason.empty() ? ErrnoText(ENOENT) : reason);
      return FALSE;
    }
    ProfileFile profile;
    if (!ReadProfile(path, profile, reason)) {
      Fail("save", file, reason);
      return FALSE;
    }
    // A read-only settings file stays unchanged, as on Windows, even though
    // the directory would let us replace it.
    if (profile.exists && access(path.c_str(), W_OK) != 0) {
      Fail("save", file, ErrnoText(errno));
      return FALSE;
    }

    if (key == nullptr) DeleteSection(profile, sectionName);
    else if (value == nullptr) DeleteKey(profile, sectionName, Trim(key));
    else SetValue(profile, sectionName, Trim(key), value);

    std::string bytes = Join(profile.lines);
    if (bytes == profile.bytes) return TRUE;  // nothing changed, nothing to write
    if (locked == DirectoryLock::Missing) {
      // Made only now that there is something to put in it; then lock and read again.
      if (!MakeDirectories(dir, reason)) {
        Fail("save", file, reason);
        return FALSE;
      }
      madeDirectory = true;
      continue;
    }
    RemoveStaleTemporaries(lock, BaseName(path));
    if (!WriteAtomically(path, profile, bytes, reason)) {
      Fail("save", file, reason);
      return FALSE;
    }
    return TRUE;
  }
}

const std::string& LastProfileError() { return lastError; }
const std::string& LastProfileErrorFile() { return lastErrorFile; }
