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
#include "hosts/compositor_session.h"
#include "hosts/pam_service.h"

namespace {

// The desktop's own background.
constexpr RGBColour Background{48, 80, 160};

class Sway : public CompositorSession {
 protected:
  void SetUp() override {
    SKIP_OR_FAIL(HostTestObstacle({"sway", "grim", "wtype", "swayidle"}, true));
    ASSERT_TRUE(user_.Made());
    ASSERT_TRUE(MakeRuntime());
    // Two outputs side by side, no bar, the desktop in a colour of its own; no
    // XWayland, whose display and lock files a killed sway would leave behind.
    user_.WriteHomeFile("sway.conf",
                        "xwayland disable\n"
                        // A binding of the compositor's own that runs a program.
                        "bindsym Ctrl+Alt+k exec touch " + user_.Home() + "/bound\n"
                        "output HEADLESS-1 resolution 640x480 position 0 0 bg #3050a0 solid_color\n"
                        "output HEADLESS-2 resolution 800x600 position 640 0 bg #3050a0 solid_color\n");
    ASSERT_TRUE(StartCompositor({"sway", "-c", user_.Home() + "/sway.conf"},
                                {"WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1",
                                 "WLR_HEADLESS_OUTPUTS=2"},
                                "wayland-1"))
        << ReadFile(CompositorLog());
    outputs_ = {"HEADLESS-1", "HEADLESS-2"};
    // Both outputs configured before anything is drawn on them.
    ASSERT_TRUE(WaitUntil(20, [&] { return Screenshot("HEADLESS-2").Count(Background) > 0; }));
  }

  // The saver in SDL's own Wayland window, as on a desktop without the layer shell.
  pid_t StartSdlSaver(const std::vector<std::string>& args = {"/s"}) const {
    std::vector<std::string> command = Env();
    command.insert(command.end(), {"SDL_VIDEODRIVER=wayland", "env", "-u", "DISPLAY",
                                   std::filesystem::absolute(TemporaBinary()).string(),
                                   "--ini=" + user_.Home() + "/CONTROL.INI", "--backend=sdl"});
    command.insert(command.end(), args.begin(), args.end());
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

  // Each output shows a clock of its own (the other's by the saver's copy),
  // and nothing beneath shows on either.
  void ExpectTheClocksCoverEverything() {
    const Shot first = Screenshot("HEADLESS-1"), second = Screenshot("HEADLESS-2");
    ExpectAClockAlone(first, 640, 480);
    ExpectAClockAlone(second, 800, 600);
    EXPECT_EQ(first.Count(Background), 0);
    EXPECT_EQ(second.Count(Background), 0);
  }
};

TEST_F(Sway, TheOverlayHidesEveryOutputAndAKeyEndsIt) {
  ASSERT_TRUE(client_->ShowWindow(WindowPixel));
  ASSERT_TRUE(WaitUntil(20, [&] { return Pixels(WindowColour) > 0; }));
  WriteSettings("");
  // No --backend: with the layer shell offered the overlay is the default.
  const pid_t saver = StartSaver({"/s"});
  ASSERT_TRUE(WaitUntil(20, [&] { return AllDrawn(); })) << ReadFile(SaverLog());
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

TEST_F(Sway, AnOutputWhoseClockEndsTurnsBlack) {
  WriteSettings("");
  const pid_t saver = StartSaver({"/s"});
  ASSERT_TRUE(WaitUntil(20, [&] { return AllDrawn(); })) << ReadFile(SaverLog());
  pid_t copy = -1;
  for (pid_t pid : ProcessesOf(user_.Uid(), ""))
    if (ReadFile("/proc/" + std::to_string(pid) + "/cmdline").find("--wayland-output=") != std::string::npos) copy = pid;
  ASSERT_GT(copy, 0);
  ASSERT_EQ(kill(copy, SIGKILL), 0);
  // The saver's own surface there, which let the copy's clock show through, is black now.
  EXPECT_TRUE(WaitUntil(20, [&] { return Screenshot("HEADLESS-2").Count(Black) == 800 * 600; }));
  EXPECT_EQ(Ended(saver, 0), -1) << ReadFile(SaverLog());
  EXPECT_NE(ReadFile(SaverLog()).find("the clock of output HEADLESS-2 ended by signal 9; the output is black"),
            std::string::npos)
      << ReadFile(SaverLog());
  ASSERT_EQ(Run({"wtype", "-s", "300", "a"}), 0);
  EXPECT_EQ(Ended(saver, 20), 0) << ReadFile(SaverLog());
}

TEST_F(Sway, ThePointerEnteringStaysAMoveEnds) {
  // The pointer is on the outputs before the saver comes up under it: at the
  // first one's top left corner.
  client_->MovePointer(-5000, -5000);
  WriteSettings("");
  const pid_t saver = StartSaver({"--backend=wayland", "/s"});
  ASSERT_TRUE(WaitUntil(20, [&] { return Drawn(); })) << ReadFile(SaverLog());
  ASSERT_EQ(Ended(saver, 0), -1) << "ended on the pointer's entry: " << ReadFile(SaverLog());
  // Onto the other output, where the saver's copy draws and the saver's own
  // surface beneath it takes the pointer: (900, 100).
  client_->MovePointer(900, 100);
  EXPECT_EQ(Ended(saver, 20), 0) << ReadFile(SaverLog());
  ExpectACleanLog();
}

// The first keyboard types as soon as it appears: its keys may be lost, never the saver.
TEST_F(Sway, AProtectedSaverAsksAndOnlyTheRightPasswordEndsIt) { ExpectOnlyTheRightPasswordEnds(true); }

TEST_F(Sway, WithTheLoginSourceTheUsersLoginPasswordEndsIt) {
  // The real PAM stack, with the service file installed for the test.
  InstalledPamService service;
  ASSERT_TRUE(service.Installed()) << "could not install " << InstalledPamService::Path;
  user_.WriteHomeFile("CONTROL.INI", "[Screensaver]\nPassword=" + Scramble("OWL") +
                                         "\n\n[Tempora, the Screen Saver]\nPWProtected=1\nPasswordSource=login\n");
  const pid_t saver = StartSaver({"/s"});
  ASSERT_TRUE(WaitUntil(20, [&] { return Drawn(); })) << ReadFile(SaverLog());
  ASSERT_EQ(Run({"wtype", "-s", "300", "a"}), 0);
  ASSERT_TRUE(WaitUntil(20, [&] { return Pixels(White) > 10000; })) << ReadFile(SaverLog());
  // The user's login password (the fixture's user has "unused").
  ASSERT_EQ(Run({"wtype", "-s", "300", "unused"}), 0);
  ASSERT_EQ(Run({"wtype", "-s", "300", "-k", "Return"}), 0);
  EXPECT_EQ(Ended(saver, 20), 0) << ReadFile(SaverLog());
  ExpectACleanLog();
}

TEST_F(Sway, TheCompositorsBindingsDoNotRunUnderTheProtectedSaver) {
  const std::string bound = user_.Home() + "/bound";
  const std::vector<std::string> ctrlAltK = {"wtype", "-s", "300", "-M", "ctrl", "-M", "alt", "k", "-m", "alt", "-m", "ctrl"};
  // Without the saver the binding runs.
  ASSERT_EQ(Run(ctrlAltK), 0);
  ASSERT_TRUE(WaitUntil(20, [&] { return std::filesystem::exists(bound); })) << ReadFile(CompositorLog());
  std::filesystem::remove(bound);
  WriteSettings("OWL");
  const pid_t saver = StartSaver({"/s"});
  ASSERT_TRUE(WaitUntil(20, [&] { return Drawn(); })) << ReadFile(SaverLog());
  // The keys go to the saver, which asks for the password, and not to the binding.
  ASSERT_EQ(Run(ctrlAltK), 0);
  ASSERT_TRUE(WaitUntil(20, [&] { return Pixels(White) > 10000; }))
      << (std::filesystem::exists(bound) ? "the binding ran instead\n" : "") << ReadFile(SaverLog());
  ASSERT_EQ(Run(ctrlAltK), 0);
  ASSERT_EQ(Run({"wtype", "-s", "300", "OWL"}), 0);
  ASSERT_EQ(Run({"wtype", "-s", "300", "-k", "Return"}), 0);
  EXPECT_EQ(Ended(saver, 20), 0) << ReadFile(SaverLog());
  EXPECT_FALSE(std::filesystem::exists(bound)) << "the binding ran under the protected saver";
  ExpectACleanLog();
}

TEST_F(Sway, TheConfigurationDialogTakesItsKeys) {
  WriteSettings("");
  const pid_t dialog = StartSaver({"/c"});
  // The dialog's face is white, some 400 x 200 pixels, above the desktop.
  ASSERT_TRUE(WaitUntil(20, [&] { return Pixels(White) > 20000; })) << ReadFile(SaverLog());
  // Escape is Cancel.
  ASSERT_EQ(Run({"wtype", "-s", "300", "-k", "Escape"}), 0);
  EXPECT_EQ(Ended(dialog, 20), 0) << ReadFile(SaverLog());
  ExpectACleanLog();
}

TEST_F(Sway, OneOutputByItsNameIsCoveredAlone) {
  WriteSettings("");
  const pid_t saver = StartSaver({"--monitor=HEADLESS-2", "/s"});
  ASSERT_TRUE(WaitUntil(20, [&] { return Screenshot("HEADLESS-2").Count(Face) > ClockPixels; }))
      << ReadFile(SaverLog());
  ExpectAClockAlone(Screenshot("HEADLESS-2"), 800, 600);
  // The other output keeps its desktop, with no clock and no copy.
  const Shot other = Screenshot("HEADLESS-1");
  EXPECT_EQ(other.Count(Background), 640 * 480);
  EXPECT_EQ(Copies(), 0);
  ASSERT_EQ(Run({"wtype", "-s", "300", "a"}), 0);
  EXPECT_EQ(Ended(saver, 20), 0) << ReadFile(SaverLog());
  ExpectACleanLog();
}

TEST_F(Sway, AnOutputNameTheCompositorLacksIsAnErrorNamingItsOutputs) {
  WriteSettings("");
  const pid_t saver = StartSaver({"--monitor=DP-7", "/s"});
  EXPECT_EQ(Ended(saver, 20), 1);
  const std::string log = ReadFile(SaverLog());
  EXPECT_NE(log.find("has no output DP-7 (its outputs: "), std::string::npos) << log;
  EXPECT_NE(log.find("HEADLESS-1"), std::string::npos) << log;
  EXPECT_NE(log.find("HEADLESS-2"), std::string::npos) << log;
}

TEST_F(Sway, SwayidleStartsItOnIdleAndAKeyEndsIt) {
  WriteSettings("");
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
  ASSERT_TRUE(WaitUntil(20, [&] { return Pixels(WindowColour) > 0; }));
  WriteSettings("");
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
  WriteSettings("");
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

// A window, not the whole screen, coming up under the resting pointer: the
// overlay's (a surface of the size asked for, centred) and SDL's (tiled over
// the output). Its appearing there is no move; a move afterwards ends it.
TEST_F(Sway, TheWindowedSaverStaysAsItAppearsUnderThePointerAndAMoveEndsIt) {
  WriteSettings("");
  // The first output's centre, inside either window.
  client_->MovePointer(-5000, -5000);
  client_->MovePointer(320, 240);
  const std::vector<std::string> windowed{"--windowed", "--size=400x300", "/s"};
  for (bool sdl : {false, true}) {
    SCOPED_TRACE(sdl ? "SDL's window" : "the overlay's window");
    const pid_t saver = sdl ? StartSdlSaver(windowed) : StartSaver(windowed);
    ASSERT_TRUE(WaitUntil(20, [&] { return FirstDrawn() || !Alive(saver); })) << ReadFile(SaverLog());
    // A later picture that differs (the second hand moved): the saver ran on
    // after its window came under the pointer, and read what that sent.
    const Shot first = Screenshot("HEADLESS-1");
    ASSERT_TRUE(WaitUntil(20, [&] { return Screenshot("HEADLESS-1").pixels != first.pixels || !Alive(saver); }));
    ASSERT_EQ(Ended(saver, 0), -1) << "ended as its window appeared under the pointer: " << ReadFile(SaverLog());
    client_->MovePointer(sdl ? -1 : 1, 0);
    ASSERT_EQ(Ended(saver, 20), 0) << ReadFile(SaverLog());
  }
  ExpectACleanLog();
}

TEST_F(Sway, SdlsWaylandWindowSurvivesAKeyboardAppearingAndTypingAtOnce) {
  WriteSettings("");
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
  WriteSettings("");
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
