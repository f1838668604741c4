// Nothing is pushed while nobody can see it: the saver's window, or a host's
// window it draws into, covered by another window, unmapped, or on monitors
// the server has powered down (faked through TEMPORA_DPMS_FILE: Xvfb has no
// DPMS). Every picture pushed into the window is recorded by the X server
// itself, so a push nobody could see counts too. Seen again, the first push is
// the whole window; covered, input still ends the saver.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>

#include "settings/scramble.h"
#include "support/image_pushes.h"
#include "support/program.h"
#include "support/x11_client.h"
#include "support/xvfb.h"

namespace {

constexpr const char* AppTitle = "Tempora, the Screen Saver";
constexpr int Width = 640, Height = 480;

enum class Place { SaversWindow, HostsWindow };
enum class Way { Covered, Unmapped, PoweredDown };

struct Case {
  Place place;
  Way way;
  const char* power;  // what the faked DPMS says while powered down
};

std::string Name(const ::testing::TestParamInfo<Case>& info) {
  const char* place = info.param.place == Place::SaversWindow ? "SaversWindow" : "HostsWindow";
  const char* way = info.param.way == Way::Covered ? "Covered" : info.param.way == Way::Unmapped ? "Unmapped" : "PoweredDown";
  return std::string(place) + way;
}

void PrintTo(const Case& c, std::ostream* out) {
  *out << Name(::testing::TestParamInfo<Case>(c, 0));
}

class UnseenRun : public ::testing::Test {
 protected:
  void SetUp() override { StartServer(Width, Height); }
  void StartServer(int width, int height) {
    SKIP_OR_FAIL(xvfb_.StartWithTools(width, height));
    client_ = std::make_unique<X11Client>(xvfb_.Display());
    ASSERT_TRUE(client_->Connected());
    recorder_ = std::make_unique<ImagePushRecorder>(xvfb_.Display());
    ASSERT_TRUE(recorder_->Ready()) << "the X server records no requests (RECORD)";
    SetPower("on");
  }
  std::unique_ptr<Program> Start(std::vector<std::string> args) {
    args.insert(args.begin(), "--ini=" + dir_ / "CONTROL.INI");
    return std::make_unique<Program>(
        args,
        std::vector<std::string>{"DISPLAY=" + xvfb_.Display(), "XDG_RUNTIME_DIR=" + dir_.path(),
                                 "XDG_CONFIG_HOME=" + dir_.path(), "TEMPORA_DPMS_FILE=" + dir_ / "dpms"},
        dir_ / "output.txt");
  }
  void SetPower(const char* word) { std::ofstream(dir_ / "dpms") << word << "\n"; }
  // The protected saver started, its window viewable and drawn into.
  void StartProtected(std::unique_ptr<Program>& saver, XWindow& window) {
    WriteFile(dir_ / "CONTROL.INI", "[Screensaver]\nPassword=" + Scramble("OWL") + "\n\n[" + AppTitle +
                                        "]\nPWProtected=1\n");
    saver = Start({"/s"});
    ASSERT_TRUE(WaitUntil([&] { return (window = client_->FindByName(AppTitle)) && client_->Viewable(window); }, 30))
        << ReadFile(dir_ / "output.txt");
    ASSERT_TRUE(Pushing(window)) << ReadFile(dir_ / "output.txt");
  }
  // As a compositing manager would: the lock's windows stay among the root's
  // children, where a raise reaches them.
  void HoldCompositingSelection() {
    XDisplay* x = client_->display();
    const XWindow owner = XCreateSimpleWindow(x, client_->Root(), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(x, XInternAtom(x, "_NET_WM_CM_S0", False), owner, CurrentTime);
    XSync(x, False);
  }
  // The saver draws into `window`: pushes into it come.
  bool Pushing(XWindow window) {
    return WaitUntil(30, [&] { return !recorder_->Take(window, 0.1).empty(); });
  }
  // Nothing pushed into `window` for half a second, within the deadline.
  bool Stops(XWindow window) {
    return WaitUntil(20, [&] { return recorder_->Take(window, 0.5).empty(); });
  }
  // The pushes into `window` from now until the first one, within the deadline.
  std::vector<ImagePush> UntilPushed(XWindow window) {
    std::vector<ImagePush> pushes;
    WaitUntil(20, [&] { return !(pushes = recorder_->Take(window, 0.1)).empty(); });
    return pushes;
  }
  void Hide(Way way, const char* power, XWindow window, XWindow& cover) {
    switch (way) {
      case Way::Covered:
        // Above it and as large: the saver's window is fully obscured.
        cover = client_->MapColoured(0, 0, Width, Height, 0x0000FF, true);
        break;
      case Way::Unmapped:
        XUnmapWindow(client_->display(), window);
        XSync(client_->display(), False);
        break;
      case Way::PoweredDown:
        SetPower(power);
        break;
    }
  }
  void Reveal(Way way, XWindow window, XWindow cover) {
    switch (way) {
      case Way::Covered:
        XDestroyWindow(client_->display(), cover);
        break;
      case Way::Unmapped:
        XMapWindow(client_->display(), window);
        break;
      case Way::PoweredDown:
        SetPower("on");
        break;
    }
    XSync(client_->display(), False);
  }
  // Hidden: nothing pushed, over a second; seen again: pushes come, the first the whole window.
  void ExpectNothingPushedWhileHidden(const Case& c, XWindow window, Program& saver) {
    ASSERT_TRUE(Pushing(window)) << ReadFile(dir_ / "output.txt");
    XWindow cover = 0;
    Hide(c.way, c.power, window, cover);
    ASSERT_TRUE(Stops(window)) << ReadFile(dir_ / "output.txt");
    EXPECT_TRUE(recorder_->Take(window, 1.0).empty());
    Reveal(c.way, window, cover);
    const std::vector<ImagePush> pushes = UntilPushed(window);
    ASSERT_FALSE(pushes.empty()) << ReadFile(dir_ / "output.txt");
    const ImagePush& first = pushes.front();
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.y, 0);
    EXPECT_EQ(first.width, Width);
    EXPECT_EQ(first.height, Height);
    EXPECT_TRUE(saver.Running()) << ReadFile(dir_ / "output.txt");
  }

  XvfbServer xvfb_;
  TempDir dir_;
  std::unique_ptr<X11Client> client_;
  std::unique_ptr<ImagePushRecorder> recorder_;
};

class Unseen : public UnseenRun, public ::testing::WithParamInterface<Case> {};

TEST_P(Unseen, NothingIsPushedAndSeenAgainTheWholeWindowAtOnce) {
  if (GetParam().place == Place::SaversWindow) {
    const auto saver = Start({"/s"});
    XWindow window = 0;
    ASSERT_TRUE(WaitUntil([&] { return (window = client_->FindByName(AppTitle)) && client_->Viewable(window); }, 30))
        << ReadFile(dir_ / "output.txt");
    ExpectNothingPushedWhileHidden(GetParam(), window, *saver);
    return;
  }
  const XWindow window = client_->MapColoured(0, 0, Width, Height, 0x000000, false);
  char id[32];
  std::snprintf(id, sizeof id, "--window-id=0x%lx", window);
  const auto saver = Start({id});
  ExpectNothingPushedWhileHidden(GetParam(), window, *saver);
  saver->Signal(SIGTERM);
  EXPECT_EQ(saver->Wait(20), 0) << ReadFile(dir_ / "output.txt");
}

INSTANTIATE_TEST_SUITE_P(, Unseen,
                         ::testing::Values(Case{Place::SaversWindow, Way::Covered, ""},
                                           Case{Place::SaversWindow, Way::Unmapped, ""},
                                           Case{Place::SaversWindow, Way::PoweredDown, "off"},
                                           Case{Place::HostsWindow, Way::Covered, ""},
                                           Case{Place::HostsWindow, Way::Unmapped, ""},
                                           Case{Place::HostsWindow, Way::PoweredDown, "standby"}),
                         Name);

// Covered, the saver still reads its input: a key ends it at once.
TEST_F(UnseenRun, CoveredTheSaverStillEndsOnAKey) {
  const auto saver = Start({"/s"});
  XWindow window = 0;
  ASSERT_TRUE(WaitUntil([&] { return (window = client_->FindByName(AppTitle)) && client_->Viewable(window); }, 30))
      << ReadFile(dir_ / "output.txt");
  ASSERT_TRUE(Pushing(window)) << ReadFile(dir_ / "output.txt");
  XWindow cover = 0;
  Hide(Way::Covered, "", window, cover);
  ASSERT_TRUE(Stops(window)) << ReadFile(dir_ / "output.txt");
  ASSERT_TRUE(saver->Running()) << ReadFile(dir_ / "output.txt");
  ASSERT_TRUE(xvfb_.Run("xdotool key space"));
  EXPECT_EQ(saver->Wait(10), 0) << ReadFile(dir_ / "output.txt");
}

// Over two monitors each window decides for itself: the copy's window on the
// right covered, the copy pushes nothing while the saver's own goes on.
class UnseenMonitors : public UnseenRun {
 protected:
  void SetUp() override {
    SKIP_OR_FAIL(MissingProgram({"xrandr"}));
    StartServer(1600, 600);
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(xvfb_.Run("xrandr --setmonitor '*left' 800/200x600/150+0+0 screen >/dev/null"));
    ASSERT_TRUE(xvfb_.Run("xrandr --setmonitor right 800/200x600/150+800+0 none >/dev/null"));
  }
};

TEST_F(UnseenMonitors, EachMonitorsWindowStopsWhenItAloneIsCovered) {
  const auto saver = Start({"/s"});
  XWindow left = 0, right = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::vector<XWindow> windows = client_->FindAllByName(AppTitle);
        left = right = 0;
        for (XWindow w : windows) {
          int x = 0, y = 0, width = 0, height = 0;
          if (!client_->Viewable(w) || !client_->Place(w, x, y, width, height)) continue;
          (x == 0 ? left : right) = w;
        }
        return left && right;
      },
      30))
      << ReadFile(dir_ / "output.txt");
  ASSERT_TRUE(Pushing(left)) << ReadFile(dir_ / "output.txt");
  ASSERT_TRUE(Pushing(right)) << ReadFile(dir_ / "output.txt");
  const XWindow cover = client_->MapColoured(800, 0, 800, 600, 0x0000FF, true);
  ASSERT_TRUE(Stops(right)) << ReadFile(dir_ / "output.txt");
  EXPECT_TRUE(recorder_->Take(right, 1.0).empty());
  EXPECT_TRUE(Pushing(left)) << ReadFile(dir_ / "output.txt");
  XDestroyWindow(client_->display(), cover);
  XSync(client_->display(), False);
  const std::vector<ImagePush> pushes = UntilPushed(right);
  ASSERT_FALSE(pushes.empty()) << ReadFile(dir_ / "output.txt");
  EXPECT_EQ(pushes.front().width, 800);
  EXPECT_EQ(pushes.front().height, 600);
  EXPECT_TRUE(saver->Running()) << ReadFile(dir_ / "output.txt");
}

// Protected, full screen: a window raised over the lock is put beneath it
// again at once, and the saver goes on showing. In the composite overlay
// window nothing comes above it at all; among the root's children (a
// compositing manager's selection held, here by the test) it may be covered
// for the moment the repair takes, and shows the whole picture again after.
class UnseenLock : public UnseenRun, public ::testing::WithParamInterface<bool> {};

TEST_P(UnseenLock, AWindowRaisedOverItStopsNothingForLong) {
  XDisplay* x = client_->display();
  const bool overlay = GetParam();
  if (!overlay) HoldCompositingSelection();
  client_->LookInOverlay(overlay);
  XWindow window = 0;
  std::unique_ptr<Program> saver;
  StartProtected(saver, window);
  if (HasFatalFailure()) return;
  const XWindow cover = client_->MapColoured(0, 0, Width, Height, 0xFE01FD, true);
  for (int i = 0; i < 5; ++i) {
    XRaiseWindow(x, cover);
    XSync(x, False);
    ASSERT_TRUE(Pushing(window)) << "raise " << i << "\n" << ReadFile(dir_ / "output.txt");
  }
  EXPECT_TRUE(saver->Running()) << ReadFile(dir_ / "output.txt");
}

// Unseen, the lock still keeps itself: a window raised over it while the
// monitors sleep is put beneath it again, and the saver's window shows the
// whole picture once they wake.
TEST_F(UnseenRun, PoweredDownTheLockStillPutsAWindowRaisedOverItBeneath) {
  XDisplay* x = client_->display();
  // Among the root's children, where a raise reaches the saver's window.
  HoldCompositingSelection();
  XWindow window = 0;
  std::unique_ptr<Program> saver;
  StartProtected(saver, window);
  if (HasFatalFailure()) return;
  const XWindow cover = client_->MapColoured(0, 0, Width, Height, 0xFE01FD, true);
  auto onTop = [&] {
    XWindow root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    bool top = false;
    if (XQueryTree(x, client_->Root(), &root, &parent, &children, &count)) {
      top = count > 0 && children[count - 1] == window;
      if (children) XFree(children);
    }
    return top;
  };
  ASSERT_TRUE(WaitUntil(onTop, 10)) << ReadFile(dir_ / "output.txt");
  SetPower("off");
  ASSERT_TRUE(Stops(window)) << ReadFile(dir_ / "output.txt");
  XRaiseWindow(x, cover);
  XSync(x, False);
  EXPECT_TRUE(WaitUntil(onTop, 10)) << ReadFile(dir_ / "output.txt");
  EXPECT_TRUE(recorder_->Take(window, 0.5).empty());
  SetPower("on");
  const std::vector<ImagePush> pushes = UntilPushed(window);
  ASSERT_FALSE(pushes.empty()) << ReadFile(dir_ / "output.txt");
  EXPECT_EQ(pushes.front().width, Width);
  EXPECT_EQ(pushes.front().height, Height);
  EXPECT_TRUE(saver->Running()) << ReadFile(dir_ / "output.txt");
}

INSTANTIATE_TEST_SUITE_P(, UnseenLock, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "InTheOverlay" : "AmongTheRootsChildren";
                         });

}  // namespace
