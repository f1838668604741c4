/*
 * Describes the command line as one constant table of option rows and offers the lookups over it.
 * A row's read function gets the typed value, stores what it understood in the OptionReading and
 * returns an empty string, or returns the text of what it expected. In the other direction, write
 * turns a field of CopyOptions into the value for a copy's command line, and handOver moves parsed
 * options into BackendOptions. FindOption leads from a typed word to its row, while
 * CopyOptionOrder names the rows that a kind of copy is given and their order.
 */
#include "shell/option_table.h"

#include <algorithm>
#include <cstdio>

#include "patterns/catalogue.h"
#include "platform/backend/monitors.h"

namespace {

using Reading = OptionReading;
using Copy = CopyOptions;
using std::string;

// The empty string is the mark of success for every read function, so a text saying what was
// expected must never be empty, or the refusal would pass for a value taken.
string Taken() { return {}; }

// A copy's number, written when this run was given one.
string Given(int value) { return value ? std::to_string(value) : string(); }

// An option without a value: it is given or not.
template <bool Options::*Field>
string Switch(const string&, Reading& r) {
  // The flag is only ever set here, never cleared, so giving the switch twice is the same as
  // giving it once.
  r.options.*Field = true;
  return Taken();
}

// A whole number from low to high.
template <typename Field>
string Number(const string& v, int64_t low, int64_t high, Field& field, const char* expected) {
  // ParseInt can store a number before it finds it out of range, so it fills a local first. With
  // --depth=40, n becomes 40, the check against 32 fails and the field keeps the value it had.
  int64_t n;
  if (!ParseInt(v, n, low, high)) return expected;
  // The cast checks nothing, so low and high must lie within what the type of the field can hold.
  field = Field(n);
  return Taken();
}

// A file the run reads or leaves.
template <std::string BackendSetup::*Field>
string ReadFile(const string& v, Reading& r) {
  // Only an empty path is refused. The file is not opened here, so a path that cannot be used
  // still passes this step.
  if (v.empty()) return "expected a file";
  r.options.backend.*Field = v;
  return Taken();
}
template <std::string CopyOptions::*Field>
string WriteFile(const Copy& c) {
  // A copy without such a file has an empty field, which is at the same time the sign that no
  // value is given.
  return c.*Field;
}

constexpr const char* PatternExpected =
    "expected a pattern number, 1 to 22 (23 to 255 give FLUCTUATION), or a name such as SILK (see --help)";

// In the order of --help, a section after another.
const OptionRow Table[] = {
    {.name = "--backend",
     .takesValue = true,
     .read = [](const string& v, Reading& r) {
       if (!BackendNamed(v)) return "expected " + BackendNames();
       r.options.backend.name = v;
       // Once the name is stored, it no longer shows whether it was typed or was there by default;
       // this flag keeps the difference.
       r.backendGiven = true;
       return Taken();
     },
     .usage = "--backend=sdl|wayland|headless",
     .help = "where it draws: wayland, an overlay on every output\n"
             "of a compositor with the layer shell (sway, KDE), is\n"
             "the default there; else sdl",
     .copied = Copied::PerCopy,
     .write = [](const Copy&) { return string("headless"); }},
    {.name = "--windowed",
     .read = Switch<&Options::windowed>,
     .usage = "--windowed",
     .help = "a window instead of the whole screen",
     .handOver = [](const Options& o, BackendOptions& open) { open.fullscreen = !o.windowed; }},
    {.name = "--size",
     .takesValue = true,
     .read = [](const string& v, Reading& r) {
       // A lambda without a stated return type must return one type throughout, so the literal is
       // wrapped in string to agree with Taken().
       if (!ParseSize(v, r.options.width, r.options.height)) return string("expected WxH, such as 1024x768");
       return Taken();
     },
     .usage = "--size=WxH",
     .help = "the window's or offscreen display's size",
     .copied = Copied::PerCopy,
     .write = [](const Copy& c) { return std::to_string(c.width) + "x" + std::to_string(c.height); },
     .handOver = [](const Options& o, BackendOptions& open) {
       open.width = o.width;
       open.height = o.height;
     }},
    {.name = "--depth",
     .takesValue = true,
     .read = [](const string& v, Reading& r) {
       return Number(v, 1, 32, r.options.depth, "expected bits per pixel, 1 to 32");
     },
     .usage = "--depth=N",
     .help = "the colour depth the saver sees (8: 256 colours)",
     .copied = Copied::AsThisRun,
     .write = [](const Copy& c) { return Given(c.depth); },
     .handOver = [](const Options& o, BackendOptions& open) { open.depth = o.depth; }},
    {.name = "--ini",
     .takesValue = true,
     .read = [](const string& v, Reading& r) {
       if (v.empty()) return string("expected the settings file's path");
       r.options.ini = v;
       return Taken();
     },
     .withPasswordSource = true,
     .usage = "--ini=PATH",
     .help = "the settings file\n"
             "(default $XDG_CONFIG_HOME/tempora/CONTROL.INI)"},
    {.name = "--pattern",
     .takesValue = true,
     .read = [](const string& v, Reading& r) {
       // A number is tried first and a name second. Text that ParseInt refuses, be it SILK or the
       // out-of-range 300, goes on to the name lookup, where 0 means that no pattern was found.
       // The range 1 to 255 fits the uint8_t field and leaves 0 free, which Given writes as no
       // value.
       int64_t n;
       if (ParseInt(v, n, 1, 255))
         r.options.pattern = uint8_t(n);
       else if (uint8_t p = PatternNumberForName(v.c_str()))
         r.options.pattern = p;
       else
         return string(PatternExpected);
       return Taken();
     },
     .usage = "--pattern=N|NAME",
     .help = "the first pattern, such as 4 or SPIRALS (the list\n"
             "below); later ones are chosen at random",
     .copied = Copied::AsThisRun,
     .write = [](const Copy& c) { return Given(c.pattern); }},
    {.name = "--scale",
     .takesValue = true,
     .read = [](const string& v, Reading& r) {
       // auto is kept as 0, which no typed number can produce because the range starts at 1. The
       // local n has no value until ParseInt succeeds, so only the last branch may use it.
       int64_t n;
       if (v == "auto")
         r.options.scale = 0;
       else if (!ParseInt(v, n, 1, 64))
         return string("expected auto or a whole number of pixels, 1 to 64");
       else
         r.options.scale = int(n);
       return Taken();
     },
     .usage = "--scale=auto|N",
     .help = "each pixel of the saver shown as an NxN block, on a\n"
             "screen 1/N the size; auto (the default): GDK_SCALE,\n"
             "QT_SCALE_FACTOR or the X resource Xft.dpi / 96,\n"
             "rounded down, else 1",
     .copied = Copied::PerCopy,
     .write = [](const Copy& c) { return std::to_string(c.scale); },
     .handOver = [](const Options& o, BackendOptions& open) { open.scale = o.scale; }},
    {.name = "--fps",
     .takesValue = true,
     .read = [](const string& v, Reading& r) {
       int64_t n;
       // The order of the tests matters: n is compared only after ParseInt has filled it. A value
       // such as 20 passes the range and is then refused by the three comparisons.
       if (!ParseInt(v, n, 1, 60) || (n != 15 && n != 30 && n != 60))
         return string("expected 15, 30 or 60 presentations a second");
       r.options.fps = int(n);
       return Taken();
     },
     .usage = "--fps=15|30|60",
     .help = "pictures shown a second (default 30); the clock\n"
             "runs 60 steps a second whatever it is: 60 moves\n"
             "the hand most smoothly, 15 costs least",
     .copied = Copied::AsThisRun,
     .write = [](const Copy& c) { return Given(c.fps); },
     .handOver = [](const Options& o, BackendOptions& open) { open.presentationsPerSecond = o.fps; }},
    {.name = "--monitor",
     .takesValue = true,
     .read = [](const string& v, Reading& r) {
       // A number and a name go to separate fields. The two forms cannot be confused, since
       // IsOutputName wants a letter first: 16 is past the number range, is no name either, and
       // ends in the message.
       int64_t n;
       if (ParseInt(v, n, 0, 15))
         r.options.monitor = int(n);
       else if (IsOutputName(v))
         r.options.monitorName = v;
       else
         return string("expected a monitor number, 0 to 15, or a Wayland output's name such as DP-1");
       return Taken();
     },
     .usage = "--monitor=N|NAME",
     .help = "only monitor N (0 the first, as xrandr --listmonitors\n"
             "numbers them), or on Wayland the output NAME (such\n"
             "as DP-1): the saver covers it alone, --windowed\n"
             "opens there; without it the saver covers every\n"
             "monitor, a clock on each",
     .handOver = [](const Options& o, BackendOptions& open) {
       // Both fields are handed over as they stand; choosing between number and name is left to
       // the backend.
       open.monitor = o.monitor;
       open.monitorName = o.monitorName;
     }},
    // No host passes these: they ask for the help, never for the saver.
    {.name = "--help",
     .aliases = "-h -help --h",
     .read = Switch<&Options::help>,
     .usage = "--help (also -h, -help, --h), --version",
     .help = ""},
    {.name = "--version", .read = Switch<&Options::version>},
    {.name = "--password-source",
     .takesValue = true,
     .read = [](const string& v, Reading& r) {
       // RunPasswordSourceSetting takes everything but login to mean classic, so a misspelt word
       // has to be stopped here, before it could be written as the wrong source.
       if (v != "login" && v != "classic") return string("expected login or classic");
       r.options.passwordSource = v;
       return Taken();
     },
     .withPasswordSource = true,
     .usage = "--password-source=login|classic",
     .help = "which password the protected saver asks for: login,\n"
             "your login password, checked by PAM (service\n"
             "tempora, /etc/pam.d/tempora); classic, the saver's\n"
             "own (set in /c). Written as PasswordSource in the\n"
             "settings file (with --ini, that file), and nothing else"},
    {.name = "--setup-xscreensaver",
     .read = Switch<&Options::setupXscreensaver>,
     .usage = "--setup-xscreensaver",
     .help = "add Tempora (tempora --root) to the programs list in\n"
             "~/.xscreensaver, the X screen-saver daemon's file, once;\n"
             "without that file, make it from the daemon's defaults\n"
             "(/etc/X11/app-defaults/XScreenSaver); a file it changes\n"
             "is kept as ~/.xscreensaver.before-tempora"},
    {.name = "--select",
     .read = Switch<&Options::selectXscreensaver>,
     .usage = "--setup-xscreensaver --select",
     .help = "the same, and make Tempora the daemon's one saver\n"
             "(mode: one, Tempora's entry selected), so that idle\n"
             "starts it rather than a random program"},

    // The hosts' own spellings: xsecurelock passes -root, the daemon's preview
    // --window-id ID (or -window-id ID).
    {.name = "--root",
     .aliases = "-root",
     .read = [](const string&, Reading& r) {
       // Noted beside the options, not in them, because --window-id wins over --root and the two
       // may come in either order; the choice can be made only when all words are read.
       r.root = true;
       return Taken();
     },
     .section = HelpSection::HostMode,
     .usage = "--root, -root",
     .help = "draw into the window in XSCREENSAVER_WINDOW (hex or\n"
             "decimal), else into the root window"},
    {.name = "--window-id",
     .aliases = "-window-id",
     .takesValue = true,
     .read = [](const string& v, Reading& r) {
       uint32_t id;
       if (!ParseWindowId(v, id)) return string("expected a window id, hex (0x400008) or decimal (4194305)");
       // ParseWindowId refuses 0, so an id held here is never 0, and an empty optional means that
       // the option was not given.
       r.windowId = id;
       return Taken();
     },
     .section = HelpSection::HostMode,
     .usage = "--window-id=ID, --window-id ID, -window-id ID",
     .help = "draw into that window (a preview pane); wins over --root",
     .copied = Copied::PerCopy,
     .write = [](const Copy& c) {
       char window[32];
       // The 0x in front is what tells ParseWindowId to read hex: 4194312 is written as 0x400008.
       // Even 16 digits with the prefix and the closing zero need just 19 of the 32 characters.
       std::snprintf(window, sizeof window, "0x%lx", c.window);
       return string(window);
     }},
    // A saver's copy on another output of a Wayland compositor.
    {.name = "--wayland-output",
     .takesValue = true,
     .read = [](const string& v, Reading& r) {
       // Unlike --monitor, this does not ask IsOutputName, so an output whose name begins with a
       // digit can still be given to a copy.
       if (v.empty()) return string("expected the name of a Wayland output, such as DP-1");
       r.waylandOutput = v;
       return Taken();
     },
     .section = HelpSection::None,
     .copied = Copied::PerCopy,
     .write = [](const Copy& c) { return c.output; }},

    {.name = "--start",
     .takesValue = true,
     .read = [](const string& v, Reading& r) {
       DateOfDay d;
       TimeOfDay t;
       // ParseStart fills d and t together or not at all, so a refused text leaves the earlier
       // start date and time in place.
       if (!ParseStart(v, d, t))
         return string("expected a real date and time YYYY-MM-DDTHH:MM:SS.hh, years 1980 to 2099");
       r.options.backend.startDate = d;
       r.options.backend.startTime = t;
       r.startGiven = true;
       return Taken();
     },
     .section = HelpSection::Headless,
     .usage = "--start=YYYY-MM-DDTHH:MM:SS.hh",
     .help = "the scripted local time at start-up: a real\n"
             "date of 1980 to 2099, two digits of hundredths",
     .copied = Copied::PerCopy,
     .write = [](const Copy& c) { return WriteStart(c.startDate, c.startTime); }},
    {.name = "--frame-step",
     .takesValue = true,
     .read = [](const string& v, Reading& r) {
       // The upper bound of 360000 hundredths is 3600 seconds, so one frame may stand for an hour
       // at most.
       return Number(v, 0, 360000, r.options.backend.frameStep,
                     "expected hundredths of a second, 0 to 360000");
     },
     .section = HelpSection::Headless,
     .usage = "--frame-step=N",
     .help = "hundredths of a second per frame (default 1)",
     .copied = Copied::PerCopy,
     .write = [](const Copy& c) { return std::to_string(c.frameStep); }},
    {.name = "--frames",
     .takesValue = true,
     .read = [](const string& v, Reading& r) {
       // The bound is 1099511627776. The 1 must be widened before the shift, because a 32-bit int
       // cannot be shifted by 40 places.
       return Number(v, 0, int64_t(1) << 40, r.options.backend.frames, "expected a number of frames");
     },
     .section = HelpSection::Headless,
     .usage = "--frames=N | --duration=SECONDS",
     .help = "how long the run lasts",
     .copied = Copied::PerCopy,
     .write = [](const Copy& c) { return std::to_string(c.frames); }},
    {.name = "--duration",
     .takesValue = true,
     .read = [](const string& v, Reading& r) {
       double seconds = 0;
       char tail;
       // The %c catches whatever follows the number: 10 gives one conversion and is taken, 10s
       // gives two and is refused, and text without a number gives none. Writing !(seconds >= 0)
       // instead of seconds < 0 also refuses NaN, for which every such comparison is false, and
       // the upper bound refuses infinity.
       if (std::sscanf(v.c_str(), "%lf%c", &seconds, &tail) != 1 || !(seconds >= 0) || seconds > 1e9)
         return string("expected a number of seconds");
       r.options.backend.duration = seconds;
       return Taken();
     },
     .section = HelpSection::Headless},
    {.name = "--input", .takesValue = true, .read = ReadFile<&BackendSetup::input>,
     .section = HelpSection::Headless,
     .usage = "--input=FILE",
     .help = "scripted input (a regular file of at most 1 MiB),\n"
             "one event a line: FRAME EVENT ARGS, with\n"
             "EVENT one of move X Y, click X Y, down|up left|right|middle,\n"
             "key|keydown|keyup NAME (SDL key names), text STRING, close,\n"
             "resize W H (the display takes a new size), hide and\n"
             "show (from then on nothing shown is seen, or it is again)"},
    {.name = "--png", .takesValue = true, .read = ReadFile<&BackendSetup::png>,
     .section = HelpSection::Headless,
     .usage = "--png=FILE",
     .help = "the screen at the end",
     .copied = Copied::PerCopy,
     .write = WriteFile<&CopyOptions::png>},
    {.name = "--dump-state", .takesValue = true, .read = ReadFile<&BackendSetup::stateDump>,
     .section = HelpSection::Headless,
     .usage = "--dump-state=FILE",
     .help = "the state at the end, as JSON",
     .copied = Copied::PerCopy,
     .write = WriteFile<&CopyOptions::stateDump>},
    {.name = "--monitors",
     .takesValue = true,
     .read = [](const string& v, Reading& r) {
       if (v.empty()) return string("expected WxH+X+Y,... such as 1280x720+0+0,1280x720+1280+0");
       return ParseMonitorLayout(v, r.options.backend.monitors);
     },
     .section = HelpSection::Headless,
     .usage = "--monitors=WxH+X+Y,...",
     .help = "a screen of several monitors, the first the primary:\n"
             "each runs its own clock, the PNG is the whole screen,\n"
             "the state dump lists each monitor's run"},
};

// A saver's copy draws into a window, or a Wayland output's overlay; a
// headless layout's runs one monitor offscreen. nullptr: the options a copy
// is given as this run was.
constexpr const char* WindowCopy[] = {"--window-id", nullptr, "--scale"};
// For an output DP-1 this gives --wayland-output first, then in place of nullptr the rows marked
// AsThisRun, which are --depth, --pattern and --fps, and --scale last.
constexpr const char* OutputCopy[] = {"--wayland-output", nullptr, "--scale"};
// Each name listed needs a row with a write function, since that field is nullptr by default. The
// length of the run goes to a copy as --frames; --duration has no write and so cannot stand here.
constexpr const char* HeadlessCopy[] = {"--backend", "--size", "--start", "--frame-step", "--frames",
                                        "--scale",   "--png",  "--dump-state", nullptr};

// Compares the word with each whole alias between spaces, so -he does not match -help. The aliases
// must be parted by exactly one space: a doubled one would make an empty alias that an empty word
// matches.
bool IsAlias(const OptionRow& row, const string& word) {
  const string aliases = row.aliases ? row.aliases : "";
  for (size_t at = 0; at < aliases.size();) {
    // After the last alias find returns npos, which min turns into the length. For "-h -help --h"
    // the pieces run from 0 to 2, 3 to 8 and 9 to 12; then at becomes 13 and the loop ends.
    const size_t end = std::min(aliases.find(' ', at), aliases.size());
    if (aliases.compare(at, end - at, word) == 0) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace

// The span refers to the constant table itself, so it stays valid for the whole run and nobody has
// to free it.
std::span<const OptionRow> OptionTable() { return Table; }

// The word must come without its value, because --fps=30 equals no name. The first matching row
// wins, so a spelling used again further down would never be reached.
const OptionRow* FindOption(const string& word) {
  for (const OptionRow& row : Table)
    if (word == row.name || IsAlias(row, word)) return &row;
  return nullptr;
}

std::span<const char* const> CopyOptionOrder(const CopyOptions& copy) {
  // Tested before the output name, so a headless copy gets the headless order even if its output
  // is set.
  if (copy.headless) return HeadlessCopy;
  if (!copy.output.empty()) return OutputCopy;
  return WindowCopy;
}
