// One saver or configuration window at a time: a second `/s` or `/c` ends at
// once with code 0 and shows nothing, but says on stderr what holds the lock.
// The lock is the display's: savers on two displays of the same user both run.
// Headless runs take no lock: they never cover the screen.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/program.h"
#include "support/x11_client.h"
#include "support/xvfb.h"

namespace {

constexpr const char* AppTitle = "Tempora, the Screen Saver";
constexpr const char* ConfigTitle = "Configure Screen Saver";

class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_OR_FAIL(MissingProgram({"Xvfb"}));
  }
  std::vector<std::string> Env() const {
    return {"DISPLAY=" + xvfb_.Display(), "XDG_RUNTIME_DIR=" + dir_.path(), "XDG_CONFIG_HOME=" + dir_.path()};
  }
  std::unique_ptr<Program> Start(std::vector<std::string> args, const std::string& output) {
    args.insert(args.begin(), "--ini=" + dir_ / "CONTROL.INI");
    return std::make_unique<Program>(args, Env(), dir_ / output);
  }
  // Processor seconds a process and its children have used.
  static double ProcessorSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    for (int i = 1; i <= 13 && stat >> field; ++i) {
    }
    long utime = 0, stime = 0;
    stat >> utime >> stime;
    double seconds = double(utime + stime) / double(sysconf(_SC_CLK_TCK));
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    for (pid_t child; children >> child;) seconds += ProcessorSeconds(child);
    return seconds;
  }
  bool Shows(const std::string& title) {
    X11Client client(xvfb_.Display());
    return WaitUntil(
        [&] {
          const XWindow w = client.FindByName(title);
          return w && client.Viewable(w);
        },
        20);
  }

  TempDir dir_;
  XvfbServer xvfb_;
};

TEST_F(SingleInstance, ASecondOneEndsAndNamesTheFirst) {
  struct Case {
    std::vector<std::string> first;
    const char* firstTitle;
    const char* mode;  // as the second one names the first's
    const char* second;
  } cases[] = {
      {{"/c"}, ConfigTitle, "configure", "/s"},
      {{"--windowed", "--size=320x240", "/s"}, AppTitle, "saver", "/c"},
      {{"--windowed", "--size=320x240", "/s"}, AppTitle, "saver", "/s"},
  };
  ASSERT_EQ(xvfb_.Start(640, 480), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode + std::string(" then ") + c.second);
    auto first = Start(c.first, "first.txt");
    ASSERT_TRUE(Shows(c.firstTitle)) << ReadFile(dir_ / "first.txt");
    ProgramRun second;
    {
      Program run({"--ini=" + dir_ / "CONTROL.INI", c.second}, Env(), dir_ / "second.txt");
      second.exitCode = run.Wait(10);
      second.output = ReadFile(dir_ / "second.txt");
    }
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.output, "tempora: another Tempora is running (process " + std::to_string(first->pid()) +
                                 ", " + c.mode + " mode); this one ends\n");
    EXPECT_TRUE(first->Running()) << "the first one is undisturbed";
    first->Signal(SIGTERM);
    EXPECT_EQ(first->Wait(5), 0) << ReadFile(dir_ / "first.txt");
  }
}

TEST_F(SingleInstance, ALockFileThatSaysLessNamesWhatItKnows) {
  // An older version's lock: held, its text empty or not ours. The lock is
  // checked before any display is opened, so none is needed.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "tempora: another Tempora is running; this one ends\n"},
      {"4321\n", "tempora: another Tempora is running (process 4321); this one ends\n"},
      {"4321 saver\n", "tempora: another Tempora is running (process 4321, saver mode); this one ends\n"},
      {"locked by someone\n", "tempora: another Tempora is running; this one ends\n"},
      {"4321 Saver Mode\n", "tempora: another Tempora is running (process 4321); this one ends\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFile(dir_ / "tempora.lock", c.text);
    const int held = open((dir_ / "tempora.lock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    ProgramRun second = RunTempora(dir_, {"--ini=" + dir_ / "CONTROL.INI", "/s"}, 10, {"DISPLAY="});
    close(held);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.output, c.message);
    EXPECT_EQ(ReadFile(dir_ / "tempora.lock"), c.text) << "the holder's file is left as it is";
  }
}

TEST_F(SingleInstance, AHeadlessRunHoldsNothing) {
  ASSERT_EQ(xvfb_.Start(640, 480), "");
  auto headless = Start({"--backend=headless", "--frames=100000000", "/s"}, "headless.txt");
  auto second = Start({"--backend=headless", "--frames=100000000", "/c"}, "second.txt");
  // The real saver starts beside them, and holds the lock itself.
  auto saver = Start({"--windowed", "--size=320x240", "/s"}, "saver.txt");
  ASSERT_TRUE(Shows(AppTitle)) << ReadFile(dir_ / "saver.txt");
  EXPECT_TRUE(headless->Running()) << ReadFile(dir_ / "headless.txt");
  EXPECT_TRUE(second->Running()) << ReadFile(dir_ / "second.txt");
  EXPECT_EQ(ReadFile(dir_ / ("tempora-x11-" + xvfb_.Display() + ".lock")), std::to_string(saver->pid()) + " saver\n");
  // A headless run started while the saver holds the lock runs all the same.
  auto third = Start({"--backend=headless", "--frames=100000000", "/s"}, "third.txt");
  // A fifth of a second of drawing is well past where a lock would have ended it.
  WaitUntil(20, [&] { return ProcessorSeconds(third->pid()) >= 0.2 || !third->Running(); });
  EXPECT_TRUE(third->Running()) << ReadFile(dir_ / "third.txt");
  for (Program* p : {headless.get(), second.get(), third.get(), saver.get()}) {
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5), 0);
  }
  EXPECT_EQ(ReadFile(dir_ / "headless.txt") + ReadFile(dir_ / "second.txt") + ReadFile(dir_ / "third.txt"), "")
      << "nothing said of a lock";
}

// Two X displays of one user (a second session, a remote desktop): a saver
// on each, each the display's only one. The display is named however DISPLAY
// spells it (:N and :N.0 are one).
TEST_F(SingleInstance, EachDisplayHasItsOwn) {
  XvfbServer other;
  ASSERT_EQ(xvfb_.Start(640, 480), "");
  ASSERT_EQ(other.Start(640, 480), "");
  auto onDisplay = [&](const std::string& display, const std::string& output) {
    return std::make_unique<Program>(
        std::vector<std::string>{"--ini=" + dir_ / "CONTROL.INI", "--windowed", "--size=320x240", "/s"},
        std::vector<std::string>{"DISPLAY=" + display, "XDG_RUNTIME_DIR=" + dir_.path(),
                                 "XDG_CONFIG_HOME=" + dir_.path()},
        dir_ / output);
  };
  auto first = onDisplay(xvfb_.Display(), "first.txt");
  ASSERT_TRUE(Shows(AppTitle)) << ReadFile(dir_ / "first.txt");
  auto second = onDisplay(other.Display() + ".0", "second.txt");
  X11Client client(other.Display());
  ASSERT_TRUE(WaitUntil(
      [&] {
        const XWindow w = client.FindByName(AppTitle);
        return w && client.Viewable(w);
      },
      20))
      << "the other display's saver was turned away: " << ReadFile(dir_ / "second.txt");
  EXPECT_TRUE(first->Running());
  // A third on either display finds that display's saver, and ends.
  for (const auto& [display, holder] : {std::pair{xvfb_.Display() + ".0", first->pid()},
                                        std::pair{other.Display(), second->pid()}}) {
    SCOPED_TRACE(display);
    auto third = onDisplay(display, "third.txt");
    EXPECT_EQ(third->Wait(10), 0);
    EXPECT_EQ(ReadFile(dir_ / "third.txt"), "tempora: another Tempora is running (process " +
                                                 std::to_string(holder) + ", saver mode); this one ends\n");
  }
  for (Program* p : {first.get(), second.get()}) {
    EXPECT_TRUE(p->Running());
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5), 0);
  }
  EXPECT_EQ(ReadFile(dir_ / "first.txt") + ReadFile(dir_ / "second.txt"), "");
}

}  // namespace
