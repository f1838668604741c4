// Configure mode for real: the SDL window on a private X server shows the
// dialog exactly as the headless run draws it, and the mouse and keyboard
// set a password that lands in the settings file.
#include <gtest/gtest.h>

#include "settings/scramble.h"
#include "support/program.h"
#include "support/reference_picture.h"
#include "support/xvfb.h"

namespace {

int Field(const std::string& shell, const std::string& name) {
  const size_t at = shell.find(name + "=");
  return at == std::string::npos ? -1 : std::stoi(shell.substr(at + name.size() + 1));
}

class ConfigureOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = xvfb_.StartWithTools(800, 600);
    // CI installs everything these tests need: there a missing display is a failure.
    if (!why.empty() && std::getenv("CI")) FAIL() << why;
    if (!why.empty()) GTEST_SKIP() << why;
  }
  Picture Screen() {
    Picture screen;
    xvfb_.Screenshot(dir_ / "screen.png", screen.width, screen.height, screen.pixels);
    return screen;
  }
  // Moves the pointer to a point of the window's client area and clicks there;
  // true once the screen shows the click's answer (the screen before it was `shown`).
  bool ClickAt(int x, int y, Picture& shown) {
    xvfb_.Run("xdotool mousemove " + std::to_string(left_ + x) + " " + std::to_string(top_ + y) +
              " click 1");
    return WaitUntil(10, [&] {
      Picture now = Screen();
      const bool changed = now.width > 0 && now.pixels != shown.pixels;
      if (changed) shown = std::move(now);
      return changed;
    });
  }

  XvfbServer xvfb_;
  TempDir dir_;
  int left_ = 0, top_ = 0;
};

TEST_F(ConfigureOnX, TheWindowShowsTheDialogAndSetsAPassword) {
  const std::string ini = dir_ / "CONTROL.INI";
  // The same window drawn headless, for comparison.
  ProgramRun headless = RunTempora(dir_, {"--backend=headless", "--frames=3", "--ini=" + ini,
                                          "--png=" + dir_ / "headless.png", "/c"});
  ASSERT_EQ(headless.exitCode, 0) << headless.output;
  Picture expected;
  ASSERT_TRUE(LoadPicture(dir_ / "headless.png", expected));
  ASSERT_EQ(expected.width, 479);
  ASSERT_EQ(expected.height, 178);

  Program config({"--ini=" + ini, "/c"},
                 {"DISPLAY=" + xvfb_.Display(), "XDG_RUNTIME_DIR=" + dir_.path(),
                  "XDG_CONFIG_HOME=" + dir_.path()},
                 dir_ / "output.txt");
  std::string id;
  WaitUntil(20, [&] { return !(id = xvfb_.Output("xdotool search --onlyvisible --name '^Configure Screen Saver$'")).empty(); });
  ASSERT_FALSE(id.empty()) << ReadFile(dir_ / "output.txt");
  const std::string window = id.substr(0, id.find('\n'));
  const std::string geometry = xvfb_.Output("xdotool getwindowgeometry --shell " + window);
  left_ = Field(geometry, "X");
  top_ = Field(geometry, "Y");
  EXPECT_EQ(Field(geometry, "WIDTH"), 479) << geometry;
  EXPECT_EQ(Field(geometry, "HEIGHT"), 178) << geometry;

  // Mapped, the window may not be drawn yet.
  Picture screen;
  WaitUntil(10, [&] {
    screen = Screen();
    return SamePicture(expected, Crop(screen, left_, top_, expected.width, expected.height));
  });
  ASSERT_GT(screen.width, 0) << "no screenshot";
  // The window's pixels against the headless drawing; on a difference they are
  // kept as configure-window-ACTUAL.png in the build directory.
  EXPECT_TRUE(MatchesPicture(expected, Crop(screen, left_, top_, expected.width, expected.height),
                             (BuildDirectory() / "configure-window.png").string()))
      << "window at (" << left_ << ", " << top_ << ") of the screen " << dir_ / "screen.png";

  // "Set Password..." at (103, 54) dialog units, 73 x 14: its middle.
  ASSERT_TRUE(ClickAt((103 + 73 / 2) * 9 / 4, (54 + 7) * 2, screen)) << "no password dialog";
  xvfb_.Run("xdotool type --delay 50 Hawk");
  xvfb_.Run("xdotool key Return");
  const std::string password = "[Screensaver]\nPassword=" + Scramble("HAWK") + "\n";
  WaitUntil(10, [&] { return ReadFile(ini) == password; });
  EXPECT_EQ(ReadFile(ini), password);
  // The check box, then OK.
  screen = Screen();
  ASSERT_TRUE(ClickAt((18 + 5) * 9 / 4, (56 + 5) * 2, screen)) << "the check box shows no change";
  xvfb_.Run("xdotool mousemove " + std::to_string(left_ + (157 + 25) * 9 / 4) + " " +
            std::to_string(top_ + (6 + 7) * 2) + " click 1");
  EXPECT_EQ(config.Wait(10), 0) << ReadFile(dir_ / "output.txt");
  EXPECT_EQ(ReadFile(ini), "[Screensaver]\nPassword=" + Scramble("HAWK") +
                               "\n\n[Tempora, the Screen Saver]\nPWProtected=1\n");
}

}  // namespace
