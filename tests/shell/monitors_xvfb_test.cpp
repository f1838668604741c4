// The saver on a screen of two monitors (one Xvfb screen split with xrandr
// --setmonitor, as the X screen-saver daemon sees such a screen), and the
// desktop's scale, for real: screenshots, processes and input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

#include "settings/scramble.h"
#include "support/program.h"
#include "support/x11_client.h"
#include "support/xvfb.h"
#include "support/shared_segments.h"

namespace {

// The face, its ticks and the panel's digits are palette entry 1.
constexpr RGBColour Face{239, 207, 63};
// What the root window shows before the saver covers it.
constexpr RGBColour Desktop{0x12, 0x34, 0x56};

struct Shot {
  int width = 0, height = 0;
  std::vector<RGBColour> pixels;
  int Count(RGBColour c, int x0, int x1) const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = x0; x < x1; ++x) n += pixels[size_t(y) * width + x] == c;
    return n;
  }
  // Every 2 x 2 block from (0, 0) is one colour.
  bool InBlocksOfTwo() const {
    for (int y = 0; y + 1 < height; y += 2)
      for (int x = 0; x + 1 < width; x += 2) {
        const RGBColour c = pixels[size_t(y) * width + x];
        if (pixels[size_t(y) * width + x + 1] != c || pixels[size_t(y + 1) * width + x] != c ||
            pixels[size_t(y + 1) * width + x + 1] != c)
          return false;
      }
    return true;
  }
};

// Processes whose parent is `parent`, with their command lines.
std::vector<std::pair<pid_t, std::string>> ChildrenOf(pid_t parent) {
  std::vector<std::pair<pid_t, std::string>> out;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream status(entry.path() / "status");
    std::string line;
    bool child = false, zombie = false;
    while (std::getline(status, line)) {
      if (line.rfind("PPid:", 0) == 0) child = std::stol(line.substr(5)) == parent;
      if (line.rfind("State:", 0) == 0) zombie = line.find('Z') != std::string::npos;
    }
    if (!child || zombie) continue;
    std::string command = ReadFile(entry.path() / "cmdline");
    for (char& c : command)
      if (c == '\0') c = ' ';
    out.push_back({pid_t(std::stol(name)), command});
  }
  return out;
}

bool Alive(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("State:", 0) == 0) return line.find('Z') == std::string::npos;
  return false;
}

class MonitorsXvfb : public ::testing::Test {
 protected:
  void Begin(int width, int height) {
    const std::string why = xvfb_.StartWithTools(width, height);
    if (!why.empty() && std::getenv("CI")) FAIL() << why;
    if (!why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(xvfb_.Run("xsetroot -solid '#123456'"));
  }
  // Two monitors of 800 x 600 side by side, the left one the primary.
  void SplitInTwo() {
    Begin(1600, 600);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(xvfb_.Run("xrandr --setmonitor '*left' 800/200x600/150+0+0 screen >/dev/null"));
    ASSERT_TRUE(xvfb_.Run("xrandr --setmonitor right 800/200x600/150+800+0 none >/dev/null"));
    ASSERT_NE(xvfb_.Output("xrandr --listmonitors").find("Monitors: 2"), std::string::npos);
    xvfb_.Run("xdotool mousemove 400 300");
  }
  std::unique_ptr<Program> Start(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
    // The desktop's scale only where a test gives it.
    env.insert(env.begin(), {"DISPLAY=" + xvfb_.Display(), "XDG_RUNTIME_DIR=" + dir_.path(),
                             "XDG_CONFIG_HOME=" + dir_.path(), "GDK_SCALE=", "QT_SCALE_FACTOR="});
    return std::make_unique<Program>(args, env, dir_ / "output.txt");
  }
  Shot Screenshot() {
    Shot s;
    EXPECT_TRUE(xvfb_.Screenshot(dir_ / "screen.png", s.width, s.height, s.pixels));
    return s;
  }
  // Screenshots until one `shows` what is expected, for at most `seconds`; the last one.
  template <typename Shows>
  Shot ShotShowing(Shows shows, double seconds = 20) {
    Shot s;
    WaitUntil(seconds, [&] {
      s = Shot{};
      return xvfb_.Screenshot(dir_ / "screen.png", s.width, s.height, s.pixels) && shows(s);
    });
    return s;
  }
  // The saver's one copy on the other monitor: its process and the window it draws in.
  std::pair<pid_t, std::string> TheCopy(pid_t saver) {
    std::vector<std::pair<pid_t, std::string>> copies;
    // A child just forked still has the saver's own command line: the copy
    // is the child once it runs the program with its window.
    WaitUntil(10, [&] {
      copies = ChildrenOf(saver);
      return !copies.empty() && copies[0].second.find("--window-id=") != std::string::npos;
    });
    EXPECT_EQ(copies.size(), 1u);
    if (copies.empty()) return {-1, ""};
    const size_t at = copies[0].second.find("--window-id=");
    EXPECT_NE(at, std::string::npos) << copies[0].second;
    if (at == std::string::npos) return {-1, ""};
    const std::string id = copies[0].second.substr(at + 12);
    return {copies[0].first, id.substr(0, id.find(' '))};
  }
  XvfbServer xvfb_;
  TempDir dir_;
};

TEST_F(MonitorsXvfb, EveryMonitorShowsAClockAndAKeyOnEitherEndsTheRun) {
  SplitInTwo();
  if (IsSkipped() || HasFatalFailure()) return;
  // A key on either monitor ends the run, and so does a move on the other one.
  for (const std::string which : {"left", "right", "move"}) {
    // The pointer resting on either monitor as the saver starts is no move.
    xvfb_.Run(std::string("xdotool mousemove ") + (which == "left" ? "400" : "1200") + " 300");
    auto saver = Start({"/s"});
    // Drawn on both monitors, the saver is past its start.
    Shot shot = ShotShowing([](const Shot& s) {
      return s.width == 1600 && s.Count(Desktop, 0, 1600) == 0 && s.Count(Face, 0, 200) > 100 &&
             s.Count(Face, 800, 1000) > 100 && s.Count(Face, 0, 800) > 1500 && s.Count(Face, 800, 1600) > 1500;
    });
    ASSERT_TRUE(saver->Running()) << ReadFile(dir_ / "output.txt");
    const auto [copy, window] = TheCopy(saver->pid());
    ASSERT_GT(copy, 0);
    EXPECT_NE(ChildrenOf(saver->pid())[0].second.find("--scale=1"), std::string::npos);
    ASSERT_EQ(shot.width, 1600);
    // Nothing of the desktop shows; a face on each monitor (a ring of radius
    // about 250 alone is 2 * pi * 250 = 1570 pixels).
    EXPECT_EQ(shot.Count(Desktop, 0, 1600), 0);
    EXPECT_GT(shot.Count(Face, 0, 800), 1500);
    EXPECT_GT(shot.Count(Face, 800, 1600), 1500);
    // Each panel's date sits at the left of its own monitor.
    EXPECT_GT(shot.Count(Face, 0, 200), 100);
    EXPECT_GT(shot.Count(Face, 800, 1000), 100);

    if (which == "move") {
      xvfb_.Run("xdotool mousemove 1300 400");
      EXPECT_EQ(saver->Wait(5), 0) << ReadFile(dir_ / "output.txt");
      EXPECT_TRUE(WaitUntil(5, [&] { return !Alive(copy); }));
      continue;
    }
    // A key typed into the window on that monitor, the pointer left alone.
    std::string focus = window;
    if (which == "left") {
      const std::string under = xvfb_.Output("xdotool getmouselocation --shell");
      const size_t at = under.find("WINDOW=");
      ASSERT_NE(at, std::string::npos) << under;
      focus = under.substr(at + 7, under.find('\n', at) - at - 7);
      ASSERT_NE(focus, window);
    }
    ASSERT_TRUE(xvfb_.Run("xdotool windowfocus --sync " + focus));
    ASSERT_TRUE(xvfb_.Run("xdotool key a"));
    EXPECT_EQ(saver->Wait(5), 0) << which << ": " << ReadFile(dir_ / "output.txt");
    // Its copy ended with it.
    EXPECT_TRUE(WaitUntil(5, [&] { return !Alive(copy); })) << which;
  }
}

TEST_F(MonitorsXvfb, AMoveOnTheOtherMonitorAsksOnceOnThePrimary) {
  SplitInTwo();
  if (IsSkipped() || HasFatalFailure()) return;
  WriteFile(dir_ / "CONTROL.INI", "[Screensaver]\nPassword=" + Scramble("kestrel") +
                                      "\n[Tempora, the Screen Saver]\nPWProtected=1\n");
  auto saver = Start({"--ini=" + dir_ / "CONTROL.INI", "/s"});
  const Shot before = ShotShowing([](const Shot& s) {
    return s.width == 1600 && s.Count(Face, 0, 800) > 1500 && s.Count(Face, 800, 1600) > 1500;
  });
  ASSERT_TRUE(saver->Running()) << ReadFile(dir_ / "output.txt");
  const auto [copy, window] = TheCopy(saver->pid());
  const RGBColour white{255, 255, 255};
  const int whiteBefore = before.Count(white, 0, 800);
  auto dialogShown = [&](const Shot& s) {
    return s.width == 1600 && s.Count(white, 0, 800) - whiteBefore > 5000 && s.pixels[size_t(50) * 1600 + 100] == white;
  };
  xvfb_.Run("xdotool mousemove 1200 300");
  // The dialog is white, drawn once, where a saver of the primary monitor alone
  // puts it: at its top left (a dialog of about 500 x 100).
  const Shot asking = ShotShowing(dialogShown);
  ASSERT_TRUE(saver->Running()) << ReadFile(dir_ / "output.txt");
  ASSERT_EQ(asking.width, 1600);
  EXPECT_GT(asking.Count(white, 0, 800) - before.Count(white, 0, 800), 5000);
  EXPECT_EQ(asking.Count(white, 800, 1600) - before.Count(white, 800, 1600), 0);
  EXPECT_EQ(asking.pixels[size_t(50) * 1600 + 100], white);
  EXPECT_EQ(ChildrenOf(saver->pid()).size(), 1u) << "no copy asks";
  // A wrong password: "Invalid password." stands on the primary monitor too.
  xvfb_.Run("xdotool type falcon");
  xvfb_.Run("xdotool key Return");
  // The alert is smaller than the dialog: up once two shots show as much white of it.
  int lastWhite = -1;
  const Shot alert = ShotShowing([&](const Shot& s) {
    const int n = s.Count(white, 0, 800), last = std::exchange(lastWhite, n);
    return n == last && n - whiteBefore > 1000 && n < asking.Count(white, 0, 800);
  });
  EXPECT_EQ(alert.Count(white, 800, 1600) - before.Count(white, 800, 1600), 0);
  EXPECT_NE(alert.pixels, asking.pixels);
  xvfb_.Run("xdotool key Return");
  // Gone with the alert, the dialog asks again at the next move: a saver ended
  // meanwhile would never show it.
  ShotShowing([&](const Shot& s) { return s.width == 1600 && s.Count(white, 0, 800) - whiteBefore < 1000; });
  ASSERT_TRUE(saver->Running());
  // The protected saver holds the pointer in its window: a move along the edge
  // it is held at asks again.
  xvfb_.Run("xdotool mousemove 1210 320");
  ASSERT_TRUE(dialogShown(ShotShowing(dialogShown))) << ReadFile(dir_ / "output.txt");
  // After the wrong guess the dialog first says how long to wait and takes no
  // keys: typed once it looks as it did the first time.
  int left = 800, top = 600, right = 0, bottom = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      if (const size_t i = size_t(y) * 1600 + x; asking.pixels[i] == white && before.pixels[i] != white) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  auto asFirstAsked = [&](const Shot& s) {
    if (s.width != 1600) return false;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x)
        if (s.pixels[size_t(y) * 1600 + x] != asking.pixels[size_t(y) * 1600 + x]) return false;
    return true;
  };
  ASSERT_TRUE(asFirstAsked(ShotShowing(asFirstAsked))) << ReadFile(dir_ / "output.txt");
  xvfb_.Run("xdotool type kestrel");
  xvfb_.Run("xdotool key Return");
  EXPECT_EQ(saver->Wait(5), 0) << ReadFile(dir_ / "output.txt");
  EXPECT_TRUE(WaitUntil(5, [&] { return !Alive(copy); }));
}

TEST_F(MonitorsXvfb, TheCopiesNeverOutliveACrashedSaver) {
  SplitInTwo();
  if (IsSkipped() || HasFatalFailure()) return;
  auto saver = Start({"--scale=2", "/s"});
  const auto [copy, window] = TheCopy(saver->pid());
  ASSERT_GT(copy, 0);
  // The copy draws at the saver's scale: both monitors in blocks of two.
  EXPECT_NE(ChildrenOf(saver->pid())[0].second.find("--scale=2"), std::string::npos);
  const Shot shot = ShotShowing([](const Shot& s) { return s.width == 1600 && s.Count(Face, 800, 1600) > 1000; });
  EXPECT_TRUE(shot.InBlocksOfTwo());
  EXPECT_GT(shot.Count(Face, 800, 1600), 1000);
  saver->Signal(SIGKILL);
  saver->Wait(5);
  EXPECT_TRUE(WaitUntil(5, [&] { return !Alive(copy); }));
}

TEST_F(MonitorsXvfb, AKilledCopyIsReapedAtOnceAndSaidAndItsMonitorIsBlack) {
  SplitInTwo();
  if (IsSkipped() || HasFatalFailure()) return;
  WriteFile(dir_ / "CONTROL.INI", "[Screensaver]\nPassword=" + Scramble("kestrel") +
                                      "\n[Tempora, the Screen Saver]\nPWProtected=1\n");
  auto saver = Start({"--ini=" + dir_ / "CONTROL.INI", "/s"});
  const auto [copy, window] = TheCopy(saver->pid());
  ASSERT_GT(copy, 0) << ReadFile(dir_ / "output.txt");
  ASSERT_TRUE(WaitUntil(10, [&] { return Screenshot().Count(Face, 800, 1600) > 1000; })) << "the copy never drew";
  kill(copy, SIGKILL);
  // Reaped: not even a zombie is left of it.
  const std::string proc = "/proc/" + std::to_string(copy);
  EXPECT_TRUE(WaitUntil(1, [&] { return !std::filesystem::exists(proc); })) << "a zombie stays";
  const std::string said = "tempora: the clock of monitor 1 ended by signal 9 (Killed); the monitor is black\n";
  EXPECT_TRUE(WaitUntil(1, [&] { return ReadFile(dir_ / "output.txt").find(said) != std::string::npos; }))
      << ReadFile(dir_ / "output.txt");
  // Black, and so it stays; the saver and its clock on the primary go on.
  EXPECT_TRUE(WaitUntil(5, [&] { return Screenshot().Count(RGBColour{0, 0, 0}, 800, 1600) == 800 * 600; }));
  // A moment later it still is: nothing paints the dead copy's picture again.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const Shot after = Screenshot();
  EXPECT_EQ(after.Count(RGBColour{0, 0, 0}, 800, 1600), 800 * 600);
  EXPECT_GT(after.Count(Face, 0, 800), 1000);
  EXPECT_TRUE(saver->Running());
}

TEST_F(MonitorsXvfb, TheOtherMonitorsWindowHoldsNoBufferAndItsBackgroundIsBlack) {
  SplitInTwo();
  if (IsSkipped() || HasFatalFailure()) return;
  for (const char* scale : {"--scale=1", "--scale=2"}) {
    SCOPED_TRACE(scale);
    auto saver = Start({scale, "/s"});
    const auto [copy, window] = TheCopy(saver->pid());
    ASSERT_GT(copy, 0) << ReadFile(dir_ / "output.txt");
    ASSERT_TRUE(WaitUntil(10, [&] { return Screenshot().Count(Face, 800, 1600) > 1000; })) << "the copy never drew";
    // One shared segment, the saver's own picture (800 x 600 or, magnified by
    // the server, 400 x 300, 32-bit, page-rounded); none for the other monitor.
    const size_t picture = std::string(scale) == "--scale=1" ? 800 * 600 * 4 : 400 * 300 * 4;
    EXPECT_EQ(SharedSegments(saver->pid()), std::vector<size_t>{(picture + 4095) / 4096 * 4096});
    // The copy's is its own picture, magnified by the server as the saver's.
    EXPECT_EQ(SharedSegments(copy), std::vector<size_t>{(picture + 4095) / 4096 * 4096});
    kill(copy, SIGKILL);
    EXPECT_TRUE(WaitUntil(5, [&] { return Screenshot().Count(RGBColour{0, 0, 0}, 800, 1600) == 800 * 600; }));
    // The server paints it black whenever it is exposed: a window over the
    // monitor (away from the pointer) leaves nothing of itself behind.
    X11Client other(xvfb_.Display());
    ASSERT_TRUE(other.Connected());
    const XWindow cover = other.MapColoured(900, 100, 500, 300, 0xFFFFFF, true);
    EXPECT_TRUE(WaitUntil(5, [&] { return Screenshot().Count(RGBColour{255, 255, 255}, 800, 1600) == 500 * 300; }));
    XDestroyWindow(other.display(), cover);
    XSync(other.display(), False);
    EXPECT_TRUE(WaitUntil(5, [&] { return Screenshot().Count(RGBColour{0, 0, 0}, 800, 1600) == 800 * 600; }));
    EXPECT_TRUE(saver->Running()) << ReadFile(dir_ / "output.txt");
    saver->Signal(SIGTERM);
    EXPECT_EQ(saver->Wait(5), 0) << ReadFile(dir_ / "output.txt");
  }
}

TEST_F(MonitorsXvfb, OneWindowGoesToTheMonitorAsked) {
  SplitInTwo();
  if (IsSkipped() || HasFatalFailure()) return;
  auto windowed = Start({"--windowed", "--size=320x240", "--monitor=1", "/s"});
  // Centred on the right monitor: (800 + (800 - 320) / 2, (600 - 240) / 2) = (1040, 180).
  std::string where;
  WaitUntil(20, [&] {
    where = xvfb_.Output("xdotool search --name '^Tempora, the Screen Saver$' getwindowgeometry --shell");
    return where.find("X=1040\nY=180\n") != std::string::npos;
  });
  // Its window up, a saver that starts copies has started them.
  ASSERT_TRUE(windowed->Running()) << ReadFile(dir_ / "output.txt");
  EXPECT_TRUE(ChildrenOf(windowed->pid()).empty());
  EXPECT_NE(where.find("X=1040\nY=180\n"), std::string::npos) << where;
  windowed->Signal(SIGTERM);
  EXPECT_EQ(windowed->Wait(5), 0);

  // The saver on one monitor only: the other shows the desktop.
  auto one = Start({"--monitor=1", "/s"});
  const Shot shot = ShotShowing([](const Shot& s) {
    return s.width == 1600 && s.Count(Desktop, 0, 800) == 800 * 600 && s.Count(Face, 800, 1600) > 1500;
  });
  EXPECT_EQ(shot.Count(Desktop, 0, 800), 800 * 600);
  EXPECT_GT(shot.Count(Face, 800, 1600), 1500);
  one->Signal(SIGTERM);
  EXPECT_EQ(one->Wait(5), 0);

  ProgramRun none = RunTempora(dir_, {"--monitor=2", "/s"}, 20, {"DISPLAY=" + xvfb_.Display()});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.output.find("no monitor 2: the screen has 2 (numbered from 0)"), std::string::npos) << none.output;
}

TEST_F(MonitorsXvfb, AutoScaleFollowsTheDesktop) {
  Begin(800, 600);
  if (IsSkipped() || HasFatalFailure()) return;
  auto shotOf = [&](std::vector<std::string> env, std::vector<std::string> args = {"/s"}) {
    auto saver = Start(args, env);
    // A whole face drawn (at any scale the clock's ring is some 1500 pixels).
    Shot shot = ShotShowing([](const Shot& s) { return s.width == 800 && s.Count(Face, 0, 800) > 1500; });
    EXPECT_TRUE(saver->Running()) << ReadFile(dir_ / "output.txt");
    saver->Signal(SIGTERM);
    EXPECT_EQ(saver->Wait(5), 0);
    return shot;
  };
  // Without a scale the lines are one pixel wide: some 2 x 2 block has two colours.
  EXPECT_FALSE(shotOf({}).InBlocksOfTwo());
  EXPECT_TRUE(shotOf({"GDK_SCALE=2"}).InBlocksOfTwo());
  EXPECT_TRUE(shotOf({}, {"--scale=2", "/s"}).InBlocksOfTwo());
  WriteFile(dir_ / "resources", "Xft.dpi: 192\n");
  ASSERT_TRUE(xvfb_.Run("xrdb -merge " + dir_ / "resources"));
  const Shot dpi = shotOf({});
  EXPECT_TRUE(dpi.InBlocksOfTwo());
  // The clock is the one of a 400 x 300 screen: its face as wide again.
  EXPECT_GT(dpi.Count(Face, 0, 800), 1500);
  // Given, the scale wins over the desktop's.
  EXPECT_FALSE(shotOf({"GDK_SCALE=2"}, {"--scale=1", "/s"}).InBlocksOfTwo());
  // Host mode follows the same rule (here in the root window).
  EXPECT_TRUE(shotOf({}, {"--root"}).InBlocksOfTwo());
}

}  // namespace
