// The settings file: any bytes are read without harm, and a write changes
// what it was asked to and nothing else. A value written reads back (without
// its surrounding blanks), and every byte outside the one line it changed is
// kept in order; a write refused leaves the file as it was. Changes made one
// after another to one parsed text give what each made to the text parsed
// afresh would.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kernel/profile.h"
#include "platform/kernel/profile_text.h"

namespace {

std::string Directory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/tempora-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  static std::string made = pattern;
  std::atexit([] { std::filesystem::remove_all(made); });
  return pattern;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string TrimBlanks(std::string s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

// 0, 1: set; 2: remove the key; 3: remove the section.
void Change(ProfileText& text, int operation, const std::string& section, const std::string& key,
            const std::string& value) {
  if (operation == 3) text.RemoveSection(section);
  else if (operation == 2) text.RemoveKey(section, key);
  else text.Set(section, key, value);
}

// Every operation after the first, on the text parsed once and on a text
// parsed again after each change: the same bytes, the same value found.
void CheckChangesInMemory(const std::string& old, int first, const std::string& section,
                          const std::string& key, const std::string& value) {
  const std::string name = TrimBlanks(section), keyName = TrimBlanks(key);
  if (ProfileText::Unstorable(name, keyName.c_str(), value.c_str()) != nullptr) return;
  ProfileText once(old);
  std::string afresh = old;
  for (int i = 0; i < 4; ++i) {
    const int operation = (first + i) % 4;
    Change(once, operation, name, keyName, value);
    ProfileText parsed(afresh);
    Change(parsed, operation, name, keyName, value);
    afresh = parsed.Bytes();
    Check(once.Bytes() == afresh, "a change to a text changed before differs from one afresh");
    Check(once.Find(name, keyName) == ProfileText(afresh).Find(name, keyName),
          "a text changed before finds another value than one afresh");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = Directory() + "/CONTROL.INI";
  FuzzedDataProvider in(data, size);
  const int operation = in.ConsumeIntegralInRange(0, 3);  // 0, 1: set; 2: remove key; 3: section
  // Names and values pass as C strings, so they end at a zero byte.
  const std::string section = in.ConsumeRandomLengthString(40).c_str();
  const std::string key = in.ConsumeRandomLengthString(40).c_str();
  const std::string value = in.ConsumeRandomLengthString(80).c_str();
  const std::string old = in.ConsumeRemainingBytesAsString();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << old;
  }

  char buffer[1024];
  GetPrivateProfileString(section.c_str(), key.c_str(), "", buffer, sizeof buffer, file);
  GetPrivateProfileString(section.c_str(), nullptr, "", buffer, sizeof buffer, file);
  GetPrivateProfileString(nullptr, nullptr, "", buffer, 7, file);
  GetPrivateProfileInt(section.c_str(), key.c_str(), 5, file);

  const char* keyArg = operation == 3 ? nullptr : key.c_str();
  const char* valueArg = operation >= 2 ? nullptr : value.c_str();
  CheckChangesInMemory(old, operation, section, key, value);

  const BOOL written = WritePrivateProfileString(section.c_str(), keyArg, valueArg, file);
  const std::string now = Slurp(file);
  if (!written) {
    Check(now == old, "a refused write changed the file");
    return 0;
  }
  const char* absent = "\x01(absent)";
  int length = GetPrivateProfileString(section.c_str(), key.c_str(), absent, buffer,
                                       sizeof buffer, file);
  const std::string read(buffer, size_t(length));
  if (operation < 2) {
    Check(read == TrimBlanks(value), "the value written does not read back");
    // Outside the common start and end, only part of one line may differ.
    size_t prefix = 0;
    while (prefix < old.size() && prefix < now.size() && old[prefix] == now[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < old.size() - prefix && suffix < now.size() - prefix &&
           old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
      ++suffix;
    const std::string replaced = old.substr(prefix, old.size() - prefix - suffix);
    Check(replaced.find_first_of("\r\n") == std::string::npos,
          "a write changed more than the line of its key");
  } else {
    Check(read == absent, "a removed key still reads");
  }
  return 0;
}
