// The SDL window for real, on a private Xvfb: what it shows is read back from
// the X server, and input is sent to it with xdotool.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/gdi/display.h"
#include "platform/user/message_box_buttons.h"
#include "platform/winuser_codes.h"
#include "support/deadline.h"
#include "support/xvfb.h"
#include "support/shared_segments.h"

namespace {

class SdlBackendTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!XvfbServer::ProgramExists("Xvfb") || !XvfbServer::ProgramExists("import") ||
        !XvfbServer::ProgramExists("xdotool")) {
      skipReason_ = "needs Xvfb, ImageMagick's import and xdotool";
      return;
    }
    server_ = std::make_unique<XvfbServer>();
    skipReason_ = server_->Start(640, 480, 24);
  }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
    setenv("DISPLAY", server_->Display().c_str(), 1);
    Pointer(0, 0);
  }

  std::unique_ptr<SdlBackend> Open(bool fullscreen, int width = 0, int height = 0, int scale = 1) {
    auto backend = std::make_unique<SdlBackend>();
    BackendOptions options;
    options.fullscreen = fullscreen;
    options.width = width;
    options.height = height;
    options.scale = scale;
    options.title = "Tempora test";
    std::string error;
    EXPECT_TRUE(backend->Open(options, error)) << error;
    return backend;
  }

  // Turns of a loop that waits for input, until `want` accepts an event or a
  // few seconds pass; answers the events seen.
  static std::vector<InputEvent> Pump(SdlBackend& backend,
                                      const std::function<bool(const InputEvent&)>& want,
                                      int limitMs = 3000) {
    std::vector<InputEvent> seen;
    const auto end = Deadline(limitMs / 1000.0);
    while (std::chrono::steady_clock::now() < end) {
      InputEvent e;
      while (backend.PollEvent(e)) {
        seen.push_back(e);
        if (want && want(e)) return seen;
      }
      backend.WaitEvent(20);
    }
    return seen;
  }
  // Lets the window settle: mapping, exposure, the first pointer report.
  static std::vector<InputEvent> Settle(SdlBackend& backend) { return Pump(backend, {}, 400); }

  static void Pointer(int x, int y) {
    ASSERT_TRUE(server_->Run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y)));
  }

  // The screen must show the display through its colour table, pixel for
  // pixel, in the rectangle where the window lies.
  // A busy machine maps and exposes the window in its own time: with `pump`,
  // the window's events are taken between screenshots until one matches.
  static void ExpectScreenShowsDisplay(const std::string& name, int left, int top, SdlBackend* pump = nullptr) {
    ExpectScreenShowsSurface(name, left, top, [](int index) { return TheDisplay().table[index]; }, pump);
  }
  // The same, with each index shown as `colour` says.
  static void ExpectScreenShowsSurface(const std::string& name, int left, int top,
                                       const std::function<RGBColour(int)>& colour, SdlBackend* pump = nullptr) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tempora_sdl_" + name + ".png")).string();
    int width = 0, height = 0;
    std::vector<RGBColour> shot;
    const Display& d = TheDisplay();
    auto matches = [&] {
      for (int y = 0; y < d.screen.Height(); ++y)
        for (int x = 0; x < d.screen.Width(); ++x)
          if (shot[size_t(y + top) * width + (x + left)] != colour(d.screen.At(x, y))) return false;
      return true;
    };
    bool taken = false;
    WaitUntil(10, [&] {
      taken = server_->Screenshot(path, width, height, shot);
      if (taken && width == 640 && height == 480 && matches()) return true;
      if (pump) Pump(*pump, {}, 50);
      return false;
    });
    ASSERT_TRUE(taken) << "screenshot " << path;
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    for (int y = 0; y < d.screen.Height(); ++y)
      for (int x = 0; x < d.screen.Width(); ++x) {
        const RGBColour want = colour(d.screen.At(x, y));
        const RGBColour got = shot[size_t(y + top) * width + (x + left)];
        ASSERT_EQ(got, want) << name << ": display pixel (" << x << ", " << y << ") index "
                             << int(d.screen.At(x, y)) << ": expected " << int(want.r) << ","
                             << int(want.g) << "," << int(want.b) << ", screen shows "
                             << int(got.r) << "," << int(got.g) << "," << int(got.b)
                             << " (screenshot " << path << ")";
      }
  }

  // The whole screen shows the display through its table, each pixel a
  // `scale` x `scale` block: exactly what the CPU's magnification would give.
  static void ExpectScreenShowsMagnified(const std::string& name, int scale, SdlBackend& pump) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tempora_sdl_" + name + ".png")).string();
    int width = 0, height = 0;
    std::vector<RGBColour> shot;
    const Display& d = TheDisplay();
    std::string difference;
    auto matches = [&] {
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const int index = d.screen.At(x / scale, y / scale);
          const RGBColour want = d.table[index], got = shot[size_t(y) * width + x];
          if (got == want) continue;
          difference = "screen pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") of display pixel index " +
                       std::to_string(index) + ": expected " + std::to_string(want.r) + "," +
                       std::to_string(want.g) + "," + std::to_string(want.b) + ", shows " +
                       std::to_string(got.r) + "," + std::to_string(got.g) + "," + std::to_string(got.b);
          return false;
        }
      return true;
    };
    ASSERT_EQ(d.screen.Width() * scale, 640);
    WaitUntil(10, [&] {
      difference = "no screenshot of 640 x 480";
      if (server_->Screenshot(path, width, height, shot) && width == 640 && height == 480 && matches()) {
        difference = "";
        return true;
      }
      Pump(pump, {}, 50);
      return false;
    });
    EXPECT_EQ(difference, "") << name << " (screenshot " << path << ")";
  }

  // Shapes in palette entries 3, 7 and 12 on black, touching every edge.
  static void DrawShapes() {
    Display& d = TheDisplay();
    d.screen.Fill(0);
    const int w = d.screen.Width(), h = d.screen.Height();
    for (int y = h / 8; y < h / 2; ++y)
      for (int x = w / 8; x < w / 3; ++x) d.screen.Set(x, y, 3);
    const int cx = w * 2 / 3, cy = h * 2 / 3, r = h / 5;
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) d.screen.Set(x, y, 7);
    for (int x = 0; x < w; ++x) d.screen.Set(x, h - 1, 12), d.screen.Set(x, 0, 12);
    for (int y = 0; y < h; ++y) d.screen.Set(0, y, 12), d.screen.Set(w - 1, y, 12);
    d.table.SetPaletteEntry(0, {0, 0, 0});
    d.table.SetPaletteEntry(3, {255, 0, 0});
    d.table.SetPaletteEntry(7, {0, 200, 100});
    d.table.SetPaletteEntry(12, {255, 255, 0});
  }

  static inline std::unique_ptr<XvfbServer> server_;
  static inline std::string skipReason_;
};

// Whether a thread of ours is asleep (in a wait of the kernel's).
bool ThreadSleeps(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t end = text.rfind(')');
  return end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'S';
}

bool IsKey(const InputEvent& e, InputEvent::Kind kind, uint16_t key) {
  return e.kind == kind && e.virtualKey == key;
}

}  // namespace

TEST_F(SdlBackendTest, FullScreenShowsTheColourTableAndAnimatesWithoutRedrawing) {
  auto backend = Open(true);
  // The whole desktop, measured at its own depth.
  EXPECT_EQ(TheDisplay().screen.Width(), 640);
  EXPECT_EQ(TheDisplay().screen.Height(), 480);
  EXPECT_EQ(TheDisplay().bitsPerPixel, 24);

  DrawShapes();
  backend->Show();
  Settle(*backend);
  ExpectScreenShowsDisplay("fullscreen", 0, 0, backend.get());

  // Palette animation: one entry changes, nothing is drawn again.
  TheDisplay().table.SetPaletteEntry(3, {0, 0, 255});
  backend->Present(TheDisplay());
  backend->WaitUntilPresentDue();
  Settle(*backend);
  ExpectScreenShowsDisplay("fullscreen_animated", 0, 0, backend.get());
  EXPECT_EQ(TheDisplay().table[3], (RGBColour{0, 0, 255}));
}

TEST_F(SdlBackendTest, TheFirstDrawnFrameIsShownThroughTheCurrentTable) {
  auto backend = Open(true);
  // Shown blank, through a table all black, as at start-up before the palette is made.
  Display& d = TheDisplay();
  d.screen.Fill(0);
  for (int i = 0; i < 256; ++i) d.table.SetPaletteEntry(i, {0, 0, 0});
  backend->Show();
  Settle(*backend);
  backend->RepaintAll();  // as the window's exposure does, just before the first frame
  // The first frame draws in colours of its own and is shown at once, not a
  // colour lag later through the black table.
  DrawShapes();
  ASSERT_TRUE(backend->WaitForFrame()) << "the first frame is due at once";
  backend->Present(TheDisplay());
  ExpectScreenShowsDisplay("first_frame", 0, 0);
}

TEST_F(SdlBackendTest, AtScalesTwoAndFourTheServerMagnifiesThePictureExactly) {
  for (int scale : {2, 4}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    auto backend = Open(true, 0, 0, scale);
    ASSERT_EQ(TheDisplay().screen.Width(), 640 / scale);
    ASSERT_EQ(TheDisplay().screen.Height(), 480 / scale);
    DrawShapes();
    backend->Show();
    Settle(*backend);
    ExpectScreenShowsMagnified("magnified", scale, *backend);
    // The one buffer of ours is the 1x picture (a page-rounded 32-bit image of
    // the display), not one of the window's size.
    const size_t picture = size_t(640 / scale) * (480 / scale) * 4;
    EXPECT_EQ(SharedSegments(), std::vector<size_t>{(picture + 4095) / 4096 * 4096});

    // Drawing and palette animation, shown through the same blocks.
    Display& d = TheDisplay();
    for (int x = 3; x < d.screen.Width() - 3; ++x) d.screen.Set(x, d.screen.Height() / 3, 7);
    d.screen.Set(1, 1, 3);
    d.table.SetPaletteEntry(12, {0, 0, 255});
    backend->RepaintAll();
    for (int x = 5; x < 40; ++x) d.screen.Set(x, 7, 12);
    backend->PresentNow();
    ExpectScreenShowsMagnified("magnified_drawn", scale, *backend);
  }
}

TEST_F(SdlBackendTest, AfterARunTheWindowShowsTheSurfaceThroughTheTableLastShown) {
  auto backend = Open(true);
  DrawShapes();
  backend->Show();
  Settle(*backend);
  // Two seconds of frames: a sweeping line drawn and erased, and entries
  // drifting every frame, so that colour changes wait while drawing is shown.
  Display& d = TheDisplay();
  int lastX = -1;
  for (int frame = 0; frame < 120; ++frame) {
    // As the loop does: input that comes before the frame is taken first.
    for (InputEvent e; !backend->WaitForFrame();)
      while (backend->PollEvent(e)) {
      }
    const int x = 20 + frame * 5;
    for (int y = 100; y < 400; ++y) {
      if (lastX >= 0) d.screen.Set(lastX, y, 0);
      d.screen.Set(x, y, 7);
    }
    lastX = x;
    for (int i : {3, 7, 12}) {
      const RGBColour c = d.table[i];
      d.table.SetPaletteEntry(i, {uint8_t(c.r + 1), uint8_t(c.g + 2), c.b});
    }
    backend->Present(TheDisplay());
    backend->WaitUntilPresentDue();
    InputEvent e;
    while (backend->PollEvent(e)) {
    }
  }
  backend->PresentNow();
  EXPECT_NE(backend->ThePresenter().Totals().colourUpdates, 0);
  EXPECT_LT(backend->ThePresenter().Totals().colourUpdates, 120 / 2);
  // The window surface is 32-bit 0x00RRGGBB on this X server.
  const PixelLookup shown = backend->ThePresenter().Shown();
  ExpectScreenShowsSurface("after_run", 0, 0, [&](int index) {
    const uint32_t p = shown[index];
    return RGBColour{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
  });
}

TEST_F(SdlBackendTest, OnTheRealClockFramesNeverOutrun60ASecondNorPresentations30) {
  auto backend = Open(true);
  DrawShapes();
  backend->Show();
  Settle(*backend);
  const int64_t presented = backend->ThePresenter().Totals().presentations;
  // A second of the saver's loop, as fast as it will go: the grid holds it
  // back however fast the machine (how slow, a loaded one decides: no lower bound).
  const auto start = std::chrono::steady_clock::now();
  int frames = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
    InputEvent e;
    while (backend->PollEvent(e)) {
    }
    if (!backend->WaitForFrame()) continue;
    TheDisplay().screen.Set(frames % 640, 200, uint8_t(3 + frames % 2));
    ++frames;
    backend->Present(TheDisplay());
    backend->WaitUntilPresentDue();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Frame 0 comes at once, frame n at n / 60 s; a presentation every second frame.
  EXPECT_LE(frames, int(seconds * 60) + 1);
  EXPECT_LE(backend->ThePresenter().Totals().presentations - presented, int64_t(seconds * 30) + 1);
  EXPECT_GT(frames, 0);
}

TEST_F(SdlBackendTest, AWindowOfTheGivenSize) {
  auto backend = Open(false, 320, 200);
  EXPECT_EQ(TheDisplay().screen.Width(), 320);
  EXPECT_EQ(TheDisplay().screen.Height(), 200);
  DrawShapes();
  backend->Show();
  Settle(*backend);
  // Where the window lies: the pointer at the screen's origin is at minus its position.
  const POINT origin = backend->CursorPos();
  EXPECT_LE(origin.x, 0);
  EXPECT_LE(origin.y, 0);
  ExpectScreenShowsDisplay("windowed", -origin.x, -origin.y, backend.get());
}

TEST_F(SdlBackendTest, AKeptFrameIsShownByTheWait) {
  auto backend = Open(true);
  backend->Show();
  Settle(*backend);
  const int64_t before = backend->ThePresenter().Totals().presentations;
  backend->Present(TheDisplay());
  backend->Present(TheDisplay());  // at once after the first: kept for when it is due
  backend->WaitEvent(200);
  EXPECT_EQ(backend->ThePresenter().Totals().presentations, before + 2);
  EXPECT_GT(backend->PresentIntervalMs(), 0.0);
  EXPECT_LE(backend->PresentIntervalMs(), 1000.0 / 24);
}

TEST_F(SdlBackendTest, PointerButtonsAndKeysBecomeInput) {
  Pointer(123, 45);
  auto backend = Open(true);
  backend->Show();
  const POINT start = backend->CursorPos();
  EXPECT_EQ(start.x, 123);
  EXPECT_EQ(start.y, 45);
  // The window appearing under a resting pointer reports it where it rests,
  // which the saver ignores because it equals the start position.
  int moves = 0;
  std::vector<InputEvent> settled = Pump(*backend, [](const InputEvent& e) { return e.kind == InputEvent::MouseMove; });
  for (const InputEvent& e : Settle(*backend)) settled.push_back(e);
  for (const InputEvent& e : settled)
    if (e.kind == InputEvent::MouseMove) {
      ++moves;
      EXPECT_EQ(e.x, 123);
      EXPECT_EQ(e.y, 45);
    }
  EXPECT_GE(moves, 1);

  Pointer(200, 210);
  auto seen = Pump(*backend, [](const InputEvent& e) {
    return e.kind == InputEvent::MouseMove && e.x == 200 && e.y == 210;
  });
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().kind, InputEvent::MouseMove);
  EXPECT_EQ(seen.back().x, 200);
  EXPECT_EQ(seen.back().y, 210);

  ASSERT_TRUE(server_->Run("xdotool click 3"));
  seen = Pump(*backend, [](const InputEvent& e) { return e.kind == InputEvent::ButtonUp; });
  ASSERT_GE(seen.size(), 2u);
  const InputEvent& down = seen[seen.size() - 2];
  EXPECT_EQ(down.kind, InputEvent::ButtonDown);
  EXPECT_EQ(down.button, 1);
  EXPECT_EQ(down.x, 200);
  EXPECT_EQ(down.y, 210);
  EXPECT_EQ(seen.back().button, 1);

  ASSERT_TRUE(server_->Run("xdotool key Escape"));
  seen = Pump(*backend, [](const InputEvent& e) { return IsKey(e, InputEvent::KeyUp, VK_ESCAPE); });
  ASSERT_GE(seen.size(), 2u);
  EXPECT_TRUE(IsKey(seen[seen.size() - 2], InputEvent::KeyDown, VK_ESCAPE));
  EXPECT_FALSE(seen[seen.size() - 2].alt);

  // A letter types text as well; with Alt held it is a system key and types nothing.
  ASSERT_TRUE(server_->Run("xdotool type q"));
  seen = Pump(*backend, [](const InputEvent& e) { return IsKey(e, InputEvent::KeyUp, 'Q'); });
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(IsKey(seen[0], InputEvent::KeyDown, 'Q'));
  EXPECT_EQ(seen[1].kind, InputEvent::Text);
  EXPECT_EQ(seen[1].text, "q");

  ASSERT_TRUE(server_->Run("xdotool keydown alt keydown s keyup s keyup alt"));
  seen = Pump(*backend, [](const InputEvent& e) { return IsKey(e, InputEvent::KeyUp, VK_MENU); });
  std::vector<std::pair<InputEvent::Kind, uint16_t>> keys;
  for (const InputEvent& e : seen) {
    EXPECT_NE(e.kind, InputEvent::Text);
    if (e.kind == InputEvent::KeyDown || e.kind == InputEvent::KeyUp) {
      keys.push_back({e.kind, e.virtualKey});
      EXPECT_TRUE(e.alt) << "key 0x" << std::hex << e.virtualKey;
    }
  }
  EXPECT_EQ(keys, (std::vector<std::pair<InputEvent::Kind, uint16_t>>{
                      {InputEvent::KeyDown, VK_MENU},
                      {InputEvent::KeyDown, 'S'},
                      {InputEvent::KeyUp, 'S'},
                      {InputEvent::KeyUp, VK_MENU}}));
}

TEST_F(SdlBackendTest, SignalsEndTheRunThroughAQuitEvent) {
  auto backend = Open(true);
  backend->Show();
  Settle(*backend);
  // The signal comes while the loop sleeps with no time limit; should it fail
  // to wake the wait, a later event does, and the test fails instead of hanging.
  std::atomic<bool> waiting{false}, woken{false};
  std::thread sender([&waiting, &woken] {
    // Sent once the loop's thread sleeps inside the wait.
    WaitUntil([&] { return waiting && ThreadSleeps(getpid()); }, 5);
    kill(getpid(), SIGTERM);
    WaitUntil([&] { return woken.load(); }, 3);
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
  });
  waiting = true;
  backend->WaitEvent(-1);
  woken = true;
  InputEvent e;
  const bool got = backend->PollEvent(e);
  sender.join();
  ASSERT_TRUE(got);
  EXPECT_EQ(e.kind, InputEvent::Quit);
}

TEST_F(SdlBackendTest, NativeMessageBoxesAnswerTheButtonPressed) {
  // SDL draws its X11 box with a core font.
  if (!server_->Run("xlsfonts -fn '-*-*-medium-r-normal--*-120-*-*-*-*-*-*' >/dev/null 2>&1"))
    GTEST_SKIP() << "the X server has no core fonts (xfonts-base)";
  auto backend = Open(true);
  struct Case {
    UINT flags;
    const char* key;
    int answer;
  };
  const Case cases[] = {
      {MB_OK | MB_ICONHAND, "Return", IDOK},
      {MB_OKCANCEL | MB_ICONEXCLAMATION, "Escape", IDCANCEL},
      {MB_OKCANCEL, "Return", IDOK},
      {MB_YESNO | MB_ICONQUESTION, "Return", IDYES},
      {MB_YESNO | MB_DEFBUTTON2, "Return", IDNO},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string caption = "Tempora box " + std::to_string(++n);
    std::atomic<bool> answered{false};
    // Without a window manager nothing gives the box the focus: the test does,
    // once the box is mapped (focusing it earlier is an X error), then presses
    // the key, and again should it go astray. Only as a last resort is the box
    // killed, which ends its connection.
    std::thread presser([&] {
      // xdotool cannot match the box's UTF-8 name; xwininfo can.
      const std::string find = "xwininfo -root -tree | grep -m1 '\"" + caption + "\"' | awk '{print $1}'";
      // Through a file, not a pipe: the box's process is forked meanwhile and
      // would hold a pipe's end open, so that its reader never saw the end.
      const std::string found = (std::filesystem::temp_directory_path() /
                                 ("tempora_box_" + std::to_string(getpid()))).string();
      auto viewableBox = [&] {
        std::string id;
        if (server_->Run(find + " > " + found)) std::getline(std::ifstream(found), id);
        while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
        if (!id.empty() && !server_->Run("xwininfo -id " + id + " | grep -q IsViewable")) id.clear();
        return id;
      };
      // Looked for and pressed until the box answers: a box that comes late
      // on a busy machine is still answered, never left waiting for a key.
      const auto end = Deadline(60);
      std::string id;
      bool shot = false;
      while (!answered && std::chrono::steady_clock::now() < end) {
        if ((id = viewableBox()).empty()) {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          continue;
        }
        if (n == 1 && !shot) {
          int w, h;
          std::vector<RGBColour> picture;
          shot = server_->Screenshot((std::filesystem::temp_directory_path() / "tempora_sdl_box.png").string(),
                                     w, h, picture);
        }
        server_->Run("timeout 3 xdotool windowfocus --sync " + id + " 2>/dev/null; xdotool key " + c.key);
        WaitUntil([&] { return answered.load(); }, 1);
      }
      if (!answered && !id.empty()) server_->Run("xdotool windowkill " + id);
      std::filesystem::remove(found);
    });
    const int answer =
        backend->MessageBoxNative(MessageBoxRequestFor("Sorry.\r Try again.", caption, c.flags));
    answered = true;
    presser.join();
    EXPECT_EQ(answer, c.answer) << caption << ", flags 0x" << std::hex << c.flags << ", " << c.key;
  }
}
