// The program run as a process on the headless backend: exit codes, the state
// dump, scripted input and repeatability.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/backend/headless/png.h"
#include "support/program.h"

namespace {

std::vector<std::string> Headless(std::vector<std::string> more) {
  std::vector<std::string> args = {"--backend=headless", "--start=2026-12-22T12:00:30.00"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The numbers of the clocks the dump lists, in order.
std::vector<int> ClockNumbers(const std::string& json) {
  std::vector<int> numbers;
  const std::string key = "{\"number\": ";
  for (size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1))
    numbers.push_back(std::stoi(json.substr(at + key.size())));
  return numbers;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(HeadlessRun, HelpVersionAndBadOptions) {
  TempDir dir;
  ProgramRun help = RunTempora(dir, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(Contains(help.output, "--backend=sdl|wayland|headless"));
  // No host passes these: they print the help rather than start the saver.
  for (const char* spelling : {"-h", "-help", "--h"}) {
    ProgramRun asked = RunTempora(dir, {spelling});
    EXPECT_EQ(asked.exitCode, 0) << spelling;
    EXPECT_EQ(asked.output, help.output) << spelling;
  }
  ProgramRun version = RunTempora(dir, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(Contains(version.output, "tempora "));
  struct Case {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {{{"--frobnicate", "/s"}, "--frobnicate"},
               {{"/s", "--size=12"}, "--size=12"},
               {{"--backend=headless", "--pattern=LOOPS"}, "--pattern=LOOPS"},
               {{"--backend=headless", "--start=2026-02-31T00:00:00.00"},
                "--start=2026-02-31T00:00:00.00"}};
  for (const Case& c : cases) {
    ProgramRun run = RunTempora(dir, c.args);
    EXPECT_EQ(run.exitCode, 2) << c.named;
    EXPECT_TRUE(Contains(run.output, c.named)) << run.output;
  }
  // An input that is no script file ends the run at once instead of blocking or growing.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const std::string& input : {dir / "fifo", std::string("/dev/zero")}) {
    ProgramRun run = RunTempora(dir, Headless({"--input=" + input}), 10);
    EXPECT_EQ(run.exitCode, 2) << input;
    EXPECT_TRUE(Contains(run.output, input + ": cannot read it: it is not a regular file"))
        << run.output;
  }
  WriteFile(dir / "bad.txt", "# fine\n3 move 1 2\n4 wiggle\n");
  ProgramRun bad = RunTempora(dir, Headless({"--input=" + dir / "bad.txt"}));
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_TRUE(Contains(bad.output, "3")) << bad.output;
}

TEST(HeadlessRun, FewerThanEightBitsShowsTheColourMessage) {
  for (const char* depth : {"1", "4", "7"}) {
    TempDir dir;
    ProgramRun run = RunTempora(dir, Headless({std::string("--depth=") + depth, "--frames=100",
                                               "--dump-state=" + dir / "d.json"}));
    EXPECT_EQ(run.exitCode, 0) << depth;
    const std::string json = ReadFile(dir / "d.json");
    EXPECT_TRUE(Contains(json, "\"caption\": \"Tempora: Windows Colour Support error!\"")) << json;
    EXPECT_TRUE(Contains(json, "Palette.\\u000d Try adjusting you Windows settings.")) << json;
    EXPECT_TRUE(Contains(json, "\"frames\": 0")) << "no frame was drawn";
    EXPECT_TRUE(ClockNumbers(json).empty());
  }
  for (const char* depth : {"8", "15", "16", "24", "32"}) {
    TempDir dir;
    ProgramRun run = RunTempora(dir, Headless({std::string("--depth=") + depth, "--frames=10",
                                               "--dump-state=" + dir / "d.json"}));
    EXPECT_EQ(run.exitCode, 0);
    const std::string json = ReadFile(dir / "d.json");
    EXPECT_TRUE(Contains(json, "\"message_boxes\": []")) << depth;
    EXPECT_EQ(ClockNumbers(json).size(), 1u) << depth;
  }
}

TEST(HeadlessRun, AResultThatCannotBeWrittenFailsTheRunAndLeavesNoFile) {
  TempDir dir;
  const std::string missing = dir / "no-such-directory";
  for (const std::string option : {"--png=", "--dump-state="}) {
    const std::string file = missing + (option == "--png=" ? "/a.png" : "/a.json");
    ProgramRun run = RunTempora(dir, Headless({"--frames=10", option + file}));
    EXPECT_EQ(run.exitCode, 1) << option;
    EXPECT_TRUE(Contains(run.output, "cannot write " + file + ": No such file or directory"))
        << run.output;
  }

  // A full disk, as a file-size limit makes it look to the program (it keeps the
  // limit and the ignored signal through exec): nothing half written is left.
  const std::string png = dir / "full/a.png", json = dir / "full/a.json";
  std::filesystem::create_directory(dir / "full");
  rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit tiny = saved;
  tiny.rlim_cur = 1000;  // the PNG and the dump are each larger
  auto oldSignal = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  ProgramRun full =
      RunTempora(dir, Headless({"--frames=10", "--png=" + png, "--dump-state=" + json}));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(full.exitCode, 1);
  for (const std::string& file : {png, json})
    EXPECT_TRUE(Contains(full.output, "cannot write " + file + ": File too large")) << full.output;
  EXPECT_TRUE(std::filesystem::is_empty(dir / "full")) << "a partial file was left";

  // The same run with room to write ends with the program's own code.
  ProgramRun roomy =
      RunTempora(dir, Headless({"--frames=10", "--png=" + png, "--dump-state=" + json}));
  EXPECT_EQ(roomy.exitCode, 0) << roomy.output;
  EXPECT_TRUE(Contains(ReadFile(json), "\"frames\": 10,"));
}

TEST(HeadlessRun, AResultPathThatIsNoRegularFileIsWrittenAsItIs) {
  TempDir dir;
  // A device: written into, and still the device. As root, replacing it would
  // take the node from the whole system, so root uses a node of its own.
  std::string device = dir / "null";
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) device = "/dev/null";
  ProgramRun null = RunTempora(dir, Headless({"--frames=10", "--png=" + device, "--dump-state=" + device}));
  EXPECT_EQ(null.exitCode, 0) << null.output;
  struct stat info {};
  ASSERT_EQ(lstat(device.c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode)) << device;
  EXPECT_EQ(info.st_rdev, makedev(1, 3));

  // A FIFO, held open by the test so that neither side waits: the dump comes
  // through it, and it stays a FIFO.
  const std::string fifo = dir / "results";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int held = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(held, 0);
  ProgramRun piped = RunTempora(dir, Headless({"--frames=10", "--dump-state=" + fifo}));
  EXPECT_EQ(piped.exitCode, 0) << piped.output;
  std::string read;
  char chunk[4096];
  for (ssize_t n; (n = ::read(held, chunk, sizeof chunk)) > 0;) read.append(chunk, size_t(n));
  close(held);
  EXPECT_TRUE(Contains(read, "\"frames\": 10,")) << read;
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));

  // Standard output on a pipe, named through /proc as /dev/stdout names it (a
  // regression must not replace the system's /dev/stdout): the picture comes down the pipe.
  // Ten frames take a moment; a run that hangs is ended.
  FILE* out = popen(("XDG_RUNTIME_DIR=" + dir.path() + " XDG_CONFIG_HOME=" + dir.path() + " timeout -k 5 " +
                     std::to_string(int(60 * TimeScale())) + " " + TemporaBinary() +
                     " --backend=headless --frames=10 --png=/proc/self/fd/1 2>/dev/null")
                        .c_str(),
                    "r");
  ASSERT_NE(out, nullptr);
  std::string png;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, out)) png.append(buffer, n);
  EXPECT_EQ(pclose(out), 0);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

  // A symbolic link to a regular file: the file is replaced whole, the link stays.
  const std::string link = dir / "latest.json", target = dir / "run.json";
  WriteFile(target, "old");
  std::filesystem::create_symlink(target, link);
  ProgramRun linked = RunTempora(dir, Headless({"--frames=10", "--dump-state=" + link}));
  EXPECT_EQ(linked.exitCode, 0) << linked.output;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(Contains(ReadFile(target), "\"frames\": 10,"));
}

TEST(HeadlessRun, TenMinutesRepeatExactlyAndNeverRepeatAPattern) {
  TempDir dir;
  std::string dumps[2];
  std::vector<RGBColour> pixels[2];
  for (int k = 0; k < 2; ++k) {
    const std::string json = dir / ("run" + std::to_string(k) + ".json");
    const std::string png = dir / ("run" + std::to_string(k) + ".png");
    ProgramRun run = RunTempora(dir, Headless({"--size=800x600", "--duration=600",
                                               "--dump-state=" + json, "--png=" + png}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    dumps[k] = ReadFile(json);
    int w, h;
    ASSERT_TRUE(ReadPng(png, w, h, pixels[k]));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
  }
  EXPECT_EQ(dumps[0], dumps[1]);
  EXPECT_TRUE(pixels[0] == pixels[1]);
  const std::string& json = dumps[0];
  EXPECT_TRUE(Contains(json, "\"frames\": 60000, \"time\": \"12:10:29.99\"")) << json.substr(0, 200);
  EXPECT_TRUE(Contains(json, "\"ended\": \"frames\""));
  const std::vector<int> numbers = ClockNumbers(json);
  ASSERT_GE(numbers.size(), 2u);
  for (size_t i = 1; i < numbers.size(); ++i) EXPECT_NE(numbers[i], numbers[i - 1]);
  // A clock lasts at least from its minute start to three minute changes later.
  EXPECT_LE(numbers.size(), 1u + 8u);
  EXPECT_TRUE(Contains(json, "\"palette\": [\n    [0, 0, 0], [239, 207, 63], [191, 159, 63], [176, 128, 64], "));
}

// Unseen, the clock runs on exactly as if seen: a run hidden for a span, or
// from a frame to its end, leaves the picture and state of a run never hidden.
TEST(HeadlessRun, AnUnseenSpanChangesNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* script;
  } cases[] = {
      {{"--pattern=SILK", "--size=640x480"}, "300 hide\n1500 show\n"},
      {{"--pattern=SWEEP", "--size=1024x768", "--depth=8"}, "1 hide\n1799 show\n"},
      {{"--size=800x600", "--frame-step=7"}, "0 hide\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    TempDir dir;
    WriteFile(dir / "hidden.txt", c.script);
    std::string dumps[2];
    std::vector<RGBColour> pixels[2];
    for (int k = 0; k < 2; ++k) {
      const std::string json = dir / ("run" + std::to_string(k) + ".json");
      const std::string png = dir / ("run" + std::to_string(k) + ".png");
      std::vector<std::string> args = c.args;
      args.insert(args.end(), {"--frames=1800", "--dump-state=" + json, "--png=" + png});
      if (k == 1) args.push_back("--input=" + dir / "hidden.txt");
      ProgramRun run = RunTempora(dir, Headless(args));
      ASSERT_EQ(run.exitCode, 0) << run.output;
      dumps[k] = ReadFile(json);
      int w, h;
      ASSERT_TRUE(ReadPng(png, w, h, pixels[k]));
    }
    EXPECT_TRUE(Contains(dumps[1], "\"frames\": 1800,")) << dumps[1].substr(0, 200);
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_TRUE(pixels[0] == pixels[1]);
  }
}

TEST(HeadlessRun, InputRulesEndTheSaver) {
  struct Case {
    const char* script;
    bool closes;
  } cases[] = {
      {"5 move 0 0\n", false},  // the start position
      {"5 move 1 0\n", true},
      {"5 move 0 1\n", true},
      {"5 down left\n", true},
      {"5 down right\n", true},
      {"5 down middle\n", true},
      {"5 up left\n", false},
      {"5 key Escape\n", true},
      {"5 keydown Left Shift\n", true},
      {"5 keyup A\n", false},
      {"5 text hello\n", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir / "in.txt", c.script);
    ProgramRun run = RunTempora(dir, Headless({"--frames=50", "--input=" + dir / "in.txt",
                                               "--dump-state=" + dir / "d.json"}));
    EXPECT_EQ(run.exitCode, 0) << c.script;
    const std::string json = ReadFile(dir / "d.json");
    if (c.closes) {
      EXPECT_TRUE(Contains(json, "\"ended\": \"closed\"")) << c.script;
      EXPECT_TRUE(Contains(json, "\"frames\": 6,")) << c.script << json.substr(0, 200);
    } else {
      EXPECT_TRUE(Contains(json, "\"ended\": \"frames\"")) << c.script;
      EXPECT_TRUE(Contains(json, "\"frames\": 50,")) << c.script;
    }
  }
}

// The first clock of a dump, from its number to its seed after construction.
std::string FirstClock(const std::string& json, size_t from = 0) {
  const size_t at = json.find("{\"number\": ", from);
  if (at == std::string::npos) return "";
  return json.substr(at, json.find(", \"steps\"", at) - at);
}

TEST(HeadlessRun, ADisplayChangeStartsTheSaverOverAsAtStartUp) {
  TempDir dir;
  // 640x480 from 12:00:30.00, one frame a tenth of a second; at frame 50
  // (12:00:35.00) the display becomes 300x200.
  WriteFile(dir / "resize.txt", "50 resize 300 200\n");
  ProgramRun run = RunTempora(dir, Headless({"--size=640x480", "--frame-step=10", "--frames=80",
                                             "--input=" + dir / "resize.txt",
                                             "--dump-state=" + dir / "resized.json"}));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string resized = ReadFile(dir / "resized.json");
  EXPECT_TRUE(Contains(resized, "\"screen\": {\"width\": 300, \"height\": 200, \"depth\": 24}")) << resized;
  ASSERT_EQ(ClockNumbers(resized).size(), 2u) << resized;
  // As at start-up: seeded from the time of day again, so the new clock is the
  // one a run started at that size and time makes first.
  ProgramRun fresh = RunTempora(dir, {"--backend=headless", "--start=2026-12-22T12:00:35.00", "--size=300x200",
                                      "--frame-step=10", "--frames=30", "--dump-state=" + dir / "fresh.json"});
  ASSERT_EQ(fresh.exitCode, 0) << fresh.output;
  const std::string started = ReadFile(dir / "fresh.json");
  const std::string second = FirstClock(resized, resized.find("{\"number\": ") + 1);
  EXPECT_EQ(second, FirstClock(started));
  const auto panel = [](const std::string& json) { return json.substr(json.find("\"panel\""), json.find("\"ended\"") - json.find("\"panel\"")); };
  EXPECT_EQ(panel(resized), panel(started)) << "the panel laid out again for the new size";
  // Down to a single pixel nothing divides by zero or crashes.
  for (const char* size : {"1 1", "2 2", "17 9"}) {
    WriteFile(dir / "tiny.txt", std::string("5 resize ") + size + "\n");
    ProgramRun tiny = RunTempora(dir, Headless({"--frame-step=50", "--frames=400", "--input=" + dir / "tiny.txt"}));
    EXPECT_EQ(tiny.exitCode, 0) << size << ": " << tiny.output;
  }
}

TEST(HeadlessRun, AForcedPatternIsAlsoTheFirstAfterADisplayChange) {
  // Pattern 4 (SPIRALS) forced; at frame 50 the display changes and the saver
  // starts over with the same choice.
  TempDir dir;
  WriteFile(dir / "resize.txt", "50 resize 300 200\n");
  ProgramRun run = RunTempora(dir, Headless({"--size=640x480", "--frame-step=10", "--frames=80",
                                             "--pattern=4", "--input=" + dir / "resize.txt",
                                             "--dump-state=" + dir / "forced.json"}));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string json = ReadFile(dir / "forced.json");
  EXPECT_EQ(ClockNumbers(json), (std::vector<int>{4, 4})) << json;
}

TEST(HeadlessRun, TinyDisplaysRunWithoutFault) {
  // A host's preview pane may be any size at all.
  for (const char* size : {"1x1", "2x2", "17x9", "300x200"}) {
    TempDir dir;
    ProgramRun run = RunTempora(dir, Headless({std::string("--size=") + size, "--frame-step=50",
                                               "--duration=400", "--dump-state=" + dir / "d.json"}));
    EXPECT_EQ(run.exitCode, 0) << size << ": " << run.output;
    EXPECT_TRUE(Contains(ReadFile(dir / "d.json"), "\"ended\": \"frames\"")) << size;
  }
}

}  // namespace

