/*
 * Reads and writes settings files by loading the whole text, working on it as a ProfileText and,
 * for a write, handing the changed bytes to UpdateFile. The reads that take a file name load it
 * and pass the text to the overloads that take a ProfileText, which do the lookup and leave the
 * error state alone. That state is two strings shared by all callers; the file-based reads and the
 * write begin by clearing it, so a failure must be fetched before the next such call.
 */
#include "platform/kernel/profile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/kernel/file_update.h"
#include "platform/kernel/whole_file.h"

namespace {

std::string lastError;
std::string lastErrorFile;

void ClearError() {
  lastError.clear();
  lastErrorFile.clear();
}

std::string Failure(const char* verb, const std::string& file, const std::string& reason) {
  return std::string("Cannot ") + verb + " the settings file " + file + ": " + reason + ".";
}

void Fail(const char* verb, const std::string& file, const std::string& reason) {
  lastError = Failure(verb, file, reason);
  lastErrorFile = file;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Reading never fails the caller: an unreadable file holds no settings, and
// LastProfileError says why.
ProfileText Load(const char* file) {
  ProfileRead read = ReadProfile(file);
  if (!read.Failure.empty()) {
    lastError = std::move(read.Failure);
    lastErrorFile = file != nullptr ? file : "(none)";
  }
  return std::move(read.Text);
}

// Needs a size of at least 1, which the callers check: for 0, size - 1 would turn into a huge
// length. "hello" into 4 bytes copies "hel" and a zero, and answers 3.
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
  // Names "ab" and "c" make a list of 5 bytes and need 6 with the closing zero; a buffer of 5 gets
  // "ab" with its zero, then the two final zeros, and the answer is 3.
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

}  // namespace

ProfileRead ReadProfile(const char* file) {
  ProfileRead read;
  if (file == nullptr) {
    read.Failure = Failure("read", "(none)", "no file was named");
    return read;
  }
  // A missing file is an empty profile; anything that is not a regular file
  // of sensible size is refused rather than read.
  RegularFileRead bytes = ReadRegularFile(file, MaxProfileFileSize);
  if (bytes.missing) return read;
  if (!bytes.cause.empty()) read.Failure = Failure("read", file, bytes.cause);
  else read.Text = ProfileText(bytes.bytes);
  return read;
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const ProfileText& text) {
  // A negative default comes back wrapped to unsigned: -1 as the largest UINT.
  if (section == nullptr || key == nullptr) return UINT(defaultValue);
  const auto value = text.Find(Trim(section), Trim(key));
  if (!value) return UINT(defaultValue);
  // Saturating, so that a huge number still reads as non-zero.
  unsigned long long number = 0;
  for (char c : *value) {
    if (c < '0' || c > '9') break;
    // number is at most UINT_MAX before the multiplication, so the wider type cannot overflow;
    // "12ab" stops at the letter and gives 12.
    number = std::min<unsigned long long>(number * 10 + unsigned(c - '0'), UINT_MAX);
  }
  return UINT(number);
}

int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                            char* buffer, int size, const ProfileText& text) {
  if (buffer == nullptr || size <= 0) return 0;
  // The section is tested before the key, so two nulls list the sections.
  if (section == nullptr) return CopyList(text.SectionNames(), buffer, size);
  if (key == nullptr) return CopyList(text.KeyNames(Trim(section)), buffer, size);
  if (const auto value = text.Find(Trim(section), Trim(key))) return CopyOut(*value, buffer, size);
  return CopyOut(defaultValue != nullptr ? defaultValue : "", buffer, size);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* file) {
  ClearError();
  // Without both names there is nothing to look up, so the file is left unread and no failure is
  // recorded.
  if (section == nullptr || key == nullptr) return UINT(defaultValue);
  return GetPrivateProfileInt(section, key, defaultValue, Load(file));
}

int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                            char* buffer, int size, const char* file) {
  ClearError();
  if (buffer == nullptr || size <= 0) return 0;
  // The text Load returns is a temporary that lives until this call is done, long enough for the
  // views into it to be copied out.
  return GetPrivateProfileString(section, key, defaultValue, buffer, size, Load(file));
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
  const std::string_view sectionName = Trim(section);
  // Checked before the file is touched: a name or value that would read back as something else
  // must not be written.
  if (const char* why = ProfileText::Unstorable(sectionName, key, value)) {
    Fail("save", file, why);
    return FALSE;
  }
  std::string reason;
  const bool changed = UpdateFile(
      file, MaxProfileFileSize,
      [&](const std::string& old) {
        // Starts afresh from the given contents on every call, because UpdateFile asks again after
        // it has had to make the directory. Removing from a missing file yields empty bytes, so
        // nothing is created.
        ProfileText text(old);
        if (key == nullptr) text.RemoveSection(sectionName);
        else if (value == nullptr) text.RemoveKey(sectionName, Trim(key));
        else text.Set(sectionName, Trim(key), value);
        return text.Bytes();
      },
      reason);
  if (!changed) {
    Fail("save", file, reason);
    return FALSE;
  }
  return TRUE;
}

const std::string& LastProfileError() { return lastError; }
const std::string& LastProfileErrorFile() { return lastErrorFile; }
