// The X server goes away under a running saver, or the saver's connection is
// killed: the run ends at once with code 1 and says which display it lost,
// whatever it was doing, and leaves the instance lock free for the next saver.
#include <gtest/gtest.h>
#include <signal.h>

#include "settings/scramble.h"
#include "support/program.h"
#include "support/x11_client.h"
#include "support/xvfb.h"

namespace {

// The saver window's title.
constexpr const char* AppTitle = "Tempora, the Screen Saver";

class DisplayLost : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_OR_FAIL(MissingProgram({"Xvfb", "xdotool", "import"}));
  }
  std::unique_ptr<Program> Start(const XvfbServer& xvfb, std::vector<std::string> args) {
    args.insert(args.begin(), "--ini=" + dir_ / "CONTROL.INI");
    return std::make_unique<Program>(
        args,
        std::vector<std::string>{"DISPLAY=" + xvfb.Display(), "XDG_RUNTIME_DIR=" + dir_.path(),
                                 "XDG_CONFIG_HOME=" + dir_.path()},
        dir_ / "output.txt");
  }
  static bool Shows(X11Client& client, const std::string& title) {
    const XWindow w = client.FindByName(title);
    return w && client.Viewable(w);
  }
  // Pure white pixels on the screen: the password dialog's face.
  int WhitePixels(const XvfbServer& xvfb) {
    int w = 0, h = 0;
    std::vector<RGBColour> pixels;
    if (!xvfb.Screenshot(dir_ / "screen.png", w, h, pixels)) return 0;
    int n = 0;
    for (const RGBColour& p : pixels) n += p == RGBColour{255, 255, 255};
    return n;
  }

  TempDir dir_;
};

TEST_F(DisplayLost, TheRunEndsWithCodeOneAndTheLockIsFree) {
  const std::string protectedIni = "[Screensaver]\nPassword=" + Scramble("OWL") + "\n\n[" +
                                   std::string(AppTitle) + "]\nPWProtected=1\n";
  struct Case {
    const char* state;
    std::string ini;
    std::vector<std::string> args;
    std::string shown;  // the window to wait for
    bool askPassword;   // a key first: the password dialog's modal loop runs
  };
  const std::vector<Case> cases = {
      {"animating", "", {"/s"}, AppTitle, false},
      {"asking for the password", protectedIni, {"/s"}, AppTitle, true},
      // A 16-colour display: the native message box waits for an answer.
      {"in a native message box", "", {"--depth=4", "/s"},
       "Tempora: Windows Colour Support error!", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    WriteFile(dir_ / "CONTROL.INI", c.ini);
    XvfbServer xvfb;
    ASSERT_EQ(xvfb.Start(640, 480), "");
    auto saver = Start(xvfb, c.args);
    {
      X11Client client(xvfb.Display(), c.askPassword);
      ASSERT_TRUE(WaitUntil([&] { return Shows(client, c.shown); }, 20)) << xvfb.Output("xwininfo -root -tree")
          << ReadFile(dir_ / "output.txt");
      if (c.askPassword) {
        ASSERT_TRUE(xvfb.Run("xdotool key shift"));
        // The dialog is a white box of some 250 x 120 pixels.
        ASSERT_TRUE(WaitUntil([&] { return WhitePixels(xvfb) > 10000; }, 10));
      }
    }
    const std::string display = xvfb.Display();
    xvfb.Stop(SIGKILL);
    EXPECT_EQ(saver->Wait(2), 1) << ReadFile(dir_ / "output.txt");
    EXPECT_NE(ReadFile(dir_ / "output.txt").find("tempora: lost the display " + display),
              std::string::npos)
        << ReadFile(dir_ / "output.txt");

    // The lock went with the process: the next saver runs instead of leaving at once.
    XvfbServer next;
    ASSERT_EQ(next.Start(640, 480), "");
    WriteFile(dir_ / "CONTROL.INI", "");
    auto again = Start(next, {"/s"});
    X11Client client(next.Display());
    EXPECT_TRUE(WaitUntil([&] { return Shows(client, AppTitle); }, 20))
        << ReadFile(dir_ / "output.txt");
    again->Signal(SIGTERM);
    EXPECT_EQ(again->Wait(5), 0);
  }
}

TEST_F(DisplayLost, AKilledConnectionEndsTheRunToo) {
  XvfbServer xvfb;
  ASSERT_EQ(xvfb.Start(640, 480), "");
  WriteFile(dir_ / "CONTROL.INI", "");
  auto saver = Start(xvfb, {"/s"});
  X11Client client(xvfb.Display());
  ASSERT_TRUE(WaitUntil([&] { return Shows(client, AppTitle); }, 20))
      << ReadFile(dir_ / "output.txt");
  const XWindow w = client.FindByName(AppTitle);
  // What `xdotool windowkill` does: the server closes the saver's connection.
  XKillClient(client.display(), w);
  XSync(client.display(), False);
  EXPECT_EQ(saver->Wait(2), 1) << ReadFile(dir_ / "output.txt");
  EXPECT_NE(ReadFile(dir_ / "output.txt").find("tempora: lost the display " + xvfb.Display()),
            std::string::npos)
      << ReadFile(dir_ / "output.txt");

  auto again = Start(xvfb, {"/s"});
  EXPECT_TRUE(WaitUntil([&] { return client.FindByName(AppTitle) != 0; }, 20))
      << ReadFile(dir_ / "output.txt");
  again->Signal(SIGTERM);
  EXPECT_EQ(again->Wait(5), 0);
}

}  // namespace
