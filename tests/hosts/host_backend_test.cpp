// Host mode against windows another client made, as the hosts make them: the
// clock drawn inside, nothing selected but structure events, no window of
// its own, the signals, the window's size followed, its end and the display's.
#include <signal.h>

#include "hosts/host_fixture.h"
#include "platform/backend/host/host_backend.h"
#include "platform/gdi/display.h"
#include "support/shared_segments.h"

namespace {

// Whether `signal` waits, sent but not yet taken, for the process.
bool SignalPending(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  unsigned long long pending = 0;
  while (std::getline(status, line))
    if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0) pending |= std::stoull(line.substr(7), nullptr, 16);
  return pending & (1ULL << (signal - 1));
}

class HostModeTest : public ::testing::Test {
 protected:
  void StartServer(int width = 640, int height = 480, int depth = 24) {
    const std::string why = HostTestObstacle({"Xvfb"}, false);
    SKIP_OR_FAIL(why);
    const std::string started = server_.Start(width, height, depth);
    SKIP_OR_FAIL(started);
    client_ = std::make_unique<TestClient>(server_.Display());
    ASSERT_TRUE(client_->Connected()) << "cannot connect to " << server_.Display();
  }

  std::unique_ptr<Program> StartTempora(const std::vector<std::string>& args,
                                        const std::vector<std::string>& extra = {}) {
    // The case's own variables come last: the last of a name wins.
    std::vector<std::string> env = {"DISPLAY=" + server_.Display(), "XDG_CONFIG_HOME=" + dir_.path(),
                                    "XDG_RUNTIME_DIR=" + dir_.path()};
    env.insert(env.end(), extra.begin(), extra.end());
    return std::make_unique<Program>(args, env, dir_ / ("output-" + std::to_string(runs_++) + ".txt"));
  }
  std::string Output(int run) { return ReadFile(dir_ / ("output-" + std::to_string(run) + ".txt")); }

  // Waits for at least `count` face pixels in the window's [x0, x1) x [y0, y1).
  bool ClockShownIn(unsigned long window, uint32_t facePixel = FacePixel24, int x0 = 0,
                    int y0 = 0, int x1 = INT_MAX, int y1 = INT_MAX, int count = ClockPixels) {
    return WaitUntil(10, [&] {
      int w = 0, h = 0;
      const std::vector<uint32_t> pixels = client_->Pixels(window, w, h);
      return CountPixels(pixels, w, facePixel, x0, y0, x1, y1) >= count;
    });
  }

  XvfbServer server_;
  std::unique_ptr<TestClient> client_;
  TempDir dir_;
  int runs_ = 0;
};

TEST_F(HostModeTest, PreviewPaneShowsTheClockAndNothingOfItsOwn) {
  StartServer();
  const unsigned long pane = client_->MakeWindow(300, 200, 20, 30);
  const std::vector<unsigned long> before = client_->RootChildren();
  // The daemon's preview: both options, the window named winning over the variable.
  auto tempora = StartTempora({"--root", "--window-id", Hex(pane)}, {"XSCREENSAVER_WINDOW=0x1"});
  ASSERT_TRUE(ClockShownIn(pane)) << Output(0);
  EXPECT_TRUE(tempora->Running());
  // No window of its own, and only structure, visibility and exposure events
  // selected: no input.
  EXPECT_EQ(client_->RootChildren(), before);
  EXPECT_EQ(client_->AllEventMasks(pane), (1L << 17) | (1L << 16) | (1L << 15))
      << "StructureNotifyMask | VisibilityChangeMask | ExposureMask";
  // Still drawing a second later: the second hand has moved.
  int w, h;
  const std::vector<uint32_t> first = client_->Pixels(pane, w, h);
  EXPECT_TRUE(WaitUntil(10, [&] { return client_->Pixels(pane, w, h) != first; }));
  tempora->Signal(SIGTERM);
  EXPECT_EQ(tempora->Wait(2), 0) << Output(0);
}

TEST_F(HostModeTest, EverySpellingAndSignalEndsAtOnceWithZero) {
  StartServer();
  struct Case {
    const char* spelling;
    int signal;
  };
  const Case cases[] = {
      {"--window-id=HEX", SIGTERM},
      {"-window-id DECIMAL", SIGINT},
      {"--root, XSCREENSAVER_WINDOW=HEX", SIGHUP},  // the daemon writes hex
      {"-root, XSCREENSAVER_WINDOW=DECIMAL", SIGTERM},  // xsecurelock decimal
  };
  for (const Case& c : cases) {
    // A fresh window each time: an old one still shows the last run's clock.
    const unsigned long w = client_->MakeWindow(120, 90);
    const std::string hex = Hex(w), decimal = std::to_string(w), spelling = c.spelling;
    std::vector<std::string> args, env;
    if (spelling == "--window-id=HEX") args = {"--window-id=" + hex};
    if (spelling == "-window-id DECIMAL") args = {"-window-id", decimal};
    if (spelling == "--root, XSCREENSAVER_WINDOW=HEX") args = {"--root"}, env = {"XSCREENSAVER_WINDOW=" + hex};
    if (spelling == "-root, XSCREENSAVER_WINDOW=DECIMAL") args = {"-root"}, env = {"XSCREENSAVER_WINDOW=" + decimal};
    const int run = runs_;
    auto tempora = StartTempora(args, env);
    ASSERT_TRUE(ClockShownIn(w, FacePixel24, 0, 0, INT_MAX, INT_MAX, 50)) << spelling << ": " << Output(run);
    // xsecurelock's SIGUSR1 leaves it running.
    tempora->Signal(SIGUSR1);
    // Taken, and two pictures drawn since: a run it ended would not draw them.
    WaitUntil(10, [&] { return !SignalPending(tempora->pid(), SIGUSR1); });
    for (int drawn = 0; drawn < 2; ++drawn) {
      int width = 0, height = 0;
      const std::vector<uint32_t> shown = client_->Pixels(w, width, height);
      WaitUntil(10, [&] { return client_->Pixels(w, width, height) != shown || !tempora->Running(); });
    }
    EXPECT_TRUE(tempora->Running()) << spelling << " ended on SIGUSR1";
    tempora->Signal(c.signal);
    EXPECT_EQ(tempora->Wait(1), 0) << spelling << " on signal " << c.signal << ": " << Output(run);
  }
}

TEST_F(HostModeTest, OneCopyPerWindowAtOnceWithoutTheInstanceLock) {
  StartServer();
  const unsigned long left = client_->MakeWindow(320, 240, 0, 0);
  const unsigned long right = client_->MakeWindow(320, 240, 320, 0);
  auto a = StartTempora({"--window-id=" + Hex(left)});
  auto b = StartTempora({"--window-id=" + Hex(right)});
  EXPECT_TRUE(ClockShownIn(left)) << Output(0);
  EXPECT_TRUE(ClockShownIn(right)) << Output(1);
  EXPECT_TRUE(a->Running());
  EXPECT_TRUE(b->Running());
}

TEST_F(HostModeTest, ResizedWindowGetsANewClockOfItsSize) {
  StartServer();
  const unsigned long w = client_->MakeWindow(300, 200);
  auto tempora = StartTempora({"--window-id=" + Hex(w)});
  ASSERT_TRUE(ClockShownIn(w)) << Output(0);
  client_->Resize(w, 600, 450);
  // Only a display of the new size draws beyond the old 300 x 200 corner:
  // the face, whose radius follows the height, then reaches below y = 200.
  EXPECT_TRUE(ClockShownIn(w, FacePixel24, 0, 200, 600, 450)) << Output(0);
  client_->Resize(w, 1, 1);
  // Only paces the two sizes apart; what is checked is the clock drawn after.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  client_->Resize(w, 200, 120);
  EXPECT_TRUE(ClockShownIn(w, FacePixel24, 0, 0, INT_MAX, INT_MAX, 100)) << Output(0);
  EXPECT_TRUE(tempora->Running()) << "the same process goes on: " << Output(0);
}

TEST_F(HostModeTest, DestroyedWindowEndsWithOneAndSaysSo) {
  StartServer();
  const unsigned long w = client_->MakeWindow(200, 150);
  auto tempora = StartTempora({"--window-id=" + Hex(w)});
  ASSERT_TRUE(ClockShownIn(w, FacePixel24, 0, 0, INT_MAX, INT_MAX, 100)) << Output(0);
  client_->Destroy(w);
  EXPECT_EQ(tempora->Wait(2), 1);
  EXPECT_NE(Output(0).find("the window " + Hex(w) + " it drew into was destroyed"),
            std::string::npos) << Output(0);
}

TEST_F(HostModeTest, LostDisplayEndsWithOneNamingIt) {
  StartServer();
  // The root window: no client's window goes with its client before the server does.
  auto tempora = StartTempora({"--root"});
  ASSERT_TRUE(ClockShownIn(client_->Root())) << Output(0);
  const std::string display = server_.Display();
  client_.reset();
  server_.Stop();
  EXPECT_EQ(tempora->Wait(3), 1);
  EXPECT_NE(Output(0).find("lost the display " + display),
            std::string::npos) << Output(0);
}

// The window's pixels after one presentation of `backend`'s display, drawn
// as entries 3 (red) and 7 (green) on black, touching every edge.
std::vector<uint32_t> PresentShapes(HostBackend& backend, TestClient& client, unsigned long window,
                                    int& width, int& height) {
  Display& d = TheDisplay();
  const int w = d.screen.Width(), h = d.screen.Height();
  d.screen.Fill(0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x == 0 || y == h - 1 || (x > w / 2 && y < h / 3)) d.screen.Set(x, y, 3);
      else if ((x + y) % 7 == 0) d.screen.Set(x, y, 7);
  d.table.SetPaletteEntry(0, {0, 0, 0});
  d.table.SetPaletteEntry(3, {255, 0, 0});
  d.table.SetPaletteEntry(7, {0, 200, 100});
  backend.PresentNow();
  return client.Pixels(window, width, height);
}

TEST_F(HostModeTest, ScaleTwoIsTheHalfSizeRunMagnified) {
  StartServer();
  const unsigned long big = client_->MakeWindow(320, 200);
  const unsigned long small = client_->MakeWindow(160, 100, 400, 0);
  const char* display = std::getenv("DISPLAY");
  const std::string before = display ? display : "";
  setenv("DISPLAY", server_.Display().c_str(), 1);
  auto open = [](unsigned long window, int scale) {
    auto backend = std::make_unique<HostBackend>(window);
    BackendOptions options;
    options.scale = scale;
    std::string error;
    EXPECT_TRUE(backend->Open(options, error)) << error;
    return backend;
  };
  int bw = 0, bh = 0, sw = 0, sh = 0;
  std::vector<uint32_t> magnified, plain;
  {
    auto backend = open(big, 2);
    // A logical display of 320 / 2 x 200 / 2.
    EXPECT_EQ(TheDisplay().screen.Width(), 160);
    EXPECT_EQ(TheDisplay().screen.Height(), 100);
    magnified = PresentShapes(*backend, *client_, big, bw, bh);
  }
  {
    auto backend = open(small, 1);
    plain = PresentShapes(*backend, *client_, small, sw, sh);
  }
  if (display) setenv("DISPLAY", before.c_str(), 1); else unsetenv("DISPLAY");
  ASSERT_EQ(bw, 320);
  ASSERT_EQ(bh, 200);
  ASSERT_EQ(sw, 160);
  ASSERT_EQ(sh, 100);
  // The half-size run as drawn: column 0 is entry 3, red 0xFF0000; (2, 5) is
  // entry 7 ((2 + 5) % 7 == 0), 0x00C864; (1, 1) is entry 0, black.
  EXPECT_EQ(plain[size_t(5) * 160 + 0], 0xFF0000u);
  EXPECT_EQ(plain[size_t(5) * 160 + 2], 0x00C864u);
  EXPECT_EQ(plain[size_t(1) * 160 + 1], 0x000000u);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(magnified[size_t(y) * 320 + x], plain[size_t(y / 2) * 160 + x / 2])
          << "window pixel (" << x << ", " << y << ")";
}

TEST_F(HostModeTest, AtScaleTwoTheServerMagnifiesAtEverySizeAndVisual) {
  StartServer();
  // 24 bits: the one segment is the 1x picture, 150 x 100 32-bit pixels, then
  // 300 x 225 once the window grew, and its clock reaches below the old size.
  const unsigned long w = client_->MakeWindow(300, 200);
  auto tempora = StartTempora({"--scale=2", "--window-id=" + Hex(w)});
  ASSERT_TRUE(ClockShownIn(w, FacePixel24, 0, 0, INT_MAX, INT_MAX, 100)) << Output(0);
  EXPECT_EQ(SharedSegments(tempora->pid()), std::vector<size_t>{(150 * 100 * 4 + 4095) / 4096 * 4096});
  client_->Resize(w, 600, 450);
  EXPECT_TRUE(ClockShownIn(w, FacePixel24, 0, 200, 600, 450)) << Output(0);
  EXPECT_EQ(SharedSegments(tempora->pid()), std::vector<size_t>{(300 * 225 * 4 + 4095) / 4096 * 4096});
  // A 32-bit visual's alpha byte is full there too: opaque.
  if (const unsigned long argb = client_->MakeWindowOfDepth(300, 200, 32)) {
    auto deep = StartTempora({"--scale=2", "--window-id=" + Hex(argb)});
    EXPECT_TRUE(ClockShownIn(argb, 0xFFEFCF3F, 0, 0, INT_MAX, INT_MAX, 100)) << Output(1);
  }
}

TEST_F(HostModeTest, SixteenBitVisual) {
  StartServer(640, 480, 16);
  const unsigned long w = client_->MakeWindow(300, 200);
  auto tempora = StartTempora({"--window-id=" + Hex(w)});
  EXPECT_TRUE(ClockShownIn(w, FacePixel16)) << Output(0);
}

TEST_F(HostModeTest, ThirtyTwoBitVisualIsDrawnOpaque) {
  StartServer();
  const unsigned long w = client_->MakeWindowOfDepth(300, 200, 32);
  if (!w) GTEST_SKIP() << "the X server has no 32-bit visual";
  auto tempora = StartTempora({"--window-id=" + Hex(w)});
  // The face's colour with the alpha byte full: 0xFF << 24 | 0xEFCF3F.
  EXPECT_TRUE(ClockShownIn(w, 0xFFEFCF3F)) << Output(0);
}

TEST_F(HostModeTest, PasswordProtectionTakesNoGrab) {
  StartServer();
  // Protected, with a password: as a saver it would take keyboard and pointer.
  std::filesystem::create_directories(dir_ / "tempora");
  WriteFile(dir_ / "tempora/CONTROL.INI",
            "[Tempora, the Screen Saver]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=KESTREL\r\n");
  const unsigned long w = client_->MakeWindow(300, 200);
  auto tempora = StartTempora({"--window-id=" + Hex(w)});
  ASSERT_TRUE(ClockShownIn(w)) << Output(0);
  // The host locks: the keyboard is still free for it to take.
  EXPECT_TRUE(client_->CanGrabKeyboard(w));
  EXPECT_TRUE(tempora->Running());
}

TEST_F(HostModeTest, StartUpEndsSayWhyOnStandardError) {
  StartServer();
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    int code;
    std::string message;
  };
  const Case cases[] = {
      // 0x3ffffe lies in no client's range of ids on a fresh server.
      {{"--window-id=0x3ffffe"}, {}, 1, "no window 0x3ffffe on the display " + server_.Display()},
      {{"--root"}, {"XSCREENSAVER_WINDOW=zz"}, 2, "XSCREENSAVER_WINDOW=zz: expected a window id"},
      {{"--window-id=12x"}, {}, 2, "option --window-id=12x: expected a window id"},
      {{"--root"}, {"DISPLAY=:4999"}, 1, "cannot reach the display :4999"},
      {{"--root"}, {"DISPLAY="}, 1, "no display to draw on: DISPLAY is not set"},
      // No box over a host's window: the classic message goes to stderr, word for word.
      {{"--root", "--depth=4"}, {}, 0,
       "Tempora: Windows Colour Support error!: Sorry, Tempora needs at least 256 colours in the "
       "Windows Colour Palette.\n Try adjusting you Windows settings."},
  };
  for (const Case& c : cases) {
    const int run = runs_;
    std::vector<std::string> env = c.env;
    auto tempora = StartTempora(c.args, env);
    EXPECT_EQ(tempora->Wait(5), c.code) << c.args[0];
    EXPECT_NE(Output(run).find(c.message), std::string::npos) << Output(run);
  }
}

}  // namespace
