// The protected saver under a real window manager (openbox on a private X
// server) and without one: window switching and newly mapped windows get
// neither the keyboard nor the pointer, and nothing stays above the saver.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "settings/scramble.h"
#include "support/program.h"
#include "support/x11_client.h"
#include "support/xvfb.h"

namespace {

// The saver window's title.
constexpr const char* AppTitle = "Tempora, the Screen Saver";

// The protected saver on a private X server, with or without a window manager.
class ProtectedSaver : public ::testing::Test {
 protected:
  void StartServer(bool windowManager) {
    std::string why = xvfb_.StartWithTools(800, 600);
    if (why.empty() && windowManager && !XvfbServer::ProgramExists("openbox"))
      why = "openbox is missing";
    // CI installs everything these tests need: there a missing tool is a failure.
    if (!why.empty() && std::getenv("CI")) FAIL() << why;
    if (!why.empty()) GTEST_SKIP() << why;
    if (windowManager) {
      wm_ = xvfb_.StartClient({"openbox", "--sm-disable"}, dir_ / "openbox.txt");
    }
    // Every saver here is protected: its windows live in the composite overlay window.
    client_ = std::make_unique<X11Client>(xvfb_.Display(), true);
    ASSERT_TRUE(client_->Connected());
    if (windowManager) {
      ASSERT_TRUE(WaitUntil([&] { return client_->WindowManagerRuns(); }, 20))
          << ReadFile(dir_ / "openbox.txt");
    }
    xvfb_.Run("xdotool mousemove 400 300");
  }
  void TearDown() override {
    saver_.reset();
    client_.reset();
    if (wm_ > 0) StopProcess(wm_);
  }

  // Starts the saver with a password to ask for and waits until it holds input
  // (only the pointer when `keyboardToo` is false).
  void StartProtectedSaver(bool keyboardToo = true) {
    WriteFile(dir_ / "CONTROL.INI", "[Screensaver]\nPassword=" + Scramble("OWL") +
                                        "\n\n[" + AppTitle + "]\nPWProtected=1\n");
    saver_ = std::make_unique<Program>(
        std::vector<std::string>{"--ini=" + dir_ / "CONTROL.INI", "/s"},
        std::vector<std::string>{"DISPLAY=" + xvfb_.Display(), "XDG_RUNTIME_DIR=" + dir_.path(),
                                 "XDG_CONFIG_HOME=" + dir_.path()},
        dir_ / "output.txt");
    ASSERT_TRUE(WaitUntil(
        [&] {
          window_ = client_->FindByName(AppTitle);
          return window_ && client_->Viewable(window_) &&
                 (!keyboardToo || client_->KeyboardHeldElsewhere()) &&
                 client_->PointerHeldElsewhere();
        },
        20))
        << "the saver never held the keyboard and pointer\n" << ReadFile(dir_ / "output.txt");
  }

  // Watches for `seconds` that the saver stays up, on top of `other`, with
  // both grabs, and that no key reaches `other`; "" or the first thing that gave way.
  std::string HoldsAgainst(XWindow other, double seconds) {
    std::string failure;
    WaitUntil(
        [&] {
          if (!saver_->Running()) failure = "the saver ended";
          else if (!client_->Viewable(window_)) failure = "the saver window was unmapped";
          else if (!client_->KeyboardHeldElsewhere()) failure = "another client took the keyboard";
          else if (!client_->PointerHeldElsewhere()) failure = "another client took the pointer";
          else if (client_->TakeKeyPresses(other) > 0) failure = "keys reached the other window";
          else if (client_->StackIndex(other) > client_->StackIndex(window_))
            failure = "the other window came above the saver";
          return !failure.empty();
        },
        seconds);
    return failure;
  }

  XvfbServer xvfb_;
  TempDir dir_;
  pid_t wm_ = -1;
  std::unique_ptr<X11Client> client_;
  std::unique_ptr<Program> saver_;
  XWindow window_ = 0;
};

class UnderWindowManager : public ProtectedSaver {
 protected:
  void SetUp() override { StartServer(true); }
};

class WithoutWindowManager : public ProtectedSaver {
 protected:
  void SetUp() override { StartServer(false); }
};

TEST_F(UnderWindowManager, WindowSwitchingDoesNotGetPastTheProtectedSaver) {
  const XWindow beneath = client_->MapWindow("beneath", 40, 40, 300, 200);
  ASSERT_TRUE(client_->WaitManaged(beneath, 10));
  StartProtectedSaver();
  for (const char* keys : {"alt+Tab", "alt+shift+Tab", "super+Tab", "alt+Escape"}) {
    ASSERT_TRUE(xvfb_.Run(std::string("xdotool key ") + keys));
    ASSERT_TRUE(xvfb_.Run("xdotool type wren"));
    EXPECT_EQ(HoldsAgainst(beneath, 1.5), "") << ReadFile(dir_ / "output.txt") << "after " << keys;
  }
}

TEST_F(UnderWindowManager, TheRightPasswordStillEndsTheHeldSaver) {
  StartProtectedSaver();
  ASSERT_TRUE(xvfb_.Run("xdotool key shift"));
  ASSERT_TRUE(xvfb_.Run("xdotool type OWL"));
  ASSERT_TRUE(xvfb_.Run("xdotool key Return"));
  EXPECT_EQ(saver_->Wait(10), 0) << ReadFile(dir_ / "output.txt");
}

TEST_F(UnderWindowManager, AMinimisedProtectedSaverComesBackWithItsGrabs) {
  const XWindow beneath = client_->MapWindow("beneath", 40, 40, 300, 200);
  ASSERT_TRUE(client_->WaitManaged(beneath, 10));
  StartProtectedSaver();
  // Another client asks the window manager to iconify the saver. While the
  // window manager unmaps and maps it again nothing can be grabbed; after that
  // the saver holds everything again.
  ASSERT_TRUE(xvfb_.Run("xdotool windowminimize " + std::to_string(window_)));
  EXPECT_TRUE(WaitUntil([&] { return HoldsAgainst(beneath, 0.5).empty(); }, 5))
      << "the saver did not come back";
  client_->TakeKeyPresses(beneath);
  ASSERT_TRUE(xvfb_.Run("xdotool type wren"));
  EXPECT_EQ(HoldsAgainst(beneath, 1.5), "") << ReadFile(dir_ / "output.txt");
}

TEST_F(UnderWindowManager, TheKeyboardIsTakenOnceAnotherClientLetsGoOfIt) {
  X11Client holder(xvfb_.Display());
  ASSERT_EQ(XGrabKeyboard(holder.display(), holder.Root(), False, GrabModeAsync, GrabModeAsync,
                          CurrentTime),
            GrabSuccess);
  XSync(holder.display(), False);
  StartProtectedSaver(false);
  // Refused, the saver goes on asking rather than giving way...
  EXPECT_FALSE(WaitUntil([&] { return !saver_->Running(); }, 1)) << ReadFile(dir_ / "output.txt");
  XUngrabKeyboard(holder.display(), CurrentTime);
  XSync(holder.display(), False);
  // ...and has the keyboard as soon as it is free.
  EXPECT_TRUE(WaitUntil([&] { return client_->KeyboardHeldElsewhere(); }, 2));
}

TEST_F(UnderWindowManager, NewWindowsStayBeneathTheProtectedSaverWithoutInput) {
  StartProtectedSaver();
  struct Case {
    const char* name;
    bool above;  // the newcomer asks to be kept above others too
  };
  for (const Case& c : {Case{"newcomer", false}, Case{"top-most newcomer", true}}) {
    SCOPED_TRACE(c.name);
    const XWindow other = client_->MapWindow(c.name, 100, 100, 200, 150, c.above);
    ASSERT_TRUE(client_->WaitManaged(other, 10));
    // One asking to be top-most shows above until the saver has raised itself again.
    EXPECT_TRUE(WaitUntil(
        [&] { return client_->StackIndex(window_) > client_->StackIndex(other); }, 2))
        << "the saver stayed beneath";
    ASSERT_TRUE(xvfb_.Run("xdotool type wren"));
    EXPECT_EQ(HoldsAgainst(other, 1.5), "") << ReadFile(dir_ / "output.txt");
    EXPECT_TRUE(WaitUntil([&] { return client_->Focus() != other; }, 2))
        << "the new window kept the focus";
  }
}

TEST_F(WithoutWindowManager, ANewWindowMappedOnTopIsCoveredAgain) {
  StartProtectedSaver();
  // Without a window manager a newly mapped window starts on top of the stack.
  const XWindow other = client_->MapWindow("newcomer", 100, 100, 200, 150);
  ASSERT_TRUE(client_->WaitManaged(other, 10));
  EXPECT_TRUE(WaitUntil(
      [&] { return client_->StackIndex(window_) > client_->StackIndex(other); }, 2))
      << "the saver stayed beneath";
  ASSERT_TRUE(xvfb_.Run("xdotool mousemove 150 150 type wren"));
  EXPECT_EQ(HoldsAgainst(other, 1.5), "") << ReadFile(dir_ / "output.txt");
}

}  // namespace
