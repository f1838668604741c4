#pragma once
// The settings-file (profile) functions: a Windows settings file of
// [section] headers and key=value lines, read and written as Windows does.
//
// Every write goes straight to disk through a new file renamed over the old
// one, so nothing is cached and a failed write leaves the old file as it was.
// Names of sections and keys are compared without regard to case (ASCII
// letters); values are bytes of the Windows character set, kept as they are.
// The text is a ProfileText (profile_text.h); a write changes the file through
// UpdateFile (file_update.h).
#include <cstddef>
#include <string>

#include "platform/kernel/profile_text.h"
#include "platform/windef.h"

// Files larger than this are refused: defaults are answered and writes fail.
constexpr size_t MaxProfileFileSize = 1024 * 1024;

// The leading decimal digits of the value, saturated at the largest UINT.
// The default only when the key is absent; a value that does not begin with a
// digit (empty, "abc", "-1") answers 0, as Windows 3.1 does for such values.
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* file);

// Copies the value, without surrounding blanks, or the default when the key is
// absent, into buffer: at most size - 1 characters and a terminating zero.
// Answers the number of characters copied.
// A null key copies the key names of the section, a null section the section
// names, each followed by a zero and the list by one more.
int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                            char* buffer, int size, const char* file);

// Sets key=value in section, creating the file, the section and the key as
// needed and keeping every other line of the file byte for byte. A null value
// removes the key, a null key the whole section. All three null asks for a
// flush, which there is nothing to do for. FALSE when the file could not be
// written; LastProfileError() then says why.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file);

struct ProfileRead {
  ProfileText Text;     // empty when the file is missing or could not be read
  std::string Failure;  // why a file that is there could not be read, as LastProfileError says it
};
// Reads the settings file once, for several reads that must agree (and cost
// one read of the file between them). A missing file is no failure: it holds no settings.
ProfileRead ReadProfile(const char* file);
inline ProfileRead ReadProfile(const std::string& file) { return ReadProfile(file.c_str()); }

// The two reads from a file read once. They set no LastProfileError: the
// read's failure is in ProfileRead.
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const ProfileText& text);
int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                            char* buffer, int size, const ProfileText& text);

inline UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                                 const std::string& file) {
  return GetPrivateProfileInt(section, key, defaultValue, file.c_str());
}
inline int GetPrivateProfileString(const char* section, const char* key,
                                   const char* defaultValue, char* buffer, int size,
                                   const std::string& file) {
  return GetPrivateProfileString(section, key, defaultValue, buffer, size, file.c_str());
}
inline BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                                      const std::string& file) {
  return WritePrivateProfileString(section, key, value, file.c_str());
}

// Why the last profile call failed, naming the file ("Cannot save the settings
// file /x/CONTROL.INI: No space left on device."); empty when it did not fail.
// A missing file is not a failure: it just holds no settings.
const std::string& LastProfileError();
// The file the last failure was about; empty when there was none.
const std::string& LastProfileErrorFile();
