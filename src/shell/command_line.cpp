/*
 * Turns the program's arguments into Options, writes the arguments for the copies a run starts,
 * and builds the --help text. All three work from the option table, whose rows read, write and
 * describe their own option. ParseOptions first reads the arguments one by one, then checks which
 * options go together, and last joins the leftover words, from which ChooseMode picks the mode.
 * Reading and writing must agree, since a copy parses what CopyCommandLine wrote.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "patterns/catalogue.h"
#include "shell/option_table.h"

// Fills `o` while it reads, so after an error `o` may hold part of the command line and is not to
// be used. Rules about two or more options wait until the loop is over, which makes the order of
// the options irrelevant to them.
std::string ParseOptions(const std::vector<std::string>& args, Options& o,
                         const char* hostWindowVariable) {
  std::vector<std::string> rest;
  BackendSetup& b = o.backend;
  OptionReading reading{o};
  bool others = false;  // an option but those --password-source allows
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // --name=value as well as --name value, as getopt_long takes them; the
    // hosts' single-dash spellings are whole words.
    const bool dashes = arg.rfind("--", 0) == 0;
    // Only the first '=' splits: --ini=a=b gives the value "a=b". Without one, eq is npos and the
    // whole argument is looked up as the name.
    const size_t eq = dashes ? arg.find('=') : std::string::npos;
    const OptionRow* row = FindOption(arg.substr(0, eq));
    // An unknown word without two dashes, such as /s, is no error; it is kept for the mode choice.
    if (!row && !dashes) {
      rest.push_back(arg);
      continue;
    }
    bool hasValue = eq != std::string::npos;
    std::string value = hasValue ? arg.substr(eq + 1) : std::string();
    std::string given = arg;
    if (!row || (hasValue && !row->takesValue)) return "unknown option " + given + " (see --help)";
    // The next argument is taken whatever it looks like, so "--ini --help" makes "--help" the file
    // name. "--ini=" counts as having a value, an empty one, and takes nothing more.
    if (row->takesValue && !hasValue && i + 1 < args.size()) {
      value = args[++i];
      given += " " + value;
    }
    if (!row->withPasswordSource) others = true;
    if (std::string expected = row->read(value, reading); !expected.empty())
      return "option " + given + ": " + expected;
  }
  if (o.selectXscreensaver && !o.setupXscreensaver) return "--select goes with --setup-xscreensaver";
  // Counts raw arguments, so a repeated option or a stray word is refused too: the option alone is
  // 1, with --select 2.
  if (o.setupXscreensaver && args.size() > (o.selectXscreensaver ? 2u : 1u))
    return "--setup-xscreensaver takes no other options or words but --select";
  if (!o.passwordSource.empty() && (others || !rest.empty()))
    return "--password-source takes no other options or words but --ini";
  const bool headless = b.name == "headless";
  if (!headless && (reading.startGiven || b.frames || b.duration || !b.input.empty() || !b.png.empty() ||
                    !b.stateDump.empty() || b.frameStep != 1 || !b.monitors.empty()))
    return "options --start, --frame-step, --frames, --duration, --input, --png, --dump-state "
           "and --monitors need --backend=headless";
  if (!b.monitors.empty() && o.width) return "--monitors gives each monitor's size: not with --size";
  const bool monitorChosen = o.monitor >= 0 || !o.monitorName.empty();
  if (headless && monitorChosen) return "--monitor picks a real monitor: not with --backend=headless";
  if (b.frames && b.duration) return "give --frames or --duration, not both";
  if (!reading.waylandOutput.empty()) {
    // A saver's copy on another output of a Wayland compositor: host mode in
    // an overlay of its own on that output.
    if (reading.backendGiven || reading.root || reading.windowId || o.windowed || o.width || monitorChosen)
      return "--wayland-output is a saver's copy: not with --backend, --root, --window-id, --windowed, "
             "--size or --monitor";
    // Host mode makes TemporaMain run the saver whatever the mode word, with no instance lock and
    // no password.
    o.host = true;
    b.name = "wayland";
    b.waylandOutput = reading.waylandOutput;
  }
  if (reading.root || reading.windowId) {
    if (reading.backendGiven) return "--root and --window-id draw into a host's window: not with --backend";
    if (o.windowed || o.width) return "--root and --window-id take the window's own size: not with --windowed or --size";
    if (monitorChosen) return "--root and --window-id draw where the host says: not with --monitor";
    o.host = true;
    b.name = "host";
    // Given both, as the daemon's preview does, the window named wins.
    uint32_t window = 0;
    // The variable is parsed only when no window id was given, so a malformed one cannot stop a
    // run with --window-id. With --root and no variable, the window stays 0.
    if (reading.windowId) {
      window = *reading.windowId;
    } else if (hostWindowVariable && *hostWindowVariable) {
      if (!ParseWindowId(hostWindowVariable, window))
        return std::string("XSCREENSAVER_WINDOW=") + hostWindowVariable +
               ": expected a window id, hex (0x400008) or decimal (4194305)";
    }
    b.hostWindow = window;
  }
  // Captures the copied options by value, so the function does not depend on `o` living on, and
  // must be made after the loop has read them. The cast replaces just the CopiedOptions part of
  // `copy`; what the backend set in the rest stays.
  b.copyArguments = [run = CopiedOptions(o)](CopyOptions copy) {
    static_cast<CopiedOptions&>(copy) = run;
    return CopyCommandLine(copy);
  };
  o.rest.clear();
  for (size_t i = 0; i < rest.size(); ++i) o.rest += (i ? " " : "") + rest[i];
  return {};
}

// Fields that no row hands over keep their defaults; TemporaMain adds the title and the lock, and
// the dialog's size, afterwards.
BackendOptions BackendOptionsGiven(const Options& options) {
  BackendOptions open;
  for (const OptionRow& row : OptionTable())
    if (row.handOver) row.handOver(options, open);
  return open;
}

std::vector<std::string> CopyCommandLine(const CopyOptions& copy) {
  std::vector<std::string> args;
  auto write = [&](const OptionRow& row) {
    // An empty text from the row means the option is left out. Name and value go as one argument,
    // so a value with spaces needs no quoting.
    if (std::string value = row.write(copy); !value.empty()) args.push_back(row.name + ("=" + value));
  };
  // A null entry marks the place where the options copied unchanged from this run go, in table
  // order. Each name listed must have a row, since the lookup's result is used directly.
  for (const char* name : CopyOptionOrder(copy)) {
    if (name) {
      write(*FindOption(name));
      continue;
    }
    for (const OptionRow& row : OptionTable())
      if (row.copied == Copied::AsThisRun) write(row);
  }
  // A headless layout's monitor runs the saver.
  if (copy.headless) args.push_back("/s");
  return args;
}

std::string FirstParameter(const std::string& line) {
  // The cast keeps bytes above 127 from comparing as negative, so they belong to a word. "  /c
  // now" gives "/c", and a blank line gives an empty word.
  size_t i = 0;
  while (i < line.size() && static_cast<unsigned char>(line[i]) <= 32) ++i;
  size_t j = i;
  while (j < line.size() && static_cast<unsigned char>(line[j]) > 32) ++j;
  return line.substr(i, j - i);
}

// The letter counts anywhere in the first word: "/c" and "-Config" configure, while "/s c" runs
// the saver, as does an empty line.
RunMode ChooseMode(const std::string& line) {
  const std::string word = FirstParameter(line);
  if (word.find('c') != std::string::npos) return RunMode::Configure;
  if (word.find('C') != std::string::npos) return RunMode::Configure;
  return RunMode::Saver;
}

namespace {

// The patterns by number, four to a line.
std::string PatternList() {
  std::string list;
  for (uint8_t n = 1; const char* name = PatternNameForNumber(n); ++n) {
    char cell[32];
    std::snprintf(cell, sizeof cell, "%s%2u %-12s", n % 4 == 1 ? "  " : "", unsigned(n), name);
    list += cell;
    // Looks one number ahead to end a short last line: six patterns give lines of four and two.
    // The padding after the last name is then trimmed.
    if (n % 4 == 0 || !PatternNameForNumber(uint8_t(n + 1))) {
      while (!list.empty() && list.back() == ' ') list.pop_back();
      list += "\n";
    }
  }
  return list;
}

// An option's lines of --help: the left column, then the right one from
// column 26, or two spaces after a longer left one, or beneath it where that
// would leave the line too long.
std::string OptionLines(const OptionRow& row) {
  constexpr size_t Column = 26, Width = 80;
  std::string text = std::string("  ") + row.usage;
  std::istringstream help(row.help ? row.help : "");
  bool beside = true;
  for (std::string line; std::getline(help, line); beside = false) {
    // A left part of 20 characters gets 6 spaces, one of 30 gets 2. The inner minimum keeps the
    // unsigned subtraction from wrapping when the left part is longer than the column.
    if (beside && text.size() + 2 + line.size() <= Width)
      text.append(std::max<size_t>(2, Column - std::min(Column, text.size())), ' ');
    else
      text += "\n" + std::string(Column, ' ');
    text += line;
  }
  return text + "\n";
}

std::string HelpOptions() {
  std::string text = R"(Usage: tempora [OPTIONS] [/s | /c]

  /s, or no word      run the screen saver (a key or mouse move ends it)
  /c                  configure it: password protection and the password
                      (any first word containing c or C configures)

)";
  const std::pair<HelpSection, const char*> sections[] = {
      {HelpSection::Saver, "Options (a value as --name=value or --name value alike):\n"},
      {HelpSection::HostMode,
       "\nHost mode, inside a screen-saver host's window (the X screen-saver daemon,\n"
       "xsecurelock): no window of its own, no input, no password, no instance lock;\n"
       "SIGTERM, SIGINT or SIGHUP end it with 0.\n"},
      {HelpSection::Headless, "\nHeadless runs (--backend=headless), exactly repeatable:\n"},
  };
  for (const auto& [section, heading] : sections) {
    text += heading;
    // A row without a usage text still parses but is not shown in the help.
    for (const OptionRow& row : OptionTable())
      if (row.section == section && row.usage) text += OptionLines(row);
  }
  return text;
}

// These codes must match what TemporaMain returns: for instance 2 when ParseOptions or MakeBackend
// fails, 1 when the backend cannot open.
std::string HelpEnd() {
  return R"(

Exit codes:
  0    ended normally, or by SIGTERM, SIGINT or SIGHUP
  1    could not start or go on: no display, or the display named cannot be
       reached; no window to draw in, or the host's window does not exist or
       was destroyed; the display connection lost; no memory for the palette;
       a --png or --dump-state file that could not be written (none is left
       half written); --setup-xscreensaver could not read the daemon's
       defaults or read or write ~/.xscreensaver (nothing is changed)
  2    bad command line or --input file, or a bad XSCREENSAVER_WINDOW
  203  run-time error
)";
}

}  // namespace

// The list follows the catalogue, but the numbers and the name in its heading are fixed text, to
// be changed by hand with the patterns.
std::string HelpText() {
  return HelpOptions() + "\nPatterns (--pattern=N or NAME; 23 to 255 give FLUCTUATION, as does 10):\n" +
         PatternList() + HelpEnd();
}
