// Tempora under the real hosts on a private X server: the X screen-saver
// daemon on one and on two monitors, and xsecurelock with saver_tempora. The
// daemon never runs a hack as root, so each test runs the hosts as a user it
// makes and removes.
#include "hosts/host_fixture.h"

namespace {

std::string BuildDir() {
  return std::filesystem::absolute(TemporaBinary()).parent_path().string();
}

class DaemonTest : public DaemonUserTest {
 protected:
  void SetUp() override {
    Prepare({"Xvfb", "xscreensaver", "xscreensaver-command", "xrandr", "runuser", "useradd"});
    if (HasFatalFailure() || IsSkipped()) return;
    log_ = user_->Home() + "/xscreensaver.log";
  }

  // The daemon with Tempora its only hack, no lock, no fading: what a user's
  // ~/.xscreensaver holds after choosing it in xscreensaver-settings.
  void StartDaemon() {
    user_->WriteHomeFile(".xscreensaver",
                         "mode: one\nselected: 0\ntimeout: 0:30:00\ncycle: 0:30:00\n"
                         "lock: False\nfade: False\nunfade: False\nsplash: False\n"
                         "programs: " + std::filesystem::absolute(TemporaBinary()).string() +
                             " --root \\n\n");
    user_->Start(server_.Display(), {"xscreensaver", "--no-splash", "--verbose"}, log_);
    // The daemon answers once it is up.
    ASSERT_TRUE(WaitUntil(15, [&] {
      return user_->Run(server_.Display(), {"xscreensaver-command", "-activate"}, log_) == 0;
    })) << ReadFile(log_);
  }

  std::vector<pid_t> Temporas() const { return ProcessesOf(user_->Uid(), "tempora"); }

  // Face pixels on the screen in [x0, x1).
  int FacePixelsOnScreen(int x0, int x1) {
    int w = 0, h = 0;
    const std::vector<uint32_t> pixels = client_->Pixels(client_->Root(), w, h);
    return CountPixels(pixels, w, FacePixel24, x0, 0, x1, h);
  }

  // How often the daemon started Tempora.
  int Launches() const { return LinesWith(log_, "forked \"" + std::filesystem::absolute(TemporaBinary()).string()); }

  std::string log_;
};

TEST_F(DaemonTest, OneMonitorOneProcessUntilTheDaemonEndsIt) {
  StartDaemon();
  ASSERT_TRUE(WaitUntil(10, [&] { return Temporas().size() == 1; })) << ReadFile(log_);
  const pid_t pid = Temporas().front();
  EXPECT_TRUE(WaitUntil(10, [&] { return FacePixelsOnScreen(0, 800) >= ClockPixels; }))
      << ReadFile(log_);
  // Watched for three seconds, the daemon never starts it again.
  EXPECT_FALSE(WaitUntil(3, [&] { return Temporas() != std::vector<pid_t>{pid} || Launches() != 1; }));
  EXPECT_EQ(Temporas(), std::vector<pid_t>{pid}) << "relaunched: " << ReadFile(log_);
  EXPECT_EQ(Launches(), 1) << ReadFile(log_);
  EXPECT_EQ(user_->Run(server_.Display(), {"xscreensaver-command", "-deactivate"}, log_), 0);
  EXPECT_TRUE(WaitUntil(2, [&] { return !Alive(pid); })) << "still running: " << ReadFile(log_);
}

TEST_F(DaemonTest, TwoMonitorsTwoProcessesEachItsOwnClock) {
  // One screen split in two monitors, as two outputs side by side would be.
  ASSERT_TRUE(server_.Run("xrandr --setmonitor left 400/100x600/150+0+0 screen >/dev/null"));
  ASSERT_TRUE(server_.Run("xrandr --setmonitor right 400/100x600/150+400+0 none >/dev/null"));
  StartDaemon();
  ASSERT_TRUE(WaitUntil(10, [&] { return Temporas().size() == 2; })) << ReadFile(log_);
  const std::vector<pid_t> pids = Temporas();
  EXPECT_TRUE(WaitUntil(10, [&] {
    return FacePixelsOnScreen(0, 400) >= ClockPixels && FacePixelsOnScreen(400, 800) >= ClockPixels;
  })) << ReadFile(log_);
  EXPECT_FALSE(WaitUntil(3, [&] { return Temporas() != pids || Launches() != 2; }));
  EXPECT_EQ(Temporas(), pids) << "relaunched: " << ReadFile(log_);
  EXPECT_EQ(Launches(), 2) << ReadFile(log_);
  EXPECT_EQ(user_->Run(server_.Display(), {"xscreensaver-command", "-deactivate"}, log_), 0);
  EXPECT_TRUE(WaitUntil(2, [&] { return !Alive(pids[0]) && !Alive(pids[1]); })) << ReadFile(log_);
}

// xsecurelock takes saver_tempora from the tree cmake installs, by its full path.
TEST_F(DaemonTest, XsecurelockShowsTheClockUnderTheLockAndThePasswordUnlocks) {
  const std::string why = HostTestObstacle({"xsecurelock", "xdotool", "cmake"}, true);
  SKIP_OR_FAIL(why);
  const std::string prefix = user_->Home() + "/prefix";
  ASSERT_EQ(std::system(("cmake --install " + BuildDir() + " --prefix " + prefix + " >/dev/null").c_str()), 0);
  std::system(("chmod -R a+rX " + prefix).c_str());
  const std::string log = user_->Home() + "/xsecurelock.log";
  const pid_t lock = user_->Start(
      server_.Display(), {"xsecurelock"}, log,
      {"XSECURELOCK_SAVER=" + prefix + "/libexec/xsecurelock/saver_tempora",
       "XSECURELOCK_PAM_SERVICE=common-auth"});
  ASSERT_TRUE(WaitUntil(10, [&] { return Temporas().size() == 1; })) << ReadFile(log);
  const pid_t pid = Temporas().front();
  EXPECT_TRUE(WaitUntil(10, [&] { return FacePixelsOnScreen(0, 800) >= ClockPixels; })) << ReadFile(log);

  // The first key only wakes the prompt; then a password.
  int status = 0;
  auto tryPassword = [&](const std::string& password) {
    server_.Run("xdotool key space");
    // Paces the keys for the prompt the first one starts; a password typed
    // too soon is tried again.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    server_.Run("xdotool type --delay 20 " + password);
    server_.Run("xdotool key Return");
    return WaitUntil(3, [&] { return waitpid(lock, &status, WNOHANG) == lock; });
  };
  EXPECT_FALSE(tryPassword("Wrong-Guess-7")) << "a wrong password unlocked: " << ReadFile(log);
  EXPECT_TRUE(Alive(pid));
  EXPECT_TRUE(WaitUntil(20, [&] { return tryPassword("Tick-Tock-42"); })) << ReadFile(log);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(log);
  EXPECT_TRUE(WaitUntil(2, [&] { return !Alive(pid); })) << ReadFile(log);
}

}  // namespace
