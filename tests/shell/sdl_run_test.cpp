// The saver for real: a full-screen SDL window on a private X server, ended
// by the mouse, a key or a signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/program.h"
#include "support/xvfb.h"

namespace {

class SdlRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = xvfb_.StartWithTools(800, 600);
    // CI installs everything these tests need: there a missing display is a failure.
    if (!why.empty() && std::getenv("CI")) FAIL() << why;
    if (!why.empty()) GTEST_SKIP() << why;
    xvfb_.Run("xdotool mousemove 400 300");
  }
  std::unique_ptr<Program> Start(const std::vector<std::string>& args) {
    return std::make_unique<Program>(
        args,
        std::vector<std::string>{"DISPLAY=" + xvfb_.Display(), "XDG_RUNTIME_DIR=" + dir_.path(),
                                 "XDG_CONFIG_HOME=" + dir_.path()},
        dir_ / "output.txt");
  }
  // Clock pixels (the face's rings in the text and hand colours) in a screenshot.
  static int Rings(const std::vector<RGBColour>& pixels) {
    int ring = 0;
    for (const RGBColour& p : pixels) ring += p == RGBColour{239, 207, 63} || p == RGBColour{191, 159, 63};
    return ring;
  }
  // Waits until the screen shows at least `pixels` of a clock: the saver is up.
  bool ShowsAClock(int pixels = 1000) {
    return WaitUntil(20, [&] {
      int w = 0, h = 0;
      std::vector<RGBColour> shot;
      return xvfb_.Screenshot(dir_ / "screen.png", w, h, shot) && Rings(shot) > pixels;
    });
  }
  // Processor seconds the process has used.
  static double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    for (int i = 1; i <= 13 && stat >> field; ++i) {
    }
    long utime = 0, stime = 0;
    stat >> utime >> stime;
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
  }
  XvfbServer xvfb_;
  TempDir dir_;
};

TEST_F(SdlRun, CoversTheScreenWithTheClockAndEndsOnAMouseMove) {
  auto saver = Start({"/s"});
  // The face's rings in the text and hand colours, the rest mostly black.
  int w = 0, h = 0, black = 0;
  std::vector<RGBColour> pixels;
  WaitUntil(20, [&] {
    black = 0;
    if (!xvfb_.Screenshot(dir_ / "screen.png", w, h, pixels)) return false;
    for (const RGBColour& p : pixels) black += p == RGBColour{0, 0, 0};
    return Rings(pixels) > 2000 && black > int(pixels.size()) / 3 && pixels[0] == RGBColour{0, 0, 0};
  });
  ASSERT_TRUE(saver->Running()) << ReadFile(dir_ / "output.txt");
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 600);
  EXPECT_GT(Rings(pixels), 2000);
  EXPECT_GT(black, int(pixels.size()) / 3);
  // Left of the clock area only the panel is drawn: the top-left corner is black.
  EXPECT_EQ(pixels[0], (RGBColour{0, 0, 0}));

  // Pacing keeps the process well below a whole core (the ten seconds are
  // what is measured, not a wait for anything).
  const double before = CpuSeconds(saver->pid());
  std::this_thread::sleep_for(std::chrono::seconds(10));
  const double used = CpuSeconds(saver->pid()) - before;
  EXPECT_LT(used, 6.0) << "processor seconds in ten seconds of running";
  RecordProperty("cpu_seconds_in_10s", std::to_string(used));

  xvfb_.Run("xdotool mousemove 420 310");
  EXPECT_EQ(saver->Wait(5), 0) << ReadFile(dir_ / "output.txt");
}

// Without a session bus, nothing is launched to make one, and the machine's
// bus identity (the first thing D-Bus's autolaunch reads) is never looked at.
TEST_F(SdlRun, StartsNoSessionBus) {
  if (!XvfbServer::ProgramExists("strace")) GTEST_SKIP() << "needs strace";
  const std::string trace = dir_ / "trace.txt";
  const std::string command =
      "exec env -u DBUS_SESSION_BUS_ADDRESS DISPLAY=" + xvfb_.Display() + " XDG_RUNTIME_DIR=" +
      dir_.path() + " XDG_CONFIG_HOME=" + dir_.path() + " strace -f -qq -o " + trace +
      " -e trace=execve,openat " + TemporaBinary() + " /s >/dev/null 2>&1";
  const pid_t traced = fork();
  if (traced == 0) {
    setpgid(0, 0);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Showing a clock, the saver is past everything that could start a bus;
  // then it and strace are interrupted together.
  ShowsAClock();
  kill(-traced, SIGINT);
  WaitForProcess(traced, 10);
  kill(-traced, SIGKILL);
  const std::string seen = ReadFile(trace);
  if (seen.find("execve(") == std::string::npos) GTEST_SKIP() << "strace could not trace here";
  size_t execs = 0;
  for (size_t at = seen.find("execve("); at != std::string::npos; at = seen.find("execve(", at + 1))
    ++execs;
  EXPECT_EQ(execs, 1u) << "the saver started another program:\n" << seen;
  EXPECT_EQ(seen.find("dbus-launch"), std::string::npos);
  EXPECT_EQ(seen.find("machine-id"), std::string::npos);
}

TEST_F(SdlRun, KeyAndSignalEndTheRunInOrder) {
  auto saver = Start({"/s"});
  ShowsAClock();
  ASSERT_TRUE(saver->Running());
  xvfb_.Run("xdotool key shift");
  EXPECT_EQ(saver->Wait(5), 0);

  for (int sig : {SIGTERM, SIGINT}) {
    auto again = Start({"--windowed", "--size=640x480", "/s"});
    ShowsAClock();
    ASSERT_TRUE(again->Running());
    again->Signal(sig);
    EXPECT_EQ(again->Wait(5), 0) << "signal " << sig;
  }
}

}  // namespace

namespace {

TEST(SdlWithoutDisplay, SaysSoInsteadOfRunningUnseen) {
  TempDir dir;
  ProgramRun run = RunTempora(dir, {"/s"}, 20, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("no display"), std::string::npos) << run.output;
  // A display set but out of reach is named, not taken for one unset.
  ProgramRun unreachable = RunTempora(dir, {"/s"}, 20, {"DISPLAY=:4998", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
  EXPECT_EQ(unreachable.exitCode, 1) << unreachable.output;
  EXPECT_NE(unreachable.output.find("cannot reach the display (DISPLAY=:4998)"), std::string::npos)
      << unreachable.output;
}

}  // namespace
