// What reaches the screen of a real Wayland compositor (headless sway, one
// output, as a throwaway user): the presentations a second for each --fps,
// counted in the protocol the saver speaks; the pictures sway shows after a
// change at a drawn box's last column and row, equal to the same run's
// headless picture, at scale 1 and 2; at output scale 2 the same picture
// from a 1x buffer sway magnifies, or a 2x one where its filter is linear;
// and nothing presented while the output is off, the whole picture once on.
#include <gtest/gtest.h>

#ifdef TEMPORA_WAYLAND
#include "hosts/compositor_session.h"

namespace {

constexpr RGBColour Background{48, 80, 160};

struct Picture {
  int width = 0, height = 0;
  std::vector<RGBColour> pixels;
  RGBColour At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Where `picture` lies in `shot`, exactly; {-1, -1} when nowhere.
std::pair<int, int> Find(const Shot& shot, const Picture& picture) {
  auto matches = [&](int ox, int oy) {
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        if (!(shot.pixels[size_t(oy + y) * size_t(shot.width) + size_t(ox + x)] == picture.At(x, y))) return false;
    return true;
  };
  for (int oy = 0; oy + picture.height <= shot.height; ++oy)
    for (int ox = 0; ox + picture.width <= shot.width; ++ox)
      if (matches(ox, oy)) return {ox, oy};
  return {-1, -1};
}

// The first pixel where `shot` at (ox, oy) differs from `picture`, as a message; "" when none does.
std::string FirstDifference(const Shot& shot, const Picture& picture, int ox, int oy) {
  if (ox < 0 || ox + picture.width > shot.width || oy + picture.height > shot.height) return "off the output";
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const RGBColour s = shot.pixels[size_t(oy + y) * size_t(shot.width) + size_t(ox + x)], p = picture.At(x, y);
      if (!(s == p))
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") of the dialog: sway shows " +
               std::to_string(s.r) + "," + std::to_string(s.g) + "," + std::to_string(s.b) + ", headless " +
               std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
    }
  return "";
}

class SwayPresentation : public CompositorSession {
 protected:
  void SetUp() override {
    SKIP_OR_FAIL(HostTestObstacle({"sway", "grim", "wtype"}, true));
    ASSERT_TRUE(user_.Made());
    ASSERT_TRUE(MakeRuntime());
    // One tall output: the second hand's tip moves on nearly every frame.
    user_.WriteHomeFile("sway.conf",
                        "xwayland disable\n"
                        "output HEADLESS-1 resolution 1024x1400 position 0 0 bg #3050a0 solid_color\n");
    ASSERT_TRUE(StartCompositor({"sway", "-c", user_.Home() + "/sway.conf"},
                                {"WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1",
                                 "WLR_HEADLESS_OUTPUTS=1"},
                                "wayland-1"))
        << ReadFile(CompositorLog());
    outputs_ = {"HEADLESS-1"};
    ASSERT_TRUE(WaitUntil(20, [&] { return Screenshot("HEADLESS-1").Count(Background) > 0; }));
  }

  // The saver as the desktop starts it, with `env` besides, its output in `log`.
  pid_t StartWith(const std::vector<std::string>& args, const std::vector<std::string>& env,
                  const std::string& log) const {
    std::vector<std::string> command = {std::filesystem::absolute(TemporaBinary()).string(),
                                        "--ini=" + user_.Home() + "/CONTROL.INI"};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<std::string> all = Env();
    all.insert(all.end(), env.begin(), env.end());
    return user_.Start("", command, log, all);
  }

  // Runs a sway command over its IPC.
  int Swaymsg(const std::string& command) const {
    return Run({"sh", "-c", "SWAYSOCK=$(ls \"$XDG_RUNTIME_DIR\"/sway-ipc.*) swaymsg " + command});
  }

  // The saver's own process, once there is one (the one started is runuser).
  pid_t SaverProcess() const {
    pid_t saver = -1;
    WaitUntil(20, [&] {
      const std::vector<pid_t> found = ProcessesOf(user_.Uid(), "tempora");
      if (!found.empty()) saver = found.front();
      return saver > 0;
    });
    return saver;
  }

  // The milliseconds (the saver's clock) of each buffer it handed over, as
  // WAYLAND_DEBUG writes them: "[1234567.890]  -> wl_surface@3.attach(...)".
  static std::vector<double> Attaches(const std::string& log) {
    std::vector<double> times;
    std::istringstream lines(ReadFile(log));
    for (std::string line; std::getline(lines, line);) {
      const size_t arrow = line.find("-> wl_surface");
      if (arrow == std::string::npos || line.find(".attach(", arrow) == std::string::npos) continue;
      const size_t open = line.find('['), close = line.find(']');
      if (open == std::string::npos || close == std::string::npos || close < open) continue;
      times.push_back(std::strtod(line.c_str() + open + 1, nullptr));
    }
    return times;
  }
};

// The lines of a WAYLAND_DEBUG log that are requests of `request` ("wl_surface", ".attach(").
std::vector<std::string> Requests(const std::string& log, const std::string& object, const std::string& request) {
  std::vector<std::string> found;
  std::istringstream lines(ReadFile(log));
  for (std::string line; std::getline(lines, line);) {
    const size_t arrow = line.find("-> " + object);
    if (arrow != std::string::npos && line.find(request, arrow) != std::string::npos) found.push_back(line);
  }
  return found;
}

// The widest buffer the saver made, as "W x H": its drawn surface's (cursors are small).
std::string WidestBuffer(const std::string& log) {
  int width = 0, height = 0;
  for (const std::string& line : Requests(log, "wl_shm_pool", ".create_buffer(")) {
    int w = 0, h = 0;
    const size_t args = line.find("wl_buffer@");
    if (args == std::string::npos || std::sscanf(line.c_str() + args, "wl_buffer@%*u, %*d, %d, %d", &w, &h) != 2)
      continue;
    if (w > width) width = w, height = h;
  }
  return std::to_string(width) + " x " + std::to_string(height);
}

// The times a process's threads have slept and been woken, so far.
long Wakes(pid_t pid) {
  long wakes = 0;
  std::error_code ignored;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored)) {
    std::istringstream status(ReadFile(task.path() / "status"));
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) wakes += std::atol(line.c_str() + 24);
  }
  return wakes;
}

TEST_F(SwayPresentation, EachFpsIsThePresentationsASecond) {
  WriteSettings("");
  constexpr double Seconds = 2;
  for (int fps : {15, 30, 60}) {
    SCOPED_TRACE("--fps=" + std::to_string(fps));
    const std::string log = user_.Home() + "/rate-" + std::to_string(fps) + ".log";
    const pid_t saver = StartWith({"--fps=" + std::to_string(fps), "/s"}, {"WAYLAND_DEBUG=1"}, log);
    // From a second after the first buffer, for Seconds more, on the saver's own clock.
    double from = 0, to = 0;
    ASSERT_TRUE(WaitUntil(30, [&] {
      const std::vector<double> times = Attaches(log);
      if (times.empty()) return false;
      from = times.front() + 1000;
      to = from + Seconds * 1000;
      return times.back() > to;
    })) << ReadFile(log).substr(0, 4000);
    const std::vector<double> times = Attaches(log);
    const long counted = std::count_if(times.begin(), times.end(), [&](double t) { return t >= from && t < to; });
    // Never more than asked; on a busy machine, or a frame whose tip did not move, a few fewer.
    EXPECT_LE(counted, fps * Seconds * 1.1 + 2);
    EXPECT_GE(counted, fps * Seconds * 0.7);
    kill(saver, SIGTERM);
    Ended(saver, 20);
  }
}

// The configuration dialog, drawn the same on every backend: Tab, Tab and
// Space move the focus to the checkbox and tick it, whose cross runs from its
// box's first column and row to its last.
TEST_F(SwayPresentation, AChangeAtABoxsLastColumnAndRowShowsAsTheHeadlessPicture) {
  WriteSettings("");
  for (int scale : {1, 2}) {
    SCOPED_TRACE("--scale=" + std::to_string(scale));
    const std::string scaleOption = "--scale=" + std::to_string(scale);
    TempDir dir;
    WriteFile(dir / "CONTROL.INI", "");
    WriteFile(dir / "keys.txt", "2 key Tab\n4 key Tab\n6 key Space\n");
    Picture before, after;
    for (auto [picture, input] : {std::pair{&before, ""}, std::pair{&after, "--input=keys.txt"}}) {
      std::vector<std::string> args = {"--backend=headless", "--ini=" + dir / "CONTROL.INI", "--frames=10",
                                       scaleOption, "--png=" + dir / "dialog.png", "/c"};
      if (*input) args.insert(args.begin(), std::string("--input=") + (dir / "keys.txt"));
      const ProgramRun run = RunTempora(dir, args, 60);
      ASSERT_EQ(run.exitCode, 0) << run.output;
      ASSERT_TRUE(ReadPng(dir / "dialog.png", picture->width, picture->height, picture->pixels));
    }
    // --scale honoured: the headless picture is the dialog magnified.
    ASSERT_EQ(before.width % scale, 0);
    const std::string log = user_.Home() + "/dialog-" + std::to_string(scale) + ".log";
    const pid_t dialog = StartWith({scaleOption, "/c"}, {}, log);
    std::pair<int, int> at{-1, -1};
    ASSERT_TRUE(WaitUntil(30, [&] { return (at = Find(Screenshot("HEADLESS-1"), before)).first >= 0; }))
        << "sway never showed the dialog as the headless run drew it\n" << ReadFile(log);
    ASSERT_EQ(Run({"wtype", "-s", "300", "-k", "Tab"}), 0);
    ASSERT_EQ(Run({"wtype", "-s", "300", "-k", "Tab"}), 0);
    ASSERT_EQ(Run({"wtype", "-s", "300", "-k", "space"}), 0);
    std::string difference;
    EXPECT_TRUE(WaitUntil(20, [&] {
      return (difference = FirstDifference(Screenshot("HEADLESS-1"), after, at.first, at.second)).empty();
    })) << difference;
    ASSERT_EQ(Run({"wtype", "-s", "300", "-k", "Escape"}), 0);
    EXPECT_EQ(Ended(dialog, 20), 0) << ReadFile(log);
  }
}

// At output scale 2 the saver draws at scale 2, and sway's filter decides who
// magnifies: by whole blocks (nearest, and its default, smart, at a whole
// scale) sway does, from a 1x buffer; linear would blur it, so the saver
// magnifies into a 2x buffer. The picture is the same: the dialog exactly as
// the headless run draws it at --scale=2, the saver's clock in 2 x 2 blocks.
TEST_F(SwayPresentation, AtOutputScaleTwoTheBufferIs1xWhereSwayMagnifiesByBlocks) {
  WriteSettings("");
  TempDir dir;
  WriteFile(dir / "CONTROL.INI", "");
  Picture dialog;
  const ProgramRun run = RunTempora(dir, {"--backend=headless", "--ini=" + dir / "CONTROL.INI", "--frames=10",
                                          "--scale=2", "--png=" + dir / "dialog.png", "/c"}, 60);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(ReadPng(dir / "dialog.png", dialog.width, dialog.height, dialog.pixels));
  const std::string dialog1x = std::to_string(dialog.width / 2) + " x " + std::to_string(dialog.height / 2);
  const std::string dialog2x = std::to_string(dialog.width) + " x " + std::to_string(dialog.height);
  const struct {
    const char* filter;
    std::string dialogBuffer, saverBuffer;
  } cases[] = {
      {"nearest", dialog1x, "512 x 700"},
      {"smart", dialog1x, "512 x 700"},
      {"linear", dialog2x, "1024 x 1400"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("scale_filter ") + c.filter);
    ASSERT_EQ(Swaymsg(std::string("output HEADLESS-1 scale 2 scale_filter ") + c.filter), 0);
    const std::string dialogLog = user_.Home() + "/dialog-" + c.filter + ".log";
    const pid_t shown = StartWith({"/c"}, {"WAYLAND_DEBUG=1"}, dialogLog);
    ASSERT_TRUE(WaitUntil(30, [&] { return Find(Screenshot("HEADLESS-1"), dialog).first >= 0; }))
        << "sway never showed the dialog as the headless run drew it\n" << ReadFile(dialogLog).substr(0, 4000);
    EXPECT_EQ(WidestBuffer(dialogLog), c.dialogBuffer);
    ASSERT_EQ(Run({"wtype", "-s", "300", "-k", "Escape"}), 0);
    EXPECT_EQ(Ended(shown, 20), 0);

    const std::string saverLog = user_.Home() + "/saver-" + c.filter + ".log";
    const pid_t saver = StartWith({"/s"}, {"WAYLAND_DEBUG=1"}, saverLog);
    ASSERT_TRUE(WaitUntil(30, [&] { return Screenshot("HEADLESS-1").Count(Face) > ClockPixels; }))
        << ReadFile(saverLog).substr(0, 4000);
    const Shot shot = Screenshot("HEADLESS-1");
    EXPECT_EQ(shot.width * shot.height, 1024 * 1400);
    EXPECT_EQ(PixelsUnlikeTheirBlock(shot), 0);
    EXPECT_EQ(WidestBuffer(saverLog), c.saverBuffer);
    kill(saver, SIGTERM);
    Ended(saver, 20);
  }
}

// No frame callback comes (as for an output powered off, which headless
// wlroots 0.15 cannot do: the compositor stopped stands for it): at most the
// commit then under way goes out, and the saver wakes a few times a second;
// callbacks again, its first commit shows the whole picture, and it goes on.
TEST_F(SwayPresentation, NothingIsPresentedWhileNoFrameCallbackComesAndAllOfItOnceOneDoes) {
  WriteSettings("");
  const std::string log = user_.Home() + "/unseen.log";
  StartWith({"/s"}, {"WAYLAND_DEBUG=1"}, log);
  ASSERT_TRUE(WaitUntil(30, [&] { return Attaches(log).size() > 10; })) << ReadFile(log).substr(0, 4000);
  const pid_t saver = SaverProcess();
  ASSERT_GT(saver, 0);
  const std::vector<pid_t> sway = ProcessesOf(user_.Uid(), "sway");
  ASSERT_EQ(sway.size(), 1u);
  ASSERT_EQ(kill(sway.front(), SIGSTOP), 0);
  const size_t off = Attaches(log).size();
  // Two seconds in which it woke at most five times a second (seen, it wakes
  // once a presentation, 30 times).
  long woke = 0;
  EXPECT_TRUE(WaitUntil(30, [&] {
    const long before = Wakes(saver);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    woke = Wakes(saver) - before;
    return woke <= 2 * 5;
  })) << woke << " wakes in 2 s";
  EXPECT_LE(Attaches(log).size(), off + 1);
  const size_t on = Attaches(log).size();
  ASSERT_EQ(kill(sway.front(), SIGCONT), 0);
  ASSERT_TRUE(WaitUntil(20, [&] { return Attaches(log).size() > on + 1; }));
  // The first commit's damage after its attach: all of the buffer.
  std::istringstream lines(ReadFile(log));
  size_t attaches = 0;
  std::string damage;
  for (std::string line; std::getline(lines, line) && damage.empty();) {
    if (line.find("-> wl_surface") == std::string::npos) continue;
    if (line.find(".attach(") != std::string::npos) ++attaches;
    if (attaches == on + 1 && line.find(".damage_buffer(") != std::string::npos)
      damage = line.substr(line.find(".damage_buffer("));
  }
  EXPECT_EQ(damage, ".damage_buffer(0, 0, 1024, 1400)");
  EXPECT_TRUE(WaitUntil(20, [&] { return Screenshot("HEADLESS-1").Count(Face) > ClockPixels; }));
}

}  // namespace

#else
TEST(SwayPresentation, NeedsTheWaylandBackend) { GTEST_SKIP() << "this build has no Wayland backend"; }
#endif
