// tempora-gnome-idle: starts the saver when GNOME's idle monitor says the
// session has been idle long enough. GNOME has no other way to start a saver
// of its own, and its autostart can run this for the whole session.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gnome_idle/idle_watcher.h"

namespace {

const char* HelpText = R"(Usage: tempora-gnome-idle [--minutes=N | --seconds=N] [-- TEMPORA-OPTION...]
Starts the Tempora screen saver (tempora /s) when GNOME's idle monitor has
seen no input for N minutes, and again each time the session has been idle
that long once more. Meant for the desktop's autostart: it ends with the
session.
  --minutes=N   idle minutes before the saver starts (default 5)
  --seconds=N   the same in seconds
  --help, --version
Options after -- are given to tempora before /s (e.g. -- --fps=15).
The saver is the tempora beside this program, else tempora on the PATH.

Exit codes:
  0    the session ended
  1    no session bus, or no GNOME idle monitor on it (not a GNOME session),
       or no tempora to start
  2    bad command line
)";

struct Options {
  uint64_t intervalMs = 5 * 60 * 1000;
  bool intervalGiven = false;
  bool help = false, version = false;
  std::vector<std::string> saverOptions;
};

// A whole number from 1 to `most`; false for anything else.
bool ParseCount(const std::string& text, unsigned long long most, unsigned long long& value) {
  if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::strtoull(text.c_str(), nullptr, 10);
  return value >= 1 && value <= most;
}

// "" or what is wrong with the command line.
std::string ParseOptions(const std::vector<std::string>& args, Options& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      options.saverOptions.assign(args.begin() + long(i) + 1, args.end());
      break;
    }
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    if (arg == "--version") {
      options.version = true;
      continue;
    }
    const bool minutes = arg.rfind("--minutes=", 0) == 0, seconds = arg.rfind("--seconds=", 0) == 0;
    if (!minutes && !seconds) return "unknown option " + arg;
    if (options.intervalGiven) return "give --minutes or --seconds once";
    const std::string value = arg.substr(arg.find('=') + 1);
    // A day at most: no session idle longer than that still waits for its saver.
    const unsigned long long most = minutes ? 24 * 60 : 24 * 60 * 60;
    unsigned long long count = 0;
    if (!ParseCount(value, most, count))
      return std::string(minutes ? "--minutes" : "--seconds") + " takes a whole number from 1 to " +
             std::to_string(most) + ", not \"" + value + "\"";
    options.intervalMs = count * (minutes ? 60000 : 1000);
    options.intervalGiven = true;
  }
  return "";
}

// The tempora installed beside this program, else the one on the PATH.
std::string SaverProgram() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string path(self, size_t(n));
    path = path.substr(0, path.rfind('/') + 1) + "tempora";
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "tempora";
}

bool OnPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return true;
  char* found = g_find_program_in_path(program.c_str());
  g_free(found);
  return found != nullptr;
}

// Each line of the message names the program.
int Fail(const std::string& message, int code) {
  size_t at = 0;
  while (at <= message.size()) {
    const size_t end = std::min(message.find('\n', at), message.size());
    std::fprintf(stderr, "tempora-gnome-idle: %s\n", message.substr(at, end - at).c_str());
    at = end + 1;
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (std::string error = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options); !error.empty())
    return Fail(error + "\ntempora-gnome-idle --help lists the options", 2);
  if (options.help) {
    std::fputs(HelpText, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("tempora-gnome-idle %s\n", TEMPORA_VERSION);
    return 0;
  }
  std::vector<std::string> saver = {SaverProgram()};
  if (!OnPath(saver[0])) return Fail("cannot find tempora beside this program or on the PATH", 1);
  saver.insert(saver.end(), options.saverOptions.begin(), options.saverOptions.end());
  saver.push_back("/s");

  IdleWatcher watcher(options.intervalMs, saver);
  if (std::string error = watcher.Connect(); !error.empty()) return Fail(error, 1);
  watcher.Run();
  return 0;
}
