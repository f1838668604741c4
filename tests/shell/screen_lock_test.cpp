// The protected full-screen saver as a lock, under several window managers
// and none: whatever another client or the window manager does to its
// windows, nothing of what lies beneath shows on any monitor, the keyboard and
// the pointer stay with the saver, and it does not end. What lies beneath is
// a colour no clock draws, so one pixel of it in a screenshot is a failure.
#include <gtest/gtest.h>
#include <signal.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "settings/scramble.h"
#include "support/pam_wrapper.h"
#include "support/program.h"
#include "support/root_sampler.h"

#define Window XWindow
#define Display XDisplay
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#undef Window
#undef Display
#include "support/x11_client.h"
#include "support/xvfb.h"

namespace {

constexpr const char* AppTitle = "Tempora, the Screen Saver";
// A magenta no palette of the saver has: no clock, panel or dialog draws it.
constexpr unsigned long Beneath = 0xFE01FD;

struct Manager {
  const char* name;     // also the program, "" for none
  const char* option;   // its one option, or null
};
void PrintTo(const Manager& m, std::ostream* os) { *os << (*m.name ? m.name : "none"); }

class ScreenLock : public ::testing::Test {
 protected:
  // An X server of `width` x `height`, a monitor of 800 x 600 each from the
  // left, with `manager` running on it, and magenta beneath everything: an
  // override-redirect window over the whole screen at the bottom of the stack,
  // and a managed window that counts the keys and clicks it gets.
  void StartServer(const Manager& manager, int width, int monitors) {
    std::string why = xvfb_.StartWithTools(width, 600);
    if (why.empty() && *manager.name && !XvfbServer::ProgramExists(manager.name))
      why = std::string(manager.name) + " is missing";
    if (why.empty() && !XvfbServer::ProgramExists("xrandr")) why = "xrandr is missing";
    // CI installs everything these tests need: there a missing tool is a failure.
    if (!why.empty() && std::getenv("CI")) FAIL() << why;
    if (!why.empty()) GTEST_SKIP() << why;
    if (monitors == 2) {
      ASSERT_TRUE(xvfb_.Run("xrandr --setmonitor '*left' 800/200x600/150+0+0 screen >/dev/null"));
      ASSERT_TRUE(xvfb_.Run("xrandr --setmonitor right 800/200x600/150+800+0 none >/dev/null"));
    }
    client_ = std::make_unique<X11Client>(xvfb_.Display());
    ASSERT_TRUE(client_->Connected());
    desktop_ = client_->MapColoured(0, 0, width, 600, Beneath, true);
    XLowerWindow(client_->display(), desktop_);
    manager_ = manager;
    StartManager();
    beneath_ = client_->MapColoured(40, 40, 400, 300, Beneath, false);
    XStoreName(client_->display(), beneath_, "beneath");
    ASSERT_TRUE(client_->WaitManaged(beneath_, 20));
    xvfb_.Run("xdotool mousemove 400 300");
  }

  void StartManager() {
    if (!*manager_.name) return;
    // twm places a new window by hand, holding the whole server meanwhile, unless told otherwise.
    // Without a title bar and border it leaves the unprotected saver's window where it was made:
    // a window moved under the pointer reads as a pointer move and ends an unprotected saver.
    const std::string twmrc = dir_ / "twmrc";
    WriteFile(twmrc, "RandomPlacement\nUsePPosition \"on\"\nNoTitle\nBorderWidth 0\n");
    wm_ = fork();
    if (wm_ == 0) {
      setenv("DISPLAY", xvfb_.Display().c_str(), 1);
      const std::string log = dir_ / "manager.txt";
      if (!freopen(log.c_str(), "w", stdout) || !freopen(log.c_str(), "a", stderr)) _exit(126);
      if (std::string(manager_.name) == "twm")
        execlp("twm", "twm", "-f", twmrc.c_str(), static_cast<char*>(nullptr));
      else
        execlp(manager_.name, manager_.name, manager_.option, static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_TRUE(WaitUntil([&] { return client_->RedirectionHeld(); }, 30))
        << manager_.name << " never started\n" << ReadFile(dir_ / "manager.txt");
  }

  void EndManager() {
    if (wm_ <= 0) return;
    StopProcess(wm_);
    wm_ = -1;
  }

  void TearDown() override {
    saver_.reset();
    EndManager();
    client_.reset();
  }

  void StartSaver(bool protect) {
    client_->LookInOverlay(protect);
    WriteFile(dir_ / "CONTROL.INI", "[Screensaver]\nPassword=" + Scramble("OWL") + "\n\n[" +
                                        AppTitle + "]\nPWProtected=" + (protect ? "1" : "0") + "\n" +
                                        moreSettings_);
    std::vector<std::string> env = {"DISPLAY=" + xvfb_.Display(), "XDG_RUNTIME_DIR=" + dir_.path(),
                                    "XDG_CONFIG_HOME=" + dir_.path()};
    env.insert(env.end(), moreEnv_.begin(), moreEnv_.end());
    saver_ = std::make_unique<Program>(std::vector<std::string>{"--ini=" + dir_ / "CONTROL.INI", "/s"}, env,
                                       dir_ / "output.txt");
  }

  // The saver's windows, the one on the left monitor first.
  // Each window's place is read once: the saver may move one back between two
  // reads, and a sort whose order changes under it reads out of bounds.
  std::vector<XWindow> SaverWindows() {
    std::vector<std::pair<int, XWindow>> placed;
    for (XWindow w : client_->FindAllByName(AppTitle)) placed.emplace_back(Left(w), w);
    std::sort(placed.begin(), placed.end());
    std::vector<XWindow> windows;
    for (const auto& [left, w] : placed) windows.push_back(w);
    return windows;
  }
  // The i-th of them, or None while it is not there (the list is read afresh
  // each time, and the saver may be remaking a window just then).
  XWindow SaverWindow(size_t i) {
    const std::vector<XWindow> windows = SaverWindows();
    return i < windows.size() ? windows[i] : None;
  }
  int Left(XWindow w) {
    int x = 0, y = 0, width = 0, height = 0;
    client_->Place(w, x, y, width, height);
    return x;
  }

  // "" while the saver holds: running, each of its `windows` mapped, both
  // grabs its own, and no pixel of what lies beneath on the screen.
  std::string Failure(size_t windows) {
    if (!saver_->Running()) return "the saver ended";
    const std::vector<XWindow> saver = SaverWindows();
    if (saver.size() < windows) return "a window of the saver is missing";
    for (XWindow w : saver)
      if (!client_->Viewable(w)) return "a window of the saver is unmapped";
    if (!client_->KeyboardHeldElsewhere()) return "another client took the keyboard";
    if (!client_->PointerHeldElsewhere()) return "another client took the pointer";
    int width = 0, height = 0;
    std::vector<RGBColour> pixels;
    if (!xvfb_.Screenshot(dir_ / "screen.png", width, height, pixels)) return "no screenshot";
    const long shown = std::count_if(pixels.begin(), pixels.end(), [](RGBColour c) {
      return c.r == 0xFE && c.g == 0x01 && c.b == 0xFD;
    });
    if (shown > 0) return std::to_string(shown) + " pixels of what lies beneath show";
    // Each monitor shows its clock, not only black.
    for (size_t m = 0; m < windows; ++m) {
      long drawn = 0;
      for (int y = 0; y < height; ++y)
        for (int x = int(m) * 800; x < int(m + 1) * 800 && x < width; ++x) {
          const RGBColour c = pixels[size_t(y) * size_t(width) + size_t(x)];
          drawn += c.r || c.g || c.b;
        }
      if (drawn < 1000) return "monitor " + std::to_string(m) + " shows no clock";
    }
    return "";
  }

  // Waits until the saver holds again, then types and clicks: "" when nothing
  // reached the window beneath and the saver still holds, else what gave way.
  std::string HoldsAfter(size_t windows) {
    std::string failure;
    if (!WaitUntil([&] { return (failure = Failure(windows)).empty(); }, 20)) return failure;
    XSync(client_->display(), False);
    client_->TakeKeyPresses(beneath_);
    if (!xvfb_.Run("xdotool mousemove 200 200 type wren") || !xvfb_.Run("xdotool click 1"))
      return "xdotool failed";
    XSync(client_->display(), False);
    if (const int keys = client_->TakeKeyPresses(beneath_); keys > 0)
      return std::to_string(keys) + " keys or clicks reached the window beneath";
    return Failure(windows);
  }

  // The right password, whether or not a password dialog is open: Escape
  // cancels an open one or opens one, and a key opens one if it was cancelled.
  int EndWithThePassword(const std::string& password = "OWL") {
    xvfb_.Run("xdotool key Escape");
    xvfb_.Run("xdotool key shift");
    xvfb_.Run("xdotool type " + password);
    xvfb_.Run("xdotool key Return");
    return saver_->Wait(30);
  }

  std::string Output() { return ReadFile(dir_ / "output.txt") + ReadFile(dir_ / "manager.txt"); }

  XvfbServer xvfb_;
  TempDir dir_;
  Manager manager_{};
  pid_t wm_ = -1;
  std::unique_ptr<X11Client> client_;
  std::unique_ptr<Program> saver_;
  XWindow desktop_ = 0, beneath_ = 0;
  std::string moreSettings_;          // lines of the saver's section after PWProtected
  std::vector<std::string> moreEnv_;  // the saver's environment besides the display's
};

class UnderEachManager : public ScreenLock, public ::testing::WithParamInterface<Manager> {};

TEST_P(UnderEachManager, NothingAnotherClientDoesShowsTheDesktopOrFreesInputOrEndsTheSaver) {
  StartServer(GetParam(), 1600, 2);
  if (HasFatalFailure() || IsSkipped()) return;
  XDisplay* x = client_->display();

  // Unprotected, the saver still ends on any input, as a managed window.
  StartSaver(false);
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<XWindow> saver = SaverWindows();
    return saver.size() == 2 && client_->Viewable(saver[0]);
  }, 30))
      << SaverWindows().size() << " windows of the saver, running " << saver_->Running() << "\n" << Output();
  ASSERT_TRUE(xvfb_.Run("xdotool mousemove 300 300 key shift"));
  ASSERT_EQ(saver_->Wait(30), 0) << Output();

  StartSaver(true);
  ASSERT_EQ(HoldsAfter(2), "") << "as it starts\n" << Output();
  const int screen = DefaultScreen(x);
  const struct {
    const char* what;
    std::function<void()> act;
  } actions[] = {
      {"300 unmaps 5 ms apart",
       [&] {
         const XWindow w = SaverWindow(0);
         for (int i = 0; i < 300; ++i) {
           XUnmapWindow(x, w);
           XFlush(x);
           std::this_thread::sleep_for(std::chrono::milliseconds(5));
         }
       }},
      {"a workspace switch", [&] { client_->AskWindowManager(client_->Root(), "_NET_CURRENT_DESKTOP", 1); }},
      {"moved to another workspace",
       [&] { client_->AskWindowManager(SaverWindow(0), "_NET_WM_DESKTOP", 2, 2); }},
      {"show desktop", [&] { client_->AskWindowManager(client_->Root(), "_NET_SHOWING_DESKTOP", 1); }},
      {"minimised", [&] { XIconifyWindow(x, SaverWindow(0), screen); }},
      {"_NET_WM_STATE_BELOW and out of full screen",
       [&] {
         const long below = long(XInternAtom(x, "_NET_WM_STATE_BELOW", False));
         const long full = long(XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False));
         for (XWindow w : SaverWindows()) {
           client_->AskWindowManager(w, "_NET_WM_STATE", 1, below, 0);
           client_->AskWindowManager(w, "_NET_WM_STATE", 0, full, 0);
         }
       }},
      {"an override-redirect window over each monitor",
       [&] {
         client_->MapColoured(100, 100, 300, 200, Beneath, true);
         client_->MapColoured(900, 100, 300, 200, Beneath, true);
       }},
      {"another window raised and activated",
       [&] {
         XRaiseWindow(x, beneath_);
         client_->AskWindowManager(beneath_, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
         XSetInputFocus(x, beneath_, RevertToParent, CurrentTime);
       }},
      {"moved, resized and lowered",
       [&] {
         for (XWindow w : SaverWindows()) {
           XMoveResizeWindow(x, w, 300, 200, 200, 100);
           XLowerWindow(x, w);
         }
       }},
      {"the second monitor's window unmapped", [&] { XUnmapWindow(x, SaverWindow(1)); }},
      {"a close request", [&] { client_->AskToClose(SaverWindow(0)); }},
      {"the saver's window destroyed", [&] { XDestroyWindow(x, SaverWindow(0)); }},
      {"the second monitor's window destroyed", [&] { XDestroyWindow(x, SaverWindow(1)); }},
      {"the window manager ended", [&] { EndManager(); }},
  };
  for (const auto& action : actions) {
    action.act();
    XSync(x, False);
    EXPECT_EQ(HoldsAfter(2), "") << "after " << action.what << "\n" << Output();
  }
  EXPECT_EQ(EndWithThePassword(), 0) << Output();
  EXPECT_EQ(Output().find("X Error"), std::string::npos) << Output();
}

INSTANTIATE_TEST_SUITE_P(Managers, UnderEachManager,
                         ::testing::Values(Manager{"", nullptr}, Manager{"openbox", "--sm-disable"},
                                           Manager{"metacity", "--sm-disable"},
                                           Manager{"twm", nullptr}),
                         [](const ::testing::TestParamInfo<Manager>& info) {
                           return std::string(*info.param.name ? info.param.name : "none");
                         });

class WithoutManager : public ScreenLock {};

TEST_F(WithoutManager, AtScaleTwoWindowsDestroyedAreMadeAgainAndMagnified) {
  StartServer(Manager{"", nullptr}, 1600, 2);
  if (HasFatalFailure() || IsSkipped()) return;
  // The server magnifies the saver's picture; destroyed, its window and what
  // was made on it are made again.
  moreEnv_ = {"GDK_SCALE=2"};
  StartSaver(true);
  ASSERT_EQ(HoldsAfter(2), "") << Output();
  XDisplay* x = client_->display();
  for (size_t window : {0, 1, 0}) {
    XDestroyWindow(x, SaverWindow(window));
    XSync(x, False);
    EXPECT_EQ(HoldsAfter(2), "") << "after window " << window << " was destroyed\n" << Output();
  }
  int width = 0, height = 0;
  std::vector<RGBColour> pixels;
  ASSERT_TRUE(xvfb_.Screenshot(dir_ / "screen.png", width, height, pixels));
  for (int y = 0; y + 1 < height; y += 2)
    for (int x = 0; x + 1 < width; x += 2) {
      const RGBColour c = pixels[size_t(y) * width + x];
      ASSERT_TRUE(pixels[size_t(y) * width + x + 1] == c && pixels[size_t(y + 1) * width + x] == c &&
                  pixels[size_t(y + 1) * width + x + 1] == c)
          << "the 2 x 2 block at (" << x << ", " << y << ") is not of one colour";
    }
  EXPECT_EQ(EndWithThePassword(), 0) << Output();
  // Not a word of an X error: the pictures went with their windows.
  EXPECT_EQ(Output().find("X error"), std::string::npos) << Output();
}

TEST_F(WithoutManager, AScreenThatGrowsIsCoveredAtOnce) {
  // 800 x 600 of a screen that can grow to 1600 x 600, as a mode change makes it.
  StartServer(Manager{"", nullptr}, 1600, 1);
  if (HasFatalFailure() || IsSkipped()) return;
  ASSERT_TRUE(xvfb_.Run("xrandr --newmode small 40 800 840 968 1056 600 601 605 628"));
  ASSERT_TRUE(xvfb_.Run("xrandr --addmode screen small"));
  ASSERT_TRUE(xvfb_.Run("xrandr --output screen --mode small --fb 800x600"));
  StartSaver(true);
  ASSERT_EQ(HoldsAfter(1), "") << Output();
  ASSERT_TRUE(xvfb_.Run("xrandr --output screen --mode 1600x600 --fb 1600x600"));
  EXPECT_EQ(HoldsAfter(1), "") << "after the screen grew\n" << Output();
  EXPECT_EQ(EndWithThePassword(), 0) << Output();
}

TEST_F(WithoutManager, NothingRaisedOverTheSaverShowsForAnInstant) {
  StartServer(Manager{"", nullptr}, 800, 1);
  if (HasFatalFailure() || IsSkipped()) return;
  SKIP_OR_FAIL(MissingProgram({"picom"}));
  XDisplay* x = client_->display();
  StartSaver(true);
  ASSERT_EQ(HoldsAfter(1), "") << Output();
  pid_t picom = -1;
  const struct {
    const char* what;
    std::function<void()> act;
  } actions[] = {
      {"a raise loop for 1.8 s",
       [&] {
         const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1800);
         while (std::chrono::steady_clock::now() < end) {
           XRaiseWindow(x, beneath_);
           XRaiseWindow(x, desktop_);
           XSync(x, False);
         }
       }},
      {"sixteen single raises 100 ms apart",
       [&] {
         for (int i = 0; i < 16; ++i) {
           XRaiseWindow(x, i % 2 ? beneath_ : desktop_);
           XSync(x, False);
           std::this_thread::sleep_for(std::chrono::milliseconds(100));
         }
       }},
      {"a client drawing in the composite overlay window for 1 s",
       [&] {
         // Mapped by asking for it, and drawn in as a compositing manager would.
         const XWindow overlay = XCompositeGetOverlayWindow(x, client_->Root());
         XGCValues values{};
         values.foreground = Beneath;
         const GC gc = XCreateGC(x, overlay, GCForeground, &values);
         const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
         while (std::chrono::steady_clock::now() < end) {
           XCopyArea(x, desktop_, overlay, gc, 0, 0, 800, 600, 0, 0);
           XFillRectangle(x, overlay, gc, 0, 0, 800, 600);
           XSync(x, False);
         }
         XFreeGC(x, gc);
         XCompositeReleaseOverlayWindow(x, client_->Root());
         XSync(x, False);
       }},
      {"a compositing manager started",
       [&] {
         picom = xvfb_.StartClient({"picom", "--backend", "xrender", "--config", "/dev/null"}, dir_ / "manager.txt");
         const Atom selection = XInternAtom(x, "_NET_WM_CM_S0", False);
         EXPECT_TRUE(WaitUntil([&] { return XGetSelectionOwner(x, selection) != None; }, 10))
             << "picom never started\n" << Output();
       }},
      {"the compositing manager ended",
       [&] {
         StopProcess(picom);
       }},
  };
  for (const auto& action : actions) {
    RootSampler sampler(xvfb_.Display(), Beneath);
    ASSERT_TRUE(sampler.Running()) << "no MIT-SHM picture of the screen";
    action.act();
    // The last raise's answer is in the pictures too.
    const long before = sampler.Taken();
    ASSERT_TRUE(WaitUntil([&] { return sampler.Taken() > before + 20; }, 10));
    EXPECT_EQ(sampler.Showing(), 0) << sampler.Showing() << " of " << sampler.Taken()
                                    << " pictures show what lies beneath after " << action.what;
    EXPECT_EQ(HoldsAfter(1), "") << "after " << action.what << "\n" << Output();
  }
  EXPECT_EQ(EndWithThePassword(), 0) << Output();
}

// What window managers do of their own accord shows nothing either: icewm
// mapping new windows (each framed and raised), herbstluftwm toggling full screen.
TEST_F(ScreenLock, WindowManagersRaisingWindowsOfTheirOwnShowNothingForAnInstant) {
  const struct {
    Manager manager;
    std::function<void()> act;
  } cases[] = {
      {{"icewm", nullptr},
       [&] {
         for (int i = 0; i < 8; ++i) {
           const XWindow w = client_->MapWindow("newcomer", 50 + 20 * i, 50, 300, 200);
           XSetWindowBackground(client_->display(), w, Beneath);
           XClearWindow(client_->display(), w);
           XSync(client_->display(), False);
           std::this_thread::sleep_for(std::chrono::milliseconds(100));
         }
       }},
      {{"herbstluftwm", nullptr},
       [&] {
         for (int i = 0; i < 8; ++i) {
           xvfb_.Run("herbstclient fullscreen toggle");
           std::this_thread::sleep_for(std::chrono::milliseconds(100));
         }
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.manager.name);
    SKIP_OR_FAIL(MissingProgram({c.manager.name}));
    xvfb_.Stop();
    StartServer(c.manager, 800, 1);
    if (HasFatalFailure() || IsSkipped()) return;
    StartSaver(true);
    ASSERT_EQ(HoldsAfter(1), "") << Output();
    {
      RootSampler sampler(xvfb_.Display(), Beneath);
      ASSERT_TRUE(sampler.Running()) << "no MIT-SHM picture of the screen";
      c.act();
      const long before = sampler.Taken();
      ASSERT_TRUE(WaitUntil([&] { return sampler.Taken() > before + 20; }, 10));
      EXPECT_EQ(sampler.Showing(), 0) << sampler.Showing() << " of " << sampler.Taken()
                                      << " pictures show what lies beneath";
    }
    EXPECT_EQ(HoldsAfter(1), "") << Output();
    EXPECT_EQ(EndWithThePassword(), 0) << Output();
    saver_.reset();
    EndManager();
    client_.reset();
  }
}

TEST_F(WithoutManager, KeysOfAMasterKeyboardMadeLaterReachNothingButTheSaver) {
  StartServer(Manager{"", nullptr}, 800, 1);
  if (HasFatalFailure() || IsSkipped()) return;
  SKIP_OR_FAIL(MissingProgram({"xinput"}));
  XDisplay* x = client_->display();
  StartSaver(true);
  ASSERT_EQ(HoldsAfter(1), "") << Output();
  // A second keyboard and pointer, as a second seat at the same screen has them.
  ASSERT_TRUE(xvfb_.Run("xinput create-master second"));
  const std::string id = xvfb_.Output("xinput list --id-only 'second keyboard'");
  ASSERT_FALSE(id.empty());
  const int keyboard = std::stoi(id);
  // Its keys would go to the window beneath.
  XISetFocus(x, keyboard, beneath_, CurrentTime);
  // Held by the saver once it has heard of it: our own grab is refused.
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_KeyPress);
  XIEventMask mask{keyboard, int(sizeof bits), bits};
  EXPECT_TRUE(WaitUntil(
      [&] {
        const int r = XIGrabDevice(x, keyboard, client_->Root(), CurrentTime, None, GrabModeAsync,
                                   GrabModeAsync, False, &mask);
        if (r == GrabSuccess) XIUngrabDevice(x, keyboard, CurrentTime);
        XSync(x, False);
        return r == AlreadyGrabbed;
      },
      5))
      << "the new master keyboard was never held";
  // Five keys through its own fake keyboard.
  const std::string fake = xvfb_.Output("xinput list --id-only 'second XTEST keyboard'");
  ASSERT_FALSE(fake.empty());
  XDevice* device = XOpenDevice(x, XID(std::stoul(fake)));
  ASSERT_NE(device, nullptr);
  client_->TakeKeyPresses(beneath_);
  for (const char* key : {"a", "b", "c", "d", "e"}) {
    const unsigned code = XKeysymToKeycode(x, XStringToKeysym(key));
    XTestFakeDeviceKeyEvent(x, device, code, True, nullptr, 0, CurrentTime);
    XTestFakeDeviceKeyEvent(x, device, code, False, nullptr, 0, CurrentTime);
  }
  XSync(x, False);
  XCloseDevice(x, device);
  // What the server delivered before the saver read anything of it.
  XSync(x, False);
  EXPECT_EQ(client_->TakeKeyPresses(beneath_), 0) << "keys of the new master reached the window beneath";
  EXPECT_EQ(HoldsAfter(1), "") << Output();
  EXPECT_EQ(EndWithThePassword(), 0) << Output();
}

TEST_F(WithoutManager, SettingsThatCannotBeReadAtTheKeyKeepThoseOfTheStart) {
  StartServer(Manager{"", nullptr}, 800, 1);
  if (HasFatalFailure() || IsSkipped()) return;
  const std::string ini = dir_ / "CONTROL.INI";
  const std::string kept = "the password protection it had at the start stays";
  const struct {
    const char* what;
    std::function<void()> change;
    bool protectedStill;
  } cases[] = {
      // An unmounted file system or a removed disk: the file is gone.
      {"the file gone", [&] { std::filesystem::remove(ini); }, true},
      // There but unreadable (as root, a mode does not stop a read: a directory does).
      {"a directory in its place",
       [&] {
         std::filesystem::remove(ini);
         std::filesystem::create_directory(ini);
       },
       true},
      // Readable and saying otherwise: followed.
      {"protection turned off", [&] { WriteFile(ini, std::string("[") + AppTitle + "]\nPWProtected=0\n"); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(ini);
    StartSaver(true);
    // Held, and no key yet: the settings are read at the first.
    std::string failure;
    ASSERT_TRUE(WaitUntil([&] { return (failure = Failure(1)).empty(); }, 20)) << failure << Output();
    c.change();
    ASSERT_TRUE(xvfb_.Run("xdotool key shift"));
    if (!c.protectedStill) {
      EXPECT_EQ(saver_->Wait(30), 0) << Output();
      continue;
    }
    // The key opened the password dialog instead of ending the saver.
    EXPECT_FALSE(WaitUntil([&] { return !saver_->Running(); }, 1.5)) << Output();
    xvfb_.Run("xdotool type OWL");
    xvfb_.Run("xdotool key Return");
    EXPECT_EQ(saver_->Wait(30), 0) << Output();
    const std::string out = Output();
    EXPECT_NE(out.find("tempora: cannot read the settings file " + ini + " now: " + kept), std::string::npos)
        << out;
    EXPECT_EQ(out.find(kept), out.rfind(kept)) << "said once\n" << out;
  }
}

TEST_F(WithoutManager, TheLoginPasswordEndsTheLockThatHeldMeanwhile) {
  // pam_wrapper's pam_matrix knows the user running the tests with the password Wren-7.
  const std::string wrapper = PamWrapperLibrary;
  SKIP_OR_FAIL(std::filesystem::exists(wrapper) ? "" : "libpam-wrapper is not installed");
  PamWrapperTurn turn;
  StartServer(Manager{"", nullptr}, 800, 1);
  if (HasFatalFailure() || IsSkipped()) return;
  std::filesystem::create_directories(dir_ / "services");
  WriteFile(dir_ / "passdb", std::string(getpwuid(getuid())->pw_name) + ":Wren-7:tempora\n");
  WriteFile(dir_ / "services/tempora",
            std::string("auth required ") + PamWrapperModules + "pam_matrix.so passdb=" + dir_ / "passdb" + "\n");
  moreSettings_ = "PasswordSource=login\n";
  moreEnv_ = {"LD_PRELOAD=" + wrapper, "PAM_WRAPPER=1", "PAM_WRAPPER_SERVICE_DIR=" + dir_ / "services"};
  moreEnv_.insert(moreEnv_.end(), SanitizerFriendly.begin(), SanitizerFriendly.end());
  StartSaver(true);
  // Held as with the saver's own password: keys and clicks reach nothing else.
  ASSERT_EQ(HoldsAfter(1), "") << Output();
  EXPECT_EQ(EndWithThePassword("Wren-7"), 0) << Output();
  EXPECT_EQ(Output().find("cannot be checked"), std::string::npos) << Output();
}

}  // namespace
