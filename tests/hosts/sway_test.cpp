// The saver on a real Wayland compositor: headless sway with two outputs, run
// as a throwaway user (sway refuses root). Screenshots through grim, keys
// through wtype (a new virtual keyboard each time: with -s 300 it types once
// the saver has it, without it types at once, which may lose the key but must
// not harm the saver), the pointer through the test's own virtual pointer.
// SDL's own Wayland window, where a compositor has no layer shell, is run here
// too (--backend=sdl, SDL_VIDEODRIVER=wayland, no DISPLAY): sway gives the
// full-screen window the first output.
#include <gtest/gtest.h>

#ifdef TEMPORA_WAYLAND
#include <sys/stat.h>

#include "hosts/host_fixture.h"
#include "hosts/wayland_client.h"
#include "platform/backend/headless/png.h"
#include "settings/scramble.h"

namespace {

// The window beneath, in a colour no clock shows, and the desktop's own background.
constexpr RGBColour WindowColour{1, 254, 3};
constexpr uint32_t WindowPixel = 0x01FE03;
constexpr RGBColour Background{48, 80, 160};
constexpr RGBColour Black{0, 0, 0};
constexpr RGBColour White{255, 255, 255};
constexpr RGBColour Face{239, 207, 63};

struct Shot {
  int width = 0, height = 0;
  std::vector<RGBColour> pixels;
  int Count(RGBColour c) const { return int(std::count(pixels.begin(), pixels.end(), c)); }
};

class Sway : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_OR_FAIL(HostTestObstacle({"sway", "grim", "wtype", "swayidle"}, true));
    ASSERT_TRUE(user_.Made());
    runtime_ = user_.Home() + "/run";
    mkdir(runtime_.c_str(), 0700);
    ASSERT_EQ(chown(runtime_.c_str(), user_.Uid(), gid_t(-1)), 0);
    // Two outputs side by side, no bar, the desktop in a colour of its own; no
    // XWayland, whose display and lock files a killed sway would leave behind.
    user_.WriteHomeFile("sway.conf",
                        "xwayland disable\n"
                        "output HEADLESS-1 resolution 640x480 position 0 0 bg #3050a0 solid_color\n"
                        "output HEADLESS-2 resolution 800x600 position 640 0 bg #3050a0 solid_color\n");
    sway_ = user_.Start("", {"sway", "-c", user_.Home() + "/sway.conf"}, user_.Home() + "/sway.log",
                        {"XDG_RUNTIME_DIR=" + runtime_, "WLR_BACKENDS=headless", "WLR_RENDERER=pixman",
                         "WLR_LIBINPUT_NO_DEVICES=1", "WLR_HEADLESS_OUTPUTS=2"});
    ASSERT_TRUE(WaitUntil(20, [&] { return std::filesystem::exists(runtime_ + "/wayland-1"); }))
        << ReadFile(user_.Home() + "/sway.log");
    client_ = std::make_unique<WaylandTestClient>(runtime_ + "/wayland-1");
    ASSERT_TRUE(client_->Ready());
    // Both outputs configured before anything is drawn on them.
    ASSERT_TRUE(WaitUntil(20, [&] { return Screenshot("HEADLESS-2").Count(Background) > 0; }));
  }

  std::vector<std::string> Env() const { return {"XDG_RUNTIME_DIR=" + runtime_, "WAYLAND_DISPLAY=wayland-1"}; }

  // Runs a command as the user, within the session.
  int Run(std::vector<std::string> command) const {
    const std::vector<std::string> env = Env();
    command.insert(command.begin(), env.begin(), env.end());
    return user_.Run("", command, user_.Home() + "/tools.log", 20);
  }

  Shot Screenshot(const std::string& output) const {
    Shot shot;
    const std::string path = user_.Home() + "/" + output + ".png";
    std::filesystem::remove(path);
    if (Run({"grim", "-o", output, path}) == 0) ReadPng(path, shot.width, shot.height, shot.pixels);
    return shot;
  }

  // The saver as the user's desktop would start it; answers the process whose code is the saver's.
  pid_t StartSaver(const std::vector<std::string>& args) const {
    std::vector<std::string> command = {std::filesystem::absolute(TemporaBinary()).string(),
                                        "--ini=" + user_.Home() + "/CONTROL.INI"};
    command.insert(command.end(), args.begin(), args.end());
    return user_.Start("", command, SaverLog(), Env());
  }
  std::string SaverLog() const { return user_.Home() + "/saver.log"; }
  // The saver in SDL's own Wayland window, as on a desktop without the layer shell.
  pid_t StartSdlSaver() const {
    std::vector<std::string> command = Env();
    command.insert(command.end(), {"SDL_VIDEODRIVER=wayland", "env", "-u", "DISPLAY",
                                   std::filesystem::absolute(TemporaBinary()).string(),
                                   "--ini=" + user_.Home() + "/CONTROL.INI", "--backend=sdl", "/s"});
    return user_.Start("", command, SaverLog());
  }
  // A saver sent a key either took it (its exit code within `seconds`) or
  // never had it (`lost` counts it): then a key typed once it has the keyboard ends it.
  int EndedByTheKeyOrTheNext(pid_t saver, double seconds, int& lost) const {
    const int code = Ended(saver, seconds);
    if (code != -1 || !Alive(saver)) return code;
    ++lost;
    if (!WaitUntil(20, [&] { return FirstDrawn() || !Alive(saver); })) return -1;
    if (Run({"wtype", "-s", "300", "b"}) != 0) return -1;
    return Ended(saver, 20);
  }
  bool FirstDrawn() const { return Screenshot("HEADLESS-1").Count(Face) > ClockPixels; }

  // The saver's exit code, -1 when it has not ended within `seconds`.
  static int Ended(pid_t pid, double seconds) {
    int status = 0;
    if (!WaitUntil(seconds, [&] { return waitpid(pid, &status, WNOHANG) == pid; })) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Each output shows a clock of its own (the other's by the saver's copy),
  // and nothing beneath shows on either.
  void ExpectTheClocksCoverEverything() {
    const Shot first = Screenshot("HEADLESS-1"), second = Screenshot("HEADLESS-2");
    ASSERT_EQ(first.width * first.height, 640 * 480);
    ASSERT_EQ(second.width * second.height, 800 * 600);
    for (const Shot* shot : {&first, &second}) {
      EXPECT_EQ(shot->Count(WindowColour), 0);
      EXPECT_EQ(shot->Count(Background), 0);
    }
    for (const Shot* shot : {&first, &second}) {
      EXPECT_GT(shot->Count(Face), ClockPixels);
      EXPECT_GT(shot->Count(Black), shot->width * shot->height / 2);
    }
  }
  bool Drawn() const {
    return Screenshot("HEADLESS-1").Count(Face) > ClockPixels || Screenshot("HEADLESS-2").Count(Face) > ClockPixels;
  }
  bool BothDrawn() const {
    return Screenshot("HEADLESS-1").Count(Face) > ClockPixels && Screenshot("HEADLESS-2").Count(Face) > ClockPixels;
  }
  int WhitePixels() const { return Screenshot("HEADLESS-1").Count(White) + Screenshot("HEADLESS-2").Count(White); }

  // The user's processes that are a saver's copy on another output.
  int Copies() const {
    int n = 0;
    for (pid_t pid : ProcessesOf(user_.Uid(), "")) {
      std::string command = ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
      n += command.find("--wayland-output=") != std::string::npos;
    }
    return n;
  }

  void ExpectACleanLog() const {
    const std::string log = ReadFile(SaverLog());
    EXPECT_EQ(log.find("no window surface"), std::string::npos) << log;
    EXPECT_EQ(log.find("tempora:"), std::string::npos) << log;
  }

  ThrowawayUser user_{"unused"};
  std::string runtime_;
  pid_t sway_ = -1;
  std::unique_ptr<WaylandTestClient> client_;
};

TEST_F(Sway, TheOverlayHidesEveryOutputAndAKeyEndsIt) {
  ASSERT_TRUE(client_->ShowWindow(WindowPixel));
  ASSERT_TRUE(WaitUntil(20, [&] {
    return Screenshot("HEADLESS-1").Count(WindowColour) + Screenshot("HEADLESS-2").Count(WindowColour) > 0;
  }));
  user_.WriteHomeFile("CONTROL.INI", "");
  // No --backend: with the layer shell offered the overlay is the default.
  const pid_t saver = StartSaver({"/s"});
  ASSERT_TRUE(WaitUntil(20, [&] { return BothDrawn(); })) << ReadFile(SaverLog());
  ExpectTheClocksCoverEverything();
  ASSERT_EQ(Copies(), 1);
  // An output that comes during the run gets a clock too.
  ASSERT_EQ(Run({"sh", "-c", "SWAYSOCK=$(ls \"$XDG_RUNTIME_DIR\"/sway-ipc.*) swaymsg create_output"}), 0);
  ASSERT_TRUE(WaitUntil(20, [&] { return Screenshot("HEADLESS-3").Count(Face) > ClockPixels; }));
  EXPECT_EQ(Copies(), 2);
  ASSERT_EQ(Run({"wtype", "-s", "300", "a"}), 0);
  EXPECT_EQ(Ended(saver, 20), 0) << ReadFile(SaverLog());
  // The copy went with it.
  EXPECT_TRUE(WaitUntil(20, [&] { return Copies() == 0; }));
  ExpectACleanLog();
}

TEST_F(Sway, ThePointerEnteringStaysAMoveEnds) {
  // The pointer is on the outputs before the saver comes up under it: at the
  // first one's top left corner.
  client_->MovePointer(-5000, -5000);
  user_.WriteHomeFile("CONTROL.INI", "");
  const pid_t saver = StartSaver({"--backend=wayland", "/s"});
  ASSERT_TRUE(WaitUntil(20, [&] { return Drawn(); })) << ReadFile(SaverLog());
  ASSERT_EQ(Ended(saver, 0), -1) << "ended on the pointer's entry: " << ReadFile(SaverLog());
  // Onto the other output, where the saver's copy draws and the saver's own
  // surface beneath it takes the pointer: (900, 100).
  client_->MovePointer(900, 100);
  EXPECT_EQ(Ended(saver, 20), 0) << ReadFile(SaverLog());
  ExpectACleanLog();
}

TEST_F(Sway, AProtectedSaverAsksAndOnlyTheRightPasswordEndsIt) {
  user_.WriteHomeFile("CONTROL.INI", "[Screensaver]\nPassword=" + Scramble("OWL") +
                                         "\n\n[Tempora, the Screen Saver]\nPWProtected=1\n");
  const pid_t saver = StartSaver({"/s"});
  ASSERT_TRUE(WaitUntil(20, [&] { return Drawn(); })) << ReadFile(SaverLog());
  ASSERT_EQ(Run({"wtype", "-s", "300", "a"}), 0);
  // The dialog is a white box of some 250 x 120 pixels.
  ASSERT_TRUE(WaitUntil(20, [&] { return WhitePixels() > 10000; })) << ReadFile(SaverLog());
  const int asking = WhitePixels();
  // A wrong password: the alert says so, the saver stays. The first keyboard
  // types as soon as it appears: its keys may be lost, never the saver.
  ASSERT_EQ(Run({"wtype", "xy"}), 0);
  ASSERT_EQ(Run({"wtype", "-s", "300", "z"}), 0);
  ASSERT_EQ(Run({"wtype", "-s", "300", "-k", "Return"}), 0);
  ASSERT_TRUE(WaitUntil(20, [&] { return WhitePixels() != asking; }));
  ASSERT_EQ(Run({"wtype", "-s", "300", "-k", "Return"}), 0);
  ASSERT_TRUE(WaitUntil(20, [&] { return WhitePixels() < 1000; }));
  ASSERT_EQ(Ended(saver, 0), -1) << ReadFile(SaverLog());
  // Asked again, the right one ends the run: a window that opens meanwhile
  // stays beneath and takes no key.
  ASSERT_EQ(Run({"wtype", "-s", "300", "a"}), 0);
  ASSERT_TRUE(WaitUntil(20, [&] { return WhitePixels() > 10000; }));
  ASSERT_TRUE(client_->ShowWindow(WindowPixel));
  ASSERT_EQ(Run({"wtype", "-s", "300", "OWL"}), 0);
  ASSERT_EQ(Run({"wtype", "-s", "300", "-k", "Return"}), 0);
  EXPECT_EQ(Ended(saver, 20), 0) << ReadFile(SaverLog());
  ExpectACleanLog();
  // The window was there all along, beneath.
  EXPECT_GT(Screenshot("HEADLESS-1").Count(WindowColour) + Screenshot("HEADLESS-2").Count(WindowColour), 0);
}

TEST_F(Sway, TheConfigurationDialogTakesItsKeys) {
  user_.WriteHomeFile("CONTROL.INI", "");
  const pid_t dialog = StartSaver({"/c"});
  // The dialog's face is white, some 400 x 200 pixels, above the desktop.
  ASSERT_TRUE(WaitUntil(20, [&] { return WhitePixels() > 20000; })) << ReadFile(SaverLog());
  // Escape is Cancel.
  ASSERT_EQ(Run({"wtype", "-s", "300", "-k", "Escape"}), 0);
  EXPECT_EQ(Ended(dialog, 20), 0) << ReadFile(SaverLog());
  ExpectACleanLog();
}

TEST_F(Sway, SwayidleStartsItOnIdleAndAKeyEndsIt) {
  user_.WriteHomeFile("CONTROL.INI", "");
  const std::string line = std::filesystem::absolute(TemporaBinary()).string() + " --ini=" +
                           user_.Home() + "/CONTROL.INI /s";
  std::vector<std::string> command = Env();
  command.insert(command.end(), {"swayidle", "-w", "timeout", "1", line});
  user_.Start("", command, SaverLog());
  ASSERT_TRUE(WaitUntil(30, [&] { return Drawn(); })) << ReadFile(SaverLog());
  ASSERT_EQ(Run({"wtype", "-s", "300", "a"}), 0);
  EXPECT_TRUE(WaitUntil(20, [&] { return ProcessesOf(user_.Uid(), "tempora").empty(); }));
  ExpectACleanLog();
}

TEST_F(Sway, SdlsWaylandWindowDrawsTheClockOverItsOutputAlone) {
  ASSERT_TRUE(client_->ShowWindow(WindowPixel));
  ASSERT_TRUE(WaitUntil(20, [&] {
    return Screenshot("HEADLESS-1").Count(WindowColour) + Screenshot("HEADLESS-2").Count(WindowColour) > 0;
  }));
  user_.WriteHomeFile("CONTROL.INI", "");
  const pid_t saver = StartSdlSaver();
  ASSERT_TRUE(WaitUntil(20, [&] { return FirstDrawn(); })) << ReadFile(SaverLog());
  // The window is the first output's, the window beneath hidden; nothing of
  // the saver's on the second.
  const Shot first = Screenshot("HEADLESS-1"), second = Screenshot("HEADLESS-2");
  ASSERT_EQ(first.width * first.height, 640 * 480);
  EXPECT_EQ(first.Count(WindowColour), 0);
  EXPECT_EQ(first.Count(Background), 0);
  EXPECT_GT(first.Count(Black), 640 * 480 / 2);
  EXPECT_EQ(second.Count(Face), 0);
  EXPECT_EQ(second.Count(Black), 0);
  EXPECT_GT(second.Count(Background), 0);
  ASSERT_EQ(Run({"wtype", "-s", "300", "a"}), 0);
  EXPECT_EQ(Ended(saver, 20), 0) << ReadFile(SaverLog());
  ExpectACleanLog();
}

// Twenty runs each: the events race with the window's appearance differently each time.
constexpr int SdlRuns = 20;

TEST_F(Sway, SdlsWaylandWindowStaysAsThePointerEntersAndAMoveEndsIt) {
  user_.WriteHomeFile("CONTROL.INI", "");
  // On the first output, where the window comes up under it.
  client_->MovePointer(-5000, -5000);
  client_->MovePointer(300, 200);
  for (int run = 0; run < SdlRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const pid_t saver = StartSdlSaver();
    ASSERT_TRUE(WaitUntil(20, [&] { return FirstDrawn(); })) << ReadFile(SaverLog());
    // The entry came with the window's first frames; half a second on, it has been read.
    ASSERT_EQ(Ended(saver, 0.5), -1) << "ended on the pointer's entry: " << ReadFile(SaverLog());
    client_->MovePointer(run % 2 ? 1 : -1, 0);
    ASSERT_EQ(Ended(saver, 20), 0) << ReadFile(SaverLog());
  }
  ExpectACleanLog();
}

TEST_F(Sway, SdlsWaylandWindowSurvivesAKeyboardAppearingAndTypingAtOnce) {
  user_.WriteHomeFile("CONTROL.INI", "");
  int lost = 0;
  for (int run = 0; run < SdlRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const pid_t saver = StartSdlSaver();
    // Typed at a moment of its start-up each run, from at once to once it shows.
    std::this_thread::sleep_for(std::chrono::milliseconds(50 * run));
    ASSERT_EQ(Run({"wtype", "a"}), 0);
    ASSERT_EQ(EndedByTheKeyOrTheNext(saver, 1, lost), 0) << ReadFile(SaverLog());
  }
  RecordProperty("keys_lost", lost);
  ExpectACleanLog();
}

TEST_F(Sway, SdlsWaylandWindowSurvivesAKeyHeldAsItAppears) {
  user_.WriteHomeFile("CONTROL.INI", "");
  // Held for three seconds, from before the saver starts until after it has the keyboard.
  std::vector<std::string> hold = Env();
  hold.insert(hold.end(), {"wtype", "-P", "a", "-s", "3000", "-p", "a"});
  const pid_t holder = user_.Start("", hold, user_.Home() + "/tools.log");
  ASSERT_TRUE(WaitUntil(20, [&] { return !ProcessesOf(user_.Uid(), "wtype").empty(); }));
  const pid_t saver = StartSdlSaver();
  ASSERT_TRUE(WaitUntil(20, [&] { return FirstDrawn() || !Alive(saver); })) << ReadFile(SaverLog());
  ASSERT_EQ(Ended(holder, 20), 0);
  int lost = 0;
  EXPECT_EQ(EndedByTheKeyOrTheNext(saver, 0, lost), 0) << ReadFile(SaverLog());
  ExpectACleanLog();
}

}  // namespace

#else
TEST(Sway, NeedsTheWaylandBackend) { GTEST_SKIP() << "this build has no Wayland backend"; }
#endif
