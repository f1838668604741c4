#include "shell/xscreensaver_setup.h"

#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/kernel/whole_file.h"

namespace {

// Both files are a few tens of kilobytes; anything near this is not one of them.
constexpr size_t FileLimit = 4 * 1024 * 1024;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string Strip(const std::string& text) {
  size_t a = 0, b = text.size();
  while (a < b && IsBlank(text[a])) ++a;
  while (b > a && IsBlank(text[b - 1])) --b;
  return text.substr(a, b - a);
}

// One setting as the daemon reads it: physical lines joined where one ends in a
// backslash, then \n, \t, \r and \X unescaped.
struct Resource {
  size_t begin = 0, end = 0;  // its bytes in the file, the last newline included
  std::string key, value;
};

std::vector<Resource> ResourcesOf(const std::string& bytes) {
  std::vector<Resource> out;
  size_t at = 0;
  while (at < bytes.size()) {
    Resource r;
    r.begin = at;
    std::string joined;
    for (;;) {
      const size_t newline = bytes.find('\n', at);
      const size_t stop = newline == std::string::npos ? bytes.size() : newline;
      std::string line = bytes.substr(at, stop - at);
      at = newline == std::string::npos ? bytes.size() : newline + 1;
      const bool more = !line.empty() && line.back() == '\\' && at < bytes.size();
      if (more) line.pop_back();
      joined += line;
      if (!more) break;
    }
    r.end = at;
    std::string text;
    for (size_t i = 0; i < joined.size(); ++i) {
      if (joined[i] != '\\' || i + 1 == joined.size()) {
        text += joined[i];
        continue;
      }
      const char c = joined[++i];
      text += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    }
    text = Strip(text);
    const size_t colon = text.find(':');
    if (text.empty() || text[0] == '#' || text[0] == '!' || text[0] == ';' || colon == std::string::npos)
      continue;
    r.key = Strip(text.substr(0, colon));
    r.value = Strip(text.substr(colon + 1));
    out.push_back(r);
  }
  return out;
}

// The entries of a programs list, one a line; blank lines are none.
std::vector<std::string> EntriesOf(const std::string& value) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at <= value.size()) {
    size_t newline = value.find('\n', at);
    if (newline == std::string::npos) newline = value.size();
    if (std::string entry = Strip(value.substr(at, newline - at)); !entry.empty()) out.push_back(entry);
    at = newline + 1;
  }
  return out;
}

// The program an entry runs, past its "-" (disabled), "VISUAL:" and "Name":
// the first word of the command without its directory.
std::string ProgramOf(const std::string& entry) {
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < entry.size() && IsBlank(entry[i])) ++i;
  };
  skipBlanks();
  if (i < entry.size() && entry[i] == '-') {
    ++i;
    skipBlanks();
  }
  size_t j = i;
  while (j < entry.size() && entry[j] != ':' && entry[j] != '"' && !IsBlank(entry[j])) ++j;
  if (j < entry.size() && entry[j] == ':') {
    i = j + 1;
    skipBlanks();
  }
  if (i < entry.size() && entry[i] == '"') {
    const size_t close = entry.find('"', i + 1);
    i = close == std::string::npos ? entry.size() : close + 1;
    skipBlanks();
  }
  j = i;
  while (j < entry.size() && !IsBlank(entry[j])) ++j;
  std::string word = entry.substr(i, j - i);
  if (word.size() >= 2 && (word.front() == '\'' || word.front() == '"') && word.back() == word.front())
    word = word.substr(1, word.size() - 2);
  const size_t slash = word.rfind('/');
  return slash == std::string::npos ? word : word.substr(slash + 1);
}

// Tempora's place in a list, from 1; 0 when it is not there.
int TemporaIn(const std::vector<std::string>& entries) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (ProgramOf(entries[i]) == "tempora") return int(i) + 1;
  return 0;
}

// A programs setting's bytes with one more entry at the end, laid out as the
// daemon's own lists are: an entry a line, each line but the last continued.
std::string WithEntry(std::string block, const std::string& command) {
  if (!block.empty() && block.back() == '\n') block.pop_back();
  const size_t lastLine = block.rfind('\n') + 1;  // 0 when there is one line
  std::string last = block.substr(lastLine);
  while (!last.empty() && IsBlank(last.back())) last.pop_back();
  const bool endsEntry = last.size() >= 2 && last.compare(last.size() - 2, 2, "\\n") == 0;
  return block + (endsEntry ? "\\" : " \\n\\") + "\n\t\t\t\t" + command + "\t\t\t    \\n\n";
}

// The daemon's programs setting in its app-defaults: the last one, under any of
// the names that reach it.
const Resource* DefaultsProgramsOf(const std::vector<Resource>& resources) {
  const Resource* found = nullptr;
  for (const Resource& r : resources)
    if (r.key == "*programs" || r.key == "XScreenSaver.programs" || r.key == "XScreenSaver*programs" ||
        r.key == "programs")
      found = &r;
  return found;
}

// The user's file keeps one spelling; the daemon matches it in any case, and the
// last one wins.
const Resource* UserProgramsOf(const std::vector<Resource>& resources) {
  const Resource* found = nullptr;
  for (const Resource& r : resources)
    if (strcasecmp(r.key.c_str(), "programs") == 0) found = &r;
  return found;
}

// Sets `key` to `value` in the user's file: its last setting of that key
// (the one the daemon takes) replaced, else one added at the end.
void SetUserResource(std::string& bytes, const std::string& key, const std::string& value) {
  const std::vector<Resource> resources = ResourcesOf(bytes);
  const Resource* found = nullptr;
  for (const Resource& r : resources)
    if (strcasecmp(r.key.c_str(), key.c_str()) == 0) found = &r;
  const std::string line = key + ":" + (key.size() < 7 ? "\t\t" : "\t") + value + "\n";
  if (found) {
    if (Strip(found->value) != value) bytes.replace(found->begin, found->end - found->begin, line);
    return;
  }
  if (!bytes.empty() && bytes.back() != '\n') bytes += '\n';
  bytes += line;
}

XscreensaverSetupResult Failure(const std::string& message) {
  XscreensaverSetupResult result;
  result.message = message;
  return result;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

XscreensaverSetupResult SetUpXscreensaver(const XscreensaverSetup& setup) {
  // A link (dotfiles kept elsewhere) stays a link: its target is what changes.
  std::string path = setup.userFile;
  std::error_code ignored;
  if (std::filesystem::is_symlink(path, ignored)) {
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, ignored);
    if (!target.empty()) path = target.string();
  }

  const RegularFileRead user = ReadRegularFile(path, FileLimit);
  if (!user.missing && !user.cause.empty())
    return Failure(path + ": cannot read it: " + user.cause + "; nothing changed");

  std::string bytes = user.bytes;
  const std::vector<Resource> userResources = ResourcesOf(bytes);
  const Resource* programs = user.missing ? nullptr : UserProgramsOf(userResources);
  const std::vector<std::string> entries = programs ? EntriesOf(programs->value) : std::vector<std::string>{};

  XscreensaverSetupResult result;
  bool edited = false;  // `bytes` differ from the file's
  if (int number = TemporaIn(entries)) {
    result.number = number;
    result.message = "Tempora is already number " + std::to_string(number) + " in the programs list of " + path;
  } else if (!entries.empty()) {
    edited = true;
    bytes.replace(programs->begin, programs->end - programs->begin,
                  WithEntry(bytes.substr(programs->begin, programs->end - programs->begin), setup.command));
    result.number = int(entries.size()) + 1;
    result.message = "Added Tempora to the programs list in " + path + " as number " +
                     std::to_string(result.number) + ": " + setup.command;
  }
  // No list of the user's own: the daemon runs its default list, so that list,
  // in its order, with Tempora after it, keeps every number it had.
  RegularFileRead defaults;
  std::vector<Resource> defaultResources;
  const Resource* list = nullptr;
  std::vector<std::string> defaultEntries;
  if (!result.number && entries.empty()) {
    defaults = ReadRegularFile(setup.defaultsFile, FileLimit);
    if (!defaults.cause.empty())
      return Failure(setup.defaultsFile + ": cannot read the X screen-saver daemon's defaults: " +
                     defaults.cause + (defaults.missing ? " (is xscreensaver installed?)" : "") +
                     "; nothing changed");
    defaultResources = ResourcesOf(defaults.bytes);
    list = DefaultsProgramsOf(defaultResources);
    if (list) defaultEntries = EntriesOf(list->value);
    if (defaultEntries.empty())
      return Failure(setup.defaultsFile + ": the X screen-saver daemon's defaults have no programs list; "
                     "nothing changed");
    if (int number = TemporaIn(defaultEntries)) {
      result.number = number;
      result.message = "Tempora is already number " + std::to_string(number) +
                       " in the programs list of the X screen-saver daemon's defaults (" +
                       setup.defaultsFile + ")";
    }
  }
  if (!result.number) {
    // No list of the user's own, and none with Tempora in the defaults: read above.
    edited = true;
    std::string block = defaults.bytes.substr(list->begin, list->end - list->begin);
    block = WithEntry("programs:" + block.substr(block.find(':') + 1), setup.command);
    result.number = int(defaultEntries.size()) + 1;
    const std::string from = " the X screen-saver daemon's defaults (" + setup.defaultsFile + ")";
    if (user.missing) {
      bytes = "# XScreenSaver Preferences File\n"
              "# Made by tempora --setup-xscreensaver from the X screen-saver daemon's\n"
              "# defaults, " + setup.defaultsFile + ": their programs list with Tempora\n"
              "# added. Every other setting stays the default until xscreensaver-settings\n"
              "# saves this file.\n\n" +
              block;
      result.message = "Made " + path + " from" + from + ", with Tempora in its programs list as number " +
                       std::to_string(result.number) + ": " + setup.command;
    } else {
      if (programs) {
        bytes.replace(programs->begin, programs->end - programs->begin, block);
      } else {
        if (!bytes.empty() && bytes.back() != '\n') bytes += '\n';
        bytes += "\n" + block;
      }
      result.message = "Added Tempora to " + path + " as number " + std::to_string(result.number) +
                       ", after the programs list of" + from + ": " + setup.command;
    }
  }

  if (setup.select) {
    // The daemon's one saver: the entry the list's number names, counted from 0.
    const std::string before = bytes;
    if (user.missing && bytes.empty())
      bytes = "# XScreenSaver Preferences File\n"
              "# Made by tempora --setup-xscreensaver --select: Tempora the one saver\n"
              "# of the daemon's default programs list. Every other setting stays the\n"
              "# default until xscreensaver-settings saves this file.\n\n";
    SetUserResource(bytes, "mode", "one");
    SetUserResource(bytes, "selected", std::to_string(result.number - 1));
    const std::string one = "mode: one, selected: " + std::to_string(result.number - 1) + " (number " +
                            std::to_string(result.number) + ")";
    if (bytes != before) {
      edited = true;
      result.message += (result.message.back() == '.' ? "\n" : ".\n") + std::string("Made it the daemon's one saver: ") +
                        one + ".";
    } else {
      result.message += ". It is already the daemon's one saver: " + one;
    }
  }
  if (!edited) {
    result.ok = true;
    result.message += ": nothing changed.";
    return result;
  }

  // The old file goes to the backup first, with its own mode: without a backup nothing changes.
  const mode_t mode = user.missing ? 0 : mode_t(user.info.st_mode & 07777);
  auto keepMode = [&](int fd) { [[maybe_unused]] const int moded = fchmod(fd, mode); };
  std::string error;
  if (!user.missing) {
    result.backup = path + ".before-tempora";
    if (!ReplaceFile(result.backup, user.bytes, keepMode, error))
      return Failure(result.backup + ": cannot write the backup in " + DirectoryOf(path) + ": " + error +
                     "; nothing changed");
  }
  if (!ReplaceFile(path, bytes, user.missing ? std::function<void(int)>(GivePlainMode) : keepMode, error))
    return Failure(path + ": cannot write it in " + DirectoryOf(path) + ": " + error + "; nothing changed");
  result.ok = true;
  result.changed = true;
  if (!result.backup.empty()) result.message += "\nThe file as it was is kept in " + result.backup + ".";
  return result;
}

std::string TemporaHackCommand(const std::string& self, const std::string& hackDir) {
  std::error_code failed;
  const auto hack = std::filesystem::canonical(hackDir + "/tempora", failed);
  if (!failed && hack == std::filesystem::canonical(self, failed) && !failed) return "tempora --root";
  // The daemon runs the line with sh: a path with anything else in it is quoted.
  if (self.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._+-") ==
      std::string::npos)
    return self + " --root";
  std::string quoted = "'";
  for (char c : self) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "' --root";
}

std::string XscreensaverUserFile() {
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.xscreensaver";
  if (const passwd* p = getpwuid(getuid()); p && p->pw_dir && *p->pw_dir)
    return std::string(p->pw_dir) + "/.xscreensaver";
  return "";
}

int RunXscreensaverSetup(bool select) {
  const std::string userFile = XscreensaverUserFile();
  if (userFile.empty()) {
    std::fputs("tempora: cannot find ~/.xscreensaver: HOME is not set and the password file gives no home\n",
               stderr);
    return 1;
  }
  std::error_code failed;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
  XscreensaverSetup setup;
  setup.userFile = userFile;
  setup.defaultsFile = XscreensaverDefaultsFile;
  setup.select = select;
  setup.command = failed ? "tempora --root" : TemporaHackCommand(self.string(), XscreensaverHackDir);
  const XscreensaverSetupResult result = SetUpXscreensaver(setup);
  if (!result.ok) {
    std::fprintf(stderr, "tempora: %s\n", result.message.c_str());
    return 1;
  }
  if (select)
    std::printf("%s\nThe daemon runs it when the screen is idle; show it now: xscreensaver-command -select %d\n",
                result.message.c_str(), result.number);
  else
    std::printf("%s\nChoose it in xscreensaver-settings (or run tempora --setup-xscreensaver --select to make "
                "it the only one), or show it now: xscreensaver-command -select %d\n",
                result.message.c_str(), result.number);
  return 0;
}
