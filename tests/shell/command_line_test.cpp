/*
 * Checks how command line words become an Options record and a run mode, and how the words for
 * starting a copy of the program are built. ParseOptions takes the options out of the words, fills
 * the record and returns an empty string, or else a message quoting the mistake. What is left over
 * goes to rest, where ChooseMode looks at the first word to pick Configure or Saver.
 * CopyCommandLine works the other way, from CopyOptions to words, and the last tests parse such
 * words back to compare them with what was put in. The tests share no state.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "support/pattern_names.h"

namespace {

// Only the first word counts, and a c anywhere in it, in either case, means Configure. So
// /screensaver configures, while /s /c runs the saver because its first word has no c; an empty
// line runs the saver too.
TEST(ModeChoice, FirstWordContainingCConfigures) {
  struct Case {
    const char* line;
    RunMode mode;
  } cases[] = {
      {"/c", RunMode::Configure},       {"/C", RunMode::Configure},
      {"-c", RunMode::Configure},       {"c", RunMode::Configure},
      {"/c:1234", RunMode::Configure},  {"/config", RunMode::Configure},
      {"/screensaver", RunMode::Configure}, {"  \t/c", RunMode::Configure},
      {"/s", RunMode::Saver},           {"/S", RunMode::Saver},
      {"/a", RunMode::Saver},           {"", RunMode::Saver},
      {"/s /c", RunMode::Saver},        {"   ", RunMode::Saver},
      {"/p 1234", RunMode::Saver},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseMode(c.line), c.mode) << '"' << c.line << '"';
  // The leading codes 1 and 32 are skipped and code 31 ends the word, so the /c behind it is never
  // seen.
  EXPECT_EQ(FirstParameter("\x01\x20/s\x1f/c"), "/s") << "codes of 32 or less end the word";
}

// Options may stand before, between or after the mode words. ParseOptions removes them and leaves
// the remaining words in rest in their order, so --windowed /s /c is judged by /s.
TEST(Options, PortOptionsComeOutBeforeTheModeWord) {
  struct Case {
    std::vector<std::string> args;
    RunMode mode;
  } cases[] = {
      {{"--windowed", "/c"}, RunMode::Configure},
      {{"/c", "--windowed"}, RunMode::Configure},
      {{"--size=800x600", "/s", "--pattern=4"}, RunMode::Saver},
      {{"--windowed", "/s", "/c"}, RunMode::Saver},
      {{"--backend=headless"}, RunMode::Saver},
  };
  for (const Case& c : cases) {
    Options o;
    ASSERT_EQ(ParseOptions(c.args, o), "");
    EXPECT_EQ(ChooseMode(o.rest), c.mode) << o.rest;
  }
  Options o;
  // Pattern names may be typed in either case: spirals here and SPIRALS in the last test both give
  // number 4.
  ASSERT_EQ(ParseOptions({"--size=800x600", "--pattern=spirals", "--depth=8", "--ini=/tmp/x.ini"}, o), "");
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_EQ(o.pattern, 4);
  EXPECT_EQ(o.depth, 8);
  EXPECT_EQ(o.ini, "/tmp/x.ini");
}

TEST(Options, HeadlessRunOptions) {
  Options o;
  ASSERT_EQ(ParseOptions({"--backend=headless", "--start=2026-12-22T23:59:58.50", "--frame-step=3",
                          "--frames=42", "--input=in.txt", "--png=a.png", "--dump-state=a.json"},
                         o),
            "");
  EXPECT_EQ(o.backend.startDate.year, 2026);
  EXPECT_EQ(o.backend.startTime.hour, 23);
  EXPECT_EQ(o.backend.startTime.second, 58);
  EXPECT_EQ(o.backend.startTime.hundredths, 50);
  EXPECT_EQ(o.backend.frameStep, 3);
  EXPECT_EQ(*o.backend.frames, 42);
  EXPECT_EQ(o.backend.png, "a.png");
}

TEST(Options, MistakesNameTheOption) {
  struct Case {
    std::vector<std::string> args;
    const char* named;
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--size=800"}, "--size=800"},
      {{"--size=0x600"}, "--size=0x600"},
      {{"--depth=abc"}, "--depth=abc"},
      {{"--pattern=NOSUCH"}, "--pattern=NOSUCH"},
      {{"--pattern=0"}, "--pattern=0"},
      {{"--backend=x11"}, "--backend=x11"},
      {{"--backend=headless", "--start=2026-13-01T00:00:00.00"}, "--start"},
      {{"--backend=headless", "--frames=-1"}, "--frames=-1"},
      {{"--windowed=yes"}, "--windowed=yes"},
      {{"--png=a.png"}, "--png"},  // headless only
  };
  for (const Case& c : cases) {
    Options o;
    const std::string error = ParseOptions(c.args, o);
    // An accepted mistake fails here too: its empty message cannot contain the option.
    EXPECT_NE(error.find(c.named), std::string::npos) << "error: " << error;
  }
}

// Every option with a value, as --name=value and as --name value: the same
// run either way, and a mistake quoted as it was typed.
TEST(Options, ValuesTakeEitherSpelling) {
  // read turns the field that an option fills into text, so that numbers, names and the width and
  // height of --size can share one table.
  struct Case {
    const char* name;
    const char* value;
    std::function<std::string(const Options&)> read;
    const char* expected;
  } cases[] = {
      {"--backend", "headless", [](const Options& o) { return o.backend.name; }, "headless"},
      {"--size", "1024x768",
       [](const Options& o) { return std::to_string(o.width) + "x" + std::to_string(o.height); }, "1024x768"},
      {"--depth", "8", [](const Options& o) { return std::to_string(o.depth); }, "8"},
      {"--ini", "/tmp/x.ini", [](const Options& o) { return o.ini; }, "/tmp/x.ini"},
      {"--pattern", "spirals", [](const Options& o) { return std::to_string(o.pattern); }, "4"},
      {"--pattern", "23", [](const Options& o) { return std::to_string(o.pattern); }, "23"},
      {"--scale", "2", [](const Options& o) { return std::to_string(o.scale); }, "2"},
      {"--fps", "60", [](const Options& o) { return std::to_string(o.fps); }, "60"},
      {"--monitor", "1", [](const Options& o) { return std::to_string(o.monitor); }, "1"},
      {"--monitor", "DP-1", [](const Options& o) { return o.monitorName; }, "DP-1"},
      {"--wayland-output", "DP-2", [](const Options& o) { return o.backend.waylandOutput; }, "DP-2"},
  };
  for (const Case& c : cases) {
    for (bool joined : {true, false}) {
      std::vector<std::string> args;
      if (joined)
        args = {std::string(c.name) + "=" + c.value};
      else
        args = {c.name, c.value};
      // A mode word follows at once, so a parser that took one word too many or too few in the
      // two-word spelling would leave the wrong text in rest.
      args.push_back("/c");
      Options o;
      ASSERT_EQ(ParseOptions(args, o), "") << args[0];
      EXPECT_EQ(c.read(o), c.expected) << args[0];
      // The value is taken, and the mode word after it stays the mode word.
      EXPECT_EQ(o.rest, "/c") << args[0];
    }
  }
  // The headless run's own, in one run each way.
  const std::vector<std::pair<std::string, std::string>> headless = {
      {"--backend", "headless"}, {"--start", "2026-12-22T23:59:58.50"}, {"--frame-step", "3"},
      {"--frames", "42"},        {"--input", "in.txt"},                {"--png", "a.png"},
      {"--dump-state", "a.json"}, {"--monitors", "640x480+0+0,640x480+640+0"}};
  // These options belong to the headless backend, so they are parsed together with it. Written
  // apart, the eight pairs become sixteen words, and the empty rest shows that each value went to
  // its name.
  for (bool joined : {true, false}) {
    std::vector<std::string> args;
    for (const auto& [name, value] : headless) {
      if (joined) {
        args.push_back(name + "=" + value);
      } else {
        args.push_back(name);
        args.push_back(value);
      }
    }
    Options o;
    ASSERT_EQ(ParseOptions(args, o), "") << (joined ? "joined" : "apart");
    EXPECT_EQ(o.backend.startTime.second, 58);
    EXPECT_EQ(o.backend.frameStep, 3);
    EXPECT_EQ(*o.backend.frames, 42);
    EXPECT_EQ(o.backend.input, "in.txt");
    EXPECT_EQ(o.backend.png, "a.png");
    EXPECT_EQ(o.backend.stateDump, "a.json");
    EXPECT_EQ(o.backend.monitors.size(), 2u);
    EXPECT_EQ(o.rest, "");
  }
  Options duration;
  ASSERT_EQ(ParseOptions({"--backend", "headless", "--duration", "1.5"}, duration), "");
  EXPECT_EQ(*duration.backend.duration, 1.5);
  // A word that is no option's value stays a word: the switches take none.
  Options windowed;
  ASSERT_EQ(ParseOptions({"--windowed", "/c"}, windowed), "");
  EXPECT_TRUE(windowed.windowed);
  EXPECT_EQ(windowed.rest, "/c");
  // Mistakes quote what was typed, in its own spelling.
  const std::pair<std::vector<std::string>, std::string> mistakes[] = {
      {{"--fps", "61"}, "option --fps 61: expected 15, 30 or 60 presentations a second"},
      {{"--fps=61"}, "option --fps=61: expected 15, 30 or 60 presentations a second"},
      {{"--fps"}, "option --fps: expected 15, 30 or 60 presentations a second"},
      {{"--depth", "abc"}, "option --depth abc: expected bits per pixel, 1 to 32"},
      {{"--size", "800"}, "option --size 800: expected WxH, such as 1024x768"},
      {{"--pattern", "0"},
       "option --pattern 0: expected a pattern number, 1 to 22 (23 to 255 give FLUCTUATION), or a name "
       "such as SILK (see --help)"},
      {{"--pattern", "NOSUCH"},
       "option --pattern NOSUCH: expected a pattern number, 1 to 22 (23 to 255 give FLUCTUATION), or a "
       "name such as SILK (see --help)"},
  };
  // Here the whole message is compared. A value given apart is quoted after a space, a joined one
  // after the equals sign, and a missing one leaves the name alone.
  for (const auto& [args, message] : mistakes) {
    Options o;
    EXPECT_EQ(ParseOptions(args, o), message);
  }
}

// The help names every pattern with its number, and what the numbers beyond give.
TEST(Options, HelpListsThePatternsByNumber) {
  const std::string help = HelpText();
  for (const PatternName& p : PatternNames) {
    // Two digits, a space, the name and the closing zero must fit: names up to 28 characters do,
    // and snprintf would cut a longer one.
    char entry[32];
    std::snprintf(entry, sizeof entry, "%2d %s", p.number, p.name);
    EXPECT_NE(help.find(entry), std::string::npos) << entry << " missing from:\n" << help;
  }
  EXPECT_NE(help.find("23 to 255 give FLUCTUATION"), std::string::npos) << help;
  EXPECT_NE(help.find("--name=value or --name value"), std::string::npos) << help;
}

TEST(Options, PresentationsASecond) {
  for (int rate : {15, 30, 60}) {
    Options o;
    ASSERT_EQ(ParseOptions({"--fps=" + std::to_string(rate)}, o), "");
    EXPECT_EQ(o.fps, rate);
  }
  Options defaults;
  ASSERT_EQ(ParseOptions({"/s"}, defaults), "");
  EXPECT_EQ(defaults.fps, 0) << "the backend's default, 30";
  // Only rates that divide the clock's 60 steps a second.
  for (const char* bad : {"--fps=20", "--fps=0", "--fps=120", "--fps=", "--fps", "--fps=thirty"}) {
    Options o;
    // The accepted rates are just the three in the message: 20 is refused although 60 / 20 is a
    // whole 3. The argument is quoted as typed, down to --fps= and a bare --fps.
    EXPECT_EQ(ParseOptions({bad}, o), std::string("option ") + bad + ": expected 15, 30 or 60 presentations a second");
  }
}

TEST(Options, ScaleAndMonitors) {
  Options o;
  ASSERT_EQ(ParseOptions({"--scale=3", "--monitor=1", "--windowed"}, o), "");
  EXPECT_EQ(o.scale, 3);
  EXPECT_EQ(o.monitor, 1);
  Options defaults;
  ASSERT_EQ(ParseOptions({"/s"}, defaults), "");
  EXPECT_EQ(defaults.scale, 0) << "auto";
  EXPECT_EQ(defaults.monitor, -1) << "every monitor";
  Options layout;
  ASSERT_EQ(ParseOptions({"--backend=headless", "--scale=auto", "--monitors=640x480+0+0,640x480+640+0"}, layout), "");
  // The text gives size then position, the record position then size: 640x480+640+0 becomes x 640,
  // y 0, 640 by 480. The last field is true for the first monitor of the list alone.
  EXPECT_EQ(layout.backend.monitors,
            (std::vector<MonitorRect>{{0, 0, 640, 480, true}, {640, 0, 640, 480, false}}));
  // A Wayland output by its name; a number is always a monitor's number.
  Options named;
  ASSERT_EQ(ParseOptions({"--monitor=HDMI-A-1"}, named), "");
  EXPECT_EQ(named.monitorName, "HDMI-A-1");
  EXPECT_EQ(named.monitor, -1);
  Options host;
  ASSERT_EQ(ParseOptions({"--window-id=0x400008", "--scale=2"}, host), "");
  EXPECT_EQ(host.scale, 2);

  // Each message is matched by a piece of it. The table covers values out of range (16 is one
  // above the last monitor), words that are neither a number nor a usable name (1DP begins with a
  // digit, DP 1 holds a space), and options that exclude each other, such as --monitor with a
  // headless run or with --root.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--scale=0"}, "option --scale=0: expected auto or a whole number of pixels, 1 to 64"},
      {{"--scale=1.5"}, "option --scale=1.5: expected auto or a whole number"},
      {{"--scale="}, "option --scale=: expected auto"},
      {{"--monitor=-1"}, "option --monitor=-1: expected a monitor number, 0 to 15, or a Wayland output's name"},
      {{"--monitor=16"}, "option --monitor=16: expected a monitor number, 0 to 15"},
      {{"--monitor=DP 1"}, "option --monitor=DP 1: expected a monitor number"},
      {{"--monitor=1DP"}, "option --monitor=1DP: expected a monitor number"},
      {{"--backend=headless", "--monitor=DP-1"}, "--monitor picks a real monitor"},
      {{"--wayland-output=DP-2", "--monitor=DP-1"}, "not with --backend, --root"},
      {{"--monitors=640x480+0+0"}, "need --backend=headless"},
      {{"--backend=headless", "--monitors=640x480"},
       "option --monitors=640x480: monitor \"640x480\": expected WxH+X+Y"},
      {{"--backend=headless", "--monitors=64x64+0+0", "--size=64x64"}, "not with --size"},
      {{"--backend=headless", "--monitor=1"}, "--monitor picks a real monitor"},
      {{"--root", "--monitor=1"}, "not with --monitor"},
  };
  for (const Case& c : cases) {
    Options bad;
    const std::string error = ParseOptions(c.args, bad);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.args[0] << ": " << error;
  }
}

// Window ids may be hexadecimal, with 0x or 0X, or decimal: 27262979 is 0x1a00003. A window named
// by --window-id wins over XSCREENSAVER_WINDOW wherever --root stands; with --root alone the
// variable decides, and a missing or empty one gives 0, the root window.
TEST(Options, HostModeSpellings) {
  struct Case {
    std::vector<std::string> args;
    const char* variable;  // XSCREENSAVER_WINDOW
    uint32_t window;       // 0: the root window
  } cases[] = {
      {{"--root"}, nullptr, 0},
      {{"-root"}, "", 0},
      {{"--root"}, "0x400008", 0x400008},   // the daemon writes hex
      {{"-root"}, "4194305", 4194305},      // xsecurelock decimal
      {{"--window-id=0x1a00003"}, nullptr, 0x1a00003},
      {{"--window-id", "27262979"}, nullptr, 27262979},
      {{"-window-id", "0X1A00003"}, nullptr, 0x1a00003},
      // The daemon's preview gives both: the window named wins.
      {{"--root", "--window-id", "0x2c00007"}, "0x400008", 0x2c00007},
      {{"--window-id=0x2c00007", "-root"}, "0x400008", 0x2c00007},
  };
  for (const Case& c : cases) {
    Options o;
    // The variable's value is handed in as an argument, so the test need not change the
    // environment.
    ASSERT_EQ(ParseOptions(c.args, o, c.variable), "") << c.args[0];
    EXPECT_TRUE(o.host) << c.args[0];
    EXPECT_EQ(o.backend.name, "host");
    EXPECT_EQ(o.backend.hostWindow, c.window) << c.args[0];
    EXPECT_EQ(o.rest, "") << "host options leave no mode word";
  }
  Options plain;
  ASSERT_EQ(ParseOptions({"/s"}, plain, "0x400008"), "");
  EXPECT_FALSE(plain.host) << "the variable alone is no host mode";
}

// An id must be a number from 1 to 0xffffffff: 0x100000000 is one more than 32 bits hold, and 0
// already stands for the root window, which --root asks for. When the bad id comes from the
// variable, the message names the variable instead of an option.
TEST(Options, HostModeMistakes) {
  struct Case {
    std::vector<std::string> args;
    const char* variable;
    const char* message;
  } cases[] = {
      {{"--window-id"}, nullptr, "option --window-id: expected a window id"},
      {{"--window-id="}, nullptr, "option --window-id=: expected a window id"},
      {{"-window-id", "0x"}, nullptr, "option -window-id 0x: expected a window id"},
      {{"--window-id=0"}, nullptr, "option --window-id=0: expected a window id"},
      {{"--window-id=0x100000000"}, nullptr, "option --window-id=0x100000000: expected"},
      {{"--window-id=-5"}, nullptr, "option --window-id=-5: expected"},
      {{"--root"}, "0xZZ", "XSCREENSAVER_WINDOW=0xZZ: expected a window id"},
      {{"--root", "--backend=headless"}, nullptr, "not with --backend"},
      {{"--root", "--windowed"}, nullptr, "not with --windowed or --size"},
  };
  for (const Case& c : cases) {
    Options o;
    const std::string error = ParseOptions(c.args, o, c.variable);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.args[0] << ": " << error;
  }
}

TEST(Options, HelpSpellingsNeverStartTheSaver) {
  for (const char* spelling : {"--help", "-h", "-help", "--h"}) {
    Options o;
    ASSERT_EQ(ParseOptions({spelling}, o), "") << spelling;
    EXPECT_TRUE(o.help) << spelling;
    // -h has no c in it, so if it were left in rest ChooseMode would pick the saver.
    EXPECT_EQ(o.rest, "") << spelling << " is no mode word";
  }
  // Every start-up failure the program ends with code 1 for is listed under it.
  const std::string help = HelpText();
  // Cuts out the part of the help that describes exit code 1, from the line for 1 up to the line
  // for 2, so that a failure listed under another code does not count.
  const size_t one = help.find("\n  1 "), two = help.find("\n  2 ");
  ASSERT_NE(one, std::string::npos);
  const std::string codeOne = help.substr(one, two - one);
  // One of the phrases spans a line break and its indent, so wrapping the help text differently
  // needs a change here.
  for (const char* failure : {"no display", "cannot be\n       reached", "host's window does not exist",
                              "destroyed", "connection lost", "no memory for the palette",
                              "no window to draw in", "could not be written"})
    EXPECT_NE(codeOne.find(failure), std::string::npos) << failure;
}

// The check goes beyond the shape of the text: the day must exist in its month and year, and the
// year must lie between 1980 and 2099. The shape is strict as well, with a fixed number of digits
// in each field, so that signs, blanks and a missing zero are refused.
TEST(Options, StartTakesOnlyRealDatesAndTimes) {
  const char* accepted[] = {
      "2024-02-29T00:00:00.00",  // a leap year: divisible by 4
      "2000-02-29T12:00:00.00",  // and by 400
      "1980-01-01T00:00:00.00",  // the first and last day of the years taken
      "2099-12-31T23:59:59.99",
      "2026-04-30T09:05:07.01",
  };
  for (const char* value : accepted) {
    Options o;
    EXPECT_EQ(ParseOptions({"--backend=headless", std::string("--start=") + value}, o), "") << value;
  }
  Options leap;
  ASSERT_EQ(ParseOptions({"--backend=headless", "--start=2024-02-29T23:59:58.07"}, leap), "");
  EXPECT_EQ(leap.backend.startDate.month, 2);
  EXPECT_EQ(leap.backend.startDate.day, 29);
  EXPECT_EQ(leap.backend.startTime.hundredths, 7);

  const char* refused[] = {
      "2026-02-31T00:00:00.00",  // no 31 February
      "2026-02-29T00:00:00.00",  // not a leap year
      "1900-02-29T00:00:00.00",  // divisible by 100, not by 400 (and before 1980)
      "2026-04-31T00:00:00.00",  // April has 30 days
      "2026-00-10T00:00:00.00", "2026-12-00T00:00:00.00", "2026-13-01T00:00:00.00",
      "1979-12-31T23:59:59.99",  // before the years taken
      "2100-01-01T00:00:00.00",  // after them
      "-001-01-01T00:00:00.00", "+2026-01-01T00:00:00.00", " 2026-01-01T00:00:00.00",
      "2026-1-01T00:00:00.00",  "2026-01-01T0:00:00.00",  "2026-01-01 00:00:00.00",
      "2026-01-01T24:00:00.00", "2026-01-01T00:60:00.00", "2026-01-01T00:00:60.00",
      "2026-12-22T12:00:00.5",   // one digit: 5 or 50 hundredths?
      "2026-12-22T12:00:00.500", "2026-12-22T12:00:00.",  "2026-12-22T12:00:00",
      "2026-12-22T12:00:00.-1",  "2026-12-22T12:00:00.0x", "2026-12-22T12:00:00.00 ",
      "20261222T120000.00",
  };
  for (const char* value : refused) {
    Options o;
    const std::string arg = std::string("--start=") + value;
    EXPECT_EQ(ParseOptions({"--backend=headless", arg}, o),
              "option " + arg +
                  ": expected a real date and time YYYY-MM-DDTHH:MM:SS.hh, years 1980 to 2099")
        << value;
  }
}

// --setup-xscreensaver is accepted alone or with --select, in either order. Any other option or
// word makes it an error, even the mode word /s, whether before or after it.
TEST(Options, SetupXscreensaverStandsAlone) {
  Options o;
  ASSERT_EQ(ParseOptions({"--setup-xscreensaver"}, o), "");
  EXPECT_TRUE(o.setupXscreensaver);
  EXPECT_FALSE(o.selectXscreensaver);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--setup-xscreensaver", "--select"}, {"--select", "--setup-xscreensaver"}}) {
    Options selected;
    ASSERT_EQ(ParseOptions(args, selected), "");
    EXPECT_TRUE(selected.setupXscreensaver && selected.selectXscreensaver);
  }
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--setup-xscreensaver", "--root"}, {"/s", "--setup-xscreensaver"},
           {"--setup-xscreensaver", "--select", "/s"}}) {
    Options other;
    EXPECT_EQ(ParseOptions(args, other), "--setup-xscreensaver takes no other options or words but --select");
  }
  Options alone;
  EXPECT_EQ(ParseOptions({"--select", "/s"}, alone), "--select goes with --setup-xscreensaver");
  Options valued;
  // With a value attached the word is not recognised as the switch at all, so it is reported as
  // unknown.
  EXPECT_EQ(ParseOptions({"--setup-xscreensaver=yes"}, valued), "unknown option --setup-xscreensaver=yes (see --help)");
}

// The choice goes into passwordSource, and --ini is the one companion allowed. The value must be
// typed exactly: Login is refused here, although the settings file accepts LOGIN.
TEST(Options, PasswordSourceStandsAloneButForTheSettingsFile) {
  const struct {
    std::vector<std::string> args;
    std::string error, source, ini;
  } cases[] = {
      {{"--password-source=login"}, "", "login", ""},
      {{"--password-source", "classic"}, "", "classic", ""},
      {{"--ini=/tmp/x.ini", "--password-source=login"}, "", "login", "/tmp/x.ini"},
      {{"--password-source=pam"}, "option --password-source=pam: expected login or classic", "", ""},
      {{"--password-source=Login"}, "option --password-source=Login: expected login or classic", "", ""},
      {{"--password-source"}, "option --password-source: expected login or classic", "", ""},
      {{"--password-source=login", "/s"}, "--password-source takes no other options or words but --ini", "", ""},
      {{"--password-source=login", "--root"}, "--password-source takes no other options or words but --ini", "", ""},
      {{"--backend=headless", "--password-source=classic"},
       "--password-source takes no other options or words but --ini", "", ""},
  };
  for (const auto& c : cases) {
    Options o;
    EXPECT_EQ(ParseOptions(c.args, o), c.error) << c.args[0];
    // After an error the record's fields are not looked at, so the last two columns of those rows
    // are mere fillers.
    if (!c.error.empty()) continue;
    EXPECT_EQ(o.passwordSource, c.source);
    EXPECT_EQ(o.ini, c.ini);
  }
}

}  // namespace


namespace {

// What a copy's options read back as.
CopyOptions ReadBack(const Options& o) {
  // Only the fields that a copy's command line carries are filled in; the others keep the defaults
  // of CopyOptions, as they do in HostCopy, or the comparison could fail. output is not read back:
  // the test for Wayland copies checks it itself.
  CopyOptions copy;
  copy.headless = o.backend.name == "headless";
  copy.window = o.backend.hostWindow;
  // Size, clock, frame count and file names are written only for a headless copy. For a window
  // copy the parser's own defaults would be compared with those of CopyOptions.
  if (copy.headless) {
    copy.width = o.width;
    copy.height = o.height;
    copy.startDate = o.backend.startDate;
    copy.startTime = o.backend.startTime;
    copy.frameStep = o.backend.frameStep;
    // -1 stands for no frame count, to keep it apart from a count of 0, which one case uses.
    copy.frames = o.backend.frames.value_or(-1);
    copy.png = o.backend.png;
    copy.stateDump = o.backend.stateDump;
  }
  copy.scale = o.scale;
  copy.depth = o.depth;
  copy.pattern = o.pattern;
  copy.fps = o.fps;
  return copy;
}

// headless, output and fps stay at their defaults; a case that needs a rate sets it afterwards.
CopyOptions HostCopy(unsigned long window, int scale, int depth, uint8_t pattern) {
  CopyOptions copy;
  copy.window = window;
  copy.scale = scale;
  copy.depth = depth;
  copy.pattern = pattern;
  return copy;
}

CopyOptions HeadlessCopy(int width, int height, DateOfDay date, TimeOfDay time, int frameStep, int64_t frames,
                         int scale, std::string png, std::string dump, int depth, uint8_t pattern) {
  CopyOptions copy = HostCopy(0, scale, depth, pattern);
  copy.headless = true;
  copy.width = width;
  copy.height = height;
  copy.startDate = date;
  copy.startTime = time;
  copy.frameStep = frameStep;
  copy.frames = frames;
  copy.png = std::move(png);
  copy.stateDump = std::move(dump);
  return copy;
}

// Puts each word in brackets for failure messages, so that a word with a blank in it, [--png=a
// b.png], cannot be taken for two.
std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + ("[" + w + "]");
  return out;
}

TEST(CopyCommandLine, AWaylandOutputsCopyIsHostModeOnThatOutput) {
  CopyOptions copy;
  copy.output = "HEADLESS-2";
  copy.scale = 2;
  copy.pattern = 4;
  const std::vector<std::string> words = CopyCommandLine(copy);
  // depth and fps are at their defaults and are left out; the words come out in a fixed order,
  // which differs from the order the fields were set in.
  EXPECT_EQ(words, (std::vector<std::string>{"--wayland-output=HEADLESS-2", "--pattern=4", "--scale=2"}));
  Options o;
  ASSERT_EQ(ParseOptions(words, o), "");
  // host is true although the backend is named wayland, not host: the flag and the name are
  // separate.
  EXPECT_TRUE(o.host);
  EXPECT_EQ(o.backend.name, "wayland");
  EXPECT_EQ(o.backend.waylandOutput, "HEADLESS-2");
  EXPECT_EQ(o.scale, 2);
  EXPECT_EQ(o.pattern, 4);
  // It is a copy of its own kind: no host window or backend besides.
  EXPECT_NE(ParseOptions({"--wayland-output=DP-1", "--backend=sdl"}, o), "");
  EXPECT_NE(ParseOptions({"--wayland-output=DP-1", "--root"}, o), "");
  EXPECT_NE(ParseOptions({"--wayland-output="}, o), "");
}

// Each case is checked both ways: the words must be exactly those listed, and parsing them must
// give the same CopyOptions back. Zero depth, pattern and fps and empty file names produce no
// word, while the scale is written each time.
TEST(CopyCommandLine, ReadsBackAsWhatWasWritten) {
  struct Case {
    CopyOptions copy;
    std::vector<std::string> words;
  } cases[] = {
      {HostCopy(0x1a00003, 2, 0, 0), {"--window-id=0x1a00003", "--scale=2"}},
      {HostCopy(0xffffffff, 1, 8, 4), {"--window-id=0xffffffff", "--depth=8", "--pattern=4", "--scale=1"}},
      {[] {
         CopyOptions copy = HostCopy(0x400008, 1, 0, 7);
         copy.fps = 15;
         return copy;
       }(),
       {"--window-id=0x400008", "--pattern=7", "--fps=15", "--scale=1"}},
      {HeadlessCopy(1024, 768, {2026, 12, 23, 0}, {0, 0, 0, 1}, 10, 400, 1, "/tmp/m/monitor1.png",
                    "/tmp/m/monitor1.json", 8, 22),
       {"--backend=headless", "--size=1024x768", "--start=2026-12-23T00:00:00.01", "--frame-step=10",
        "--frames=400", "--scale=1", "--png=/tmp/m/monitor1.png", "--dump-state=/tmp/m/monitor1.json",
        "--depth=8", "--pattern=22", "/s"}},
      // The edges of what a copy may be given: no files, a still clock, no frames.
      {HeadlessCopy(1, 16384, {1980, 1, 1, 0}, {0, 0, 0, 0}, 0, 0, 64, "", "", 1, 255),
       {"--backend=headless", "--size=1x16384", "--start=1980-01-01T00:00:00.00", "--frame-step=0",
        "--frames=0", "--scale=64", "--depth=1", "--pattern=255", "/s"}},
      {HeadlessCopy(640, 480, {2099, 12, 31, 0}, {23, 59, 59, 99}, 360000, int64_t(1) << 40, 1, "a b.png",
                    "=.json", 0, 0),
       {"--backend=headless", "--size=640x480", "--start=2099-12-31T23:59:59.99", "--frame-step=360000",
        "--frames=1099511627776", "--scale=1", "--png=a b.png", "--dump-state==.json", "/s"}},
  };
  // The last row strains the reading: 1 << 40 frames, 1099511627776, need more than 32 bits, the
  // blank in a b.png stays inside one word, and --dump-state==.json must be split at the first
  // equals sign to give =.json.
  for (const Case& c : cases) {
    const std::vector<std::string> words = CopyCommandLine(c.copy);
    EXPECT_EQ(words, c.words) << Joined(words);
    Options o;
    ASSERT_EQ(ParseOptions(words, o), "") << Joined(words);
    EXPECT_TRUE(ReadBack(o) == c.copy) << Joined(words);
    EXPECT_EQ(o.host, !c.copy.headless) << Joined(words);
    // A headless copy carries the mode word /s; a window copy has none, its window option alone
    // making it host mode.
    EXPECT_EQ(o.rest, c.copy.headless ? "/s" : "") << Joined(words);
  }
}

// A copy is asked for without depth or pattern, both 0, and copyArguments adds the ones given to
// the run itself: 8, and 4 for SPIRALS.
TEST(CopyCommandLine, CopiesRunWithTheRunsDepthAndFirstPattern) {
  Options o;
  ASSERT_EQ(ParseOptions({"--depth=8", "--pattern=SPIRALS", "/s"}, o), "");
  // ParseOptions itself must set this function; the check comes first because the next line calls
  // it.
  ASSERT_TRUE(o.backend.copyArguments);
  EXPECT_EQ(o.backend.copyArguments(HostCopy(0x400008, 2, 0, 0)),
            (std::vector<std::string>{"--window-id=0x400008", "--depth=8", "--pattern=4", "--scale=2"}));
  Options plain;
  ASSERT_EQ(ParseOptions({"/s"}, plain), "");
  EXPECT_EQ(plain.backend.copyArguments(HostCopy(0x400008, 1, 0, 0)),
            (std::vector<std::string>{"--window-id=0x400008", "--scale=1"}));
}

}  // namespace
