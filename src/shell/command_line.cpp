#include "shell/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "patterns/catalogue.h"
#include "platform/backend/monitors.h"

namespace {

bool ParseInt(const std::string& text, int64_t& value, int64_t low, int64_t high) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && p == end && value >= low && value <= high;
}

// An output's name as compositors give them (DP-1, HDMI-A-1, eDP-1,
// HEADLESS-2): a letter first, so that a number is always a monitor's number.
bool IsOutputName(const std::string& text) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (text.empty() || text.size() > 64 || !letter(text[0])) return false;
  return std::all_of(text.begin(), text.end(), [&](char c) {
    return letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
  });
}

bool ParseSize(const std::string& text, int& w, int& h) {
  const size_t x = text.find_first_of("xX");
  int64_t a, b;
  if (x == std::string::npos || !ParseInt(text.substr(0, x), a, 1, 16384) ||
      !ParseInt(text.substr(x + 1), b, 1, 16384))
    return false;
  w = int(a);
  h = int(b);
  return true;
}

bool IsLeapYear(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(unsigned y, unsigned m) {
  static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

// The years of the classic system's clock.
constexpr unsigned FirstStartYear = 1980, LastStartYear = 2099;

constexpr const char* PatternExpected =
    "expected a pattern number, 1 to 22 (23 to 255 give FLUCTUATION), or a name such as SILK (see --help)";

// Exactly YYYY-MM-DDTHH:MM:SS.hh, every field its full count of digits, and a
// date and time that exist.
bool ParseStart(const std::string& text, DateOfDay& date, TimeOfDay& time) {
  static const char form[] = "dddd-dd-ddTdd:dd:dd.dd";
  if (text.size() != sizeof form - 1) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (form[i] == 'd' ? !digit : text[i] != form[i]) return false;
  }
  auto field = [&](size_t at, size_t length) {
    unsigned value = 0;
    for (size_t i = at; i < at + length; ++i) value = value * 10 + unsigned(text[i] - '0');
    return value;
  };
  const unsigned y = field(0, 4), mo = field(5, 2), d = field(8, 2);
  const unsigned h = field(11, 2), mi = field(14, 2), s = field(17, 2), hs = field(20, 2);
  if (y < FirstStartYear || y > LastStartYear || mo < 1 || mo > 12 || d < 1 ||
      d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59)
    return false;
  date = {uint16_t(y), uint16_t(mo), uint16_t(d), 0};
  time = {uint16_t(h), uint16_t(mi), uint16_t(s), uint16_t(hs)};
  return true;
}

// As ParseStart reads it.
std::string WriteStart(const DateOfDay& d, const TimeOfDay& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%02u", d.year, d.month, d.day, t.hour,
                t.minute, t.second, t.hundredths);
  return text;
}

// The options that take a value, in either spelling.
bool TakesValue(const std::string& name) {
  static const char* const valued[] = {"--backend", "--size",      "--depth",      "--ini",    "--pattern",
                                       "--scale",   "--fps",       "--monitor",    "--monitors",
                                       "--start",   "--frame-step", "--frames",    "--duration",
                                       "--input",   "--png",       "--dump-state", "--wayland-output",
                                       "--password-source"};
  return std::find(std::begin(valued), std::end(valued), name) != std::end(valued);
}

}  // namespace

bool ParseWindowId(const std::string& text, uint32_t& id) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* begin = text.data() + (hex ? 2 : 0);
  const char* end = text.data() + text.size();
  uint64_t value = 0;
  auto [p, ec] = std::from_chars(begin, end, value, hex ? 16 : 10);
  if (ec != std::errc() || p != end || begin == end || value == 0 || value > 0xFFFFFFFFu)
    return false;
  id = uint32_t(value);
  return true;
}

std::string ParseOptions(const std::vector<std::string>& args, Options& o,
                         const char* hostWindowVariable) {
  std::vector<std::string> rest;
  BackendSetup& b = o.backend;
  bool root = false, backendGiven = false, startGiven = false;
  bool others = false;  // an option but --password-source and --ini
  std::optional<uint32_t> windowId;
  std::string waylandOutput;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The hosts' own spellings: xsecurelock passes -root, the daemon's preview
    // --window-id ID (or -window-id ID).
    if (arg == "-root" || arg == "--root") {
      root = true;
      others = true;
      continue;
    }
    if (arg == "-window-id" || arg == "--window-id" || arg.rfind("--window-id=", 0) == 0) {
      std::string value, given = arg;
      if (arg.size() > 11 && arg[11] == '=') {
        value = arg.substr(12);
      } else if (i + 1 < args.size()) {
        value = args[++i];
        given += " " + value;
      }
      uint32_t id;
      if (!ParseWindowId(value, id))
        return "option " + given + ": expected a window id, hex (0x400008) or decimal (4194305)";
      windowId = id;
      others = true;
      continue;
    }
    // No host passes these: they ask for the help, never for the saver.
    if (arg == "-h" || arg == "-help" || arg == "--h") {
      o.help = true;
      others = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0) {
      rest.push_back(arg);
      continue;
    }
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    bool hasValue = eq != std::string::npos;
    std::string value = hasValue ? arg.substr(eq + 1) : std::string();
    // --name value as well as --name=value, as getopt_long takes them.
    std::string given = arg;
    if (!hasValue && TakesValue(name) && i + 1 < args.size()) {
      value = args[++i];
      hasValue = true;
      given += " " + value;
    }
    if (name != "--password-source" && name != "--ini") others = true;
    auto bad = [&](const char* why) { return "option " + given + ": " + why; };
    auto needValue = [&]() { return hasValue && !value.empty(); };
    int64_t n;
    if (name == "--help" && !hasValue) {
      o.help = true;
    } else if (name == "--version" && !hasValue) {
      o.version = true;
    } else if (name == "--setup-xscreensaver" && !hasValue) {
      o.setupXscreensaver = true;
    } else if (name == "--select" && !hasValue) {
      o.selectXscreensaver = true;
    } else if (name == "--password-source") {
      if (value != "login" && value != "classic") return bad("expected login or classic");
      o.passwordSource = value;
    } else if (name == "--windowed" && !hasValue) {
      o.windowed = true;
    } else if (name == "--backend") {
      if (!BackendNamed(value))
        return bad(("expected " + BackendNames()).c_str());
      b.name = value;
      backendGiven = true;
    } else if (name == "--size") {
      if (!needValue() || !ParseSize(value, o.width, o.height)) return bad("expected WxH, such as 1024x768");
    } else if (name == "--depth") {
      if (!needValue() || !ParseInt(value, n, 1, 32)) return bad("expected bits per pixel, 1 to 32");
      o.depth = int(n);
    } else if (name == "--ini") {
      if (!needValue()) return bad("expected the settings file's path");
      o.ini = value;
    } else if (name == "--pattern") {
      if (needValue() && ParseInt(value, n, 1, 255))
        o.pattern = uint8_t(n);
      else if (uint8_t p = needValue() ? PatternNumberForName(value.c_str()) : 0)
        o.pattern = p;
      else
        return bad(PatternExpected);
    } else if (name == "--scale") {
      if (value == "auto")
        o.scale = 0;
      else if (!needValue() || !ParseInt(value, n, 1, 64))
        return bad("expected auto or a whole number of pixels, 1 to 64");
      else
        o.scale = int(n);
    } else if (name == "--fps") {
      if (!needValue() || !ParseInt(value, n, 1, 60) || (n != 15 && n != 30 && n != 60))
        return bad("expected 15, 30 or 60 presentations a second");
      o.fps = int(n);
    } else if (name == "--monitor") {
      if (needValue() && ParseInt(value, n, 0, 15))
        o.monitor = int(n);
      else if (IsOutputName(value))
        o.monitorName = value;
      else
        return bad("expected a monitor number, 0 to 15, or a Wayland output's name such as DP-1");
    } else if (name == "--wayland-output") {
      if (!needValue()) return bad("expected the name of a Wayland output, such as DP-1");
      waylandOutput = value;
    } else if (name == "--monitors") {
      if (!needValue()) return bad("expected WxH+X+Y,... such as 1280x720+0+0,1280x720+1280+0");
      if (std::string why = ParseMonitorLayout(value, b.monitors); !why.empty()) return bad(why.c_str());
    } else if (name == "--start") {
      DateOfDay d;
      TimeOfDay t;
      if (!needValue() || !ParseStart(value, d, t))
        return bad("expected a real date and time YYYY-MM-DDTHH:MM:SS.hh, years 1980 to 2099");
      b.startDate = d;
      b.startTime = t;
      startGiven = true;
    } else if (name == "--frame-step") {
      if (!needValue() || !ParseInt(value, n, 0, 360000)) return bad("expected hundredths of a second, 0 to 360000");
      b.frameStep = int(n);
    } else if (name == "--frames") {
      if (!needValue() || !ParseInt(value, n, 0, int64_t(1) << 40)) return bad("expected a number of frames");
      b.frames = n;
    } else if (name == "--duration") {
      double seconds = 0;
      char tail;
      if (!needValue() || std::sscanf(value.c_str(), "%lf%c", &seconds, &tail) != 1 || !(seconds >= 0) ||
          seconds > 1e9)
        return bad("expected a number of seconds");
      b.duration = seconds;
    } else if (name == "--input") {
      if (!needValue()) return bad("expected a file");
      b.input = value;
    } else if (name == "--png") {
      if (!needValue()) return bad("expected a file");
      b.png = value;
    } else if (name == "--dump-state") {
      if (!needValue()) return bad("expected a file");
      b.stateDump = value;
    } else {
      return "unknown option " + given + " (see --help)";
    }
  }
  if (o.selectXscreensaver && !o.setupXscreensaver) return "--select goes with --setup-xscreensaver";
  if (o.setupXscreensaver && args.size() > (o.selectXscreensaver ? 2u : 1u))
    return "--setup-xscreensaver takes no other options or words but --select";
  if (!o.passwordSource.empty() && (others || !rest.empty()))
    return "--password-source takes no other options or words but --ini";
  const bool headless = b.name == "headless";
  if (!headless && (startGiven || b.frames || b.duration || !b.input.empty() || !b.png.empty() ||
                    !b.stateDump.empty() || b.frameStep != 1 || !b.monitors.empty()))
    return "options --start, --frame-step, --frames, --duration, --input, --png, --dump-state "
           "and --monitors need --backend=headless";
  if (!b.monitors.empty() && o.width) return "--monitors gives each monitor's size: not with --size";
  const bool monitorChosen = o.monitor >= 0 || !o.monitorName.empty();
  if (headless && monitorChosen) return "--monitor picks a real monitor: not with --backend=headless";
  if (b.frames && b.duration) return "give --frames or --duration, not both";
  if (!waylandOutput.empty()) {
    // A saver's copy on another output of a Wayland compositor: host mode in
    // an overlay of its own on that output.
    if (backendGiven || root || windowId || o.windowed || o.width || monitorChosen)
      return "--wayland-output is a saver's copy: not with --backend, --root, --window-id, --windowed, "
             "--size or --monitor";
    o.host = true;
    b.name = "wayland";
    b.waylandOutput = waylandOutput;
  }
  if (root || windowId) {
    if (backendGiven) return "--root and --window-id draw into a host's window: not with --backend";
    if (o.windowed || o.width) return "--root and --window-id take the window's own size: not with --windowed or --size";
    if (monitorChosen) return "--root and --window-id draw where the host says: not with --monitor";
    o.host = true;
    b.name = "host";
    // Given both, as the daemon's preview does, the window named wins.
    uint32_t window = 0;
    if (windowId) {
      window = *windowId;
    } else if (hostWindowVariable && *hostWindowVariable) {
      if (!ParseWindowId(hostWindowVariable, window))
        return std::string("XSCREENSAVER_WINDOW=") + hostWindowVariable +
               ": expected a window id, hex (0x400008) or decimal (4194305)";
    }
    b.hostWindow = window;
  }
  // Copies run with this run's depth, first pattern and presentation rate.
  b.copyArguments = [depth = o.depth, pattern = o.pattern, fps = o.fps](CopyOptions copy) {
    copy.depth = depth;
    copy.pattern = pattern;
    copy.fps = fps;
    return CopyCommandLine(copy);
  };
  o.rest.clear();
  for (size_t i = 0; i < rest.size(); ++i) o.rest += (i ? " " : "") + rest[i];
  return {};
}

std::vector<std::string> CopyCommandLine(const CopyOptions& copy) {
  std::vector<std::string> args;
  auto runOwnOptions = [&] {
    if (copy.depth) args.push_back("--depth=" + std::to_string(copy.depth));
    if (copy.pattern) args.push_back("--pattern=" + std::to_string(copy.pattern));
    if (copy.fps) args.push_back("--fps=" + std::to_string(copy.fps));
  };
  if (!copy.headless && !copy.output.empty()) {
    args.push_back("--wayland-output=" + copy.output);
    runOwnOptions();
    args.push_back("--scale=" + std::to_string(copy.scale));
    return args;
  }
  if (!copy.headless) {
    char window[32];
    std::snprintf(window, sizeof window, "--window-id=0x%lx", copy.window);
    args.push_back(window);
    runOwnOptions();
    args.push_back("--scale=" + std::to_string(copy.scale));
    return args;
  }
  args = {"--backend=headless",
          "--size=" + std::to_string(copy.width) + "x" + std::to_string(copy.height),
          "--start=" + WriteStart(copy.startDate, copy.startTime),
          "--frame-step=" + std::to_string(copy.frameStep),
          "--frames=" + std::to_string(copy.frames),
          "--scale=" + std::to_string(copy.scale)};
  if (!copy.png.empty()) args.push_back("--png=" + copy.png);
  if (!copy.stateDump.empty()) args.push_back("--dump-state=" + copy.stateDump);
  runOwnOptions();
  args.push_back("/s");
  return args;
}

std::string FirstParameter(const std::string& line) {
  size_t i = 0;
  while (i < line.size() && static_cast<unsigned char>(line[i]) <= 32) ++i;
  size_t j = i;
  while (j < line.size() && static_cast<unsigned char>(line[j]) > 32) ++j;
  return line.substr(i, j - i);
}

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
    if (n % 4 == 0 || !PatternNameForNumber(uint8_t(n + 1))) {
      while (!list.empty() && list.back() == ' ') list.pop_back();
      list += "\n";
    }
  }
  return list;
}

std::string HelpOptions() {
  return R"(Usage: tempora [OPTIONS] [/s | /c]

  /s, or no word      run the screen saver (a key or mouse move ends it)
  /c                  configure it: password protection and the password
                      (any first word containing c or C configures)

Options (a value as --name=value or --name value alike):
  --backend=sdl|wayland|headless
                          where it draws: wayland, an overlay on every output
                          of a compositor with the layer shell (sway, KDE), is
                          the default there; else sdl
  --windowed              a window instead of the whole screen
  --size=WxH              the window's or offscreen display's size
  --depth=N               the colour depth the saver sees (8: 256 colours)
  --ini=PATH              the settings file
                          (default $XDG_CONFIG_HOME/tempora/CONTROL.INI)
  --pattern=N|NAME        the first pattern, such as 4 or SPIRALS (the list
                          below); later ones are chosen at random
  --scale=auto|N          each pixel of the saver shown as an NxN block, on a
                          screen 1/N the size; auto (the default): GDK_SCALE,
                          QT_SCALE_FACTOR or the X resource Xft.dpi / 96,
                          rounded down, else 1
  --fps=15|30|60          pictures shown a second (default 30); the clock
                          runs 60 steps a second whatever it is: 60 moves
                          the hand most smoothly, 15 costs least
  --monitor=N|NAME        only monitor N (0 the first, as xrandr --listmonitors
                          numbers them), or on Wayland the output NAME (such
                          as DP-1): the saver covers it alone, --windowed
                          opens there; without it the saver covers every
                          monitor, a clock on each
  --help (also -h, -help, --h), --version
  --password-source=login|classic
                          which password the protected saver asks for: login,
                          your login password, checked by PAM (service
                          tempora, /etc/pam.d/tempora); classic, the saver's
                          own (set in /c). Written as PasswordSource in the
                          settings file (with --ini, that file), and nothing else
  --setup-xscreensaver    add Tempora (tempora --root) to the programs list in
                          ~/.xscreensaver, the X screen-saver daemon's file, once;
                          without that file, make it from the daemon's defaults
                          (/etc/X11/app-defaults/XScreenSaver); a file it changes
                          is kept as ~/.xscreensaver.before-tempora
  --setup-xscreensaver --select
                          the same, and make Tempora the daemon's one saver
                          (mode: one, Tempora's entry selected), so that idle
                          starts it rather than a random program

Host mode, inside a screen-saver host's window (the X screen-saver daemon,
xsecurelock): no window of its own, no input, no password, no instance lock;
SIGTERM, SIGINT or SIGHUP end it with 0.
  --root, -root           draw into the window in XSCREENSAVER_WINDOW (hex or
                          decimal), else into the root window
  --window-id=ID, --window-id ID, -window-id ID
                          draw into that window (a preview pane); wins over --root

Headless runs (--backend=headless), exactly repeatable:
  --start=YYYY-MM-DDTHH:MM:SS.hh  the scripted local time at start-up: a real
                          date of 1980 to 2099, two digits of hundredths
  --frame-step=N          hundredths of a second per frame (default 1)
  --frames=N | --duration=SECONDS  how long the run lasts
  --input=FILE            scripted input (a regular file of at most 1 MiB),
                          one event a line: FRAME EVENT ARGS, with
                          EVENT one of move X Y, click X Y, down|up left|right|middle,
                          key|keydown|keyup NAME (SDL key names), text STRING, close,
                          resize W H (the display takes a new size)
  --png=FILE              the screen at the end
  --dump-state=FILE       the state at the end, as JSON
  --monitors=WxH+X+Y,...  a screen of several monitors, the first the primary:
                          each runs its own clock, the PNG is the whole screen,
                          the state dump lists each monitor's run
)";
}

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

std::string HelpText() {
  return HelpOptions() + "\nPatterns (--pattern=N or NAME; 23 to 255 give FLUCTUATION, as does 10):\n" +
         PatternList() + HelpEnd();
}
