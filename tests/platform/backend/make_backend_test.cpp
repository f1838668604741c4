// The backend made from the command line's choices: a headless run's length,
// its scripted clock and input, and what it leaves when the run ends.
#include "platform/backend/make_backend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/backend/headless/png.h"
#include "shell/run_hooks.h"
#include "support/temp_files.h"

namespace {

class MakeBackendTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetRun(); }

  // Makes the backend and opens it at 32 x 24, the size the picture test expects. On failure it
  // returns null after recording the error, so callers assert the pointer before using it.
  std::unique_ptr<Backend> Make(const BackendSetup& setup) {
    std::string error;
    std::unique_ptr<Backend> backend = MakeBackend(setup, error);
    EXPECT_TRUE(backend) << error;
    EXPECT_EQ(error, "");
    if (backend) {
      BackendOptions small;
      small.width = 32;
      small.height = 24;
      EXPECT_TRUE(backend->Open(small, error)) << error;
    }
    return backend;
  }
  // Turns frames as a message loop does until the backend says the run is over.
  static int64_t FramesUntilFinished(Backend& backend) {
    int64_t frames = 0;
    // The cap turns a backend that never finishes into a wrong count instead of an endless test.
    // It lies far above the largest count expected, 100.
    while (!backend.Finished() && frames < 100000) {
      backend.BeginFrame();
      backend.EndFrame();
      ++frames;
    }
    return frames;
  }
  static TimeOfDay Now() {
    TimeOfDay t;
    GetTime(t);
    return t;
  }
};

TEST_F(MakeBackendTest, AHeadlessRunLastsItsFramesOrItsDuration) {
  // A duration turns into frames as duration * 100 / frameStep, the step being in hundredths of a
  // second: 0.5 s at step 1 gives 50. With neither frames nor duration the run lasts 100 frames.
  struct Case {
    const char* what;
    std::optional<int64_t> frames;
    std::optional<double> duration;
    int frameStep;
    int64_t expected;
  } cases[] = {
      {"neither given", {}, {}, 1, 100},
      {"frames", 7, {}, 1, 7},
      {"frames with a still clock", 5, {}, 0, 5},
      {"half a second of 1/100 s frames", {}, 0.5, 1, 50},
      // 100 / 7 = 14.29 frames, rounded to the nearest: 14.
      {"a second of 7/100 s frames", {}, 1.0, 7, 14},
      // 3.5 / 7 = 0.5 frames, rounded half up: 1.
      {"3.5/100 s of 7/100 s frames", {}, 0.035, 7, 1},
  };
  for (const Case& c : cases) {
    BackendSetup setup;
    setup.name = "headless";
    setup.frames = c.frames;
    setup.duration = c.duration;
    setup.frameStep = c.frameStep;
    std::unique_ptr<Backend> backend = Make(setup);
    ASSERT_TRUE(backend) << c.what;
    EXPECT_EQ(FramesUntilFinished(*backend), c.expected) << c.what;
  }
}

TEST_F(MakeBackendTest, TheScriptedClockMovesOneStepPerFrame) {
  BackendSetup setup;
  setup.name = "headless";
  setup.startTime = {23, 59, 59, 90};
  setup.frameStep = 7;
  std::unique_ptr<Backend> backend = Make(setup);
  ASSERT_TRUE(backend);
  EXPECT_EQ(Now().hundredths, 90) << "the start time before the first frame";
  backend->BeginFrame();  // frame 0: the start
  backend->EndFrame();
  backend->BeginFrame();  // frame 1: 23:59:59.90 + 0.07 = 23:59:59.97
  const TimeOfDay t = Now();
  // Packs the time into one number so that a single comparison covers all four fields: hour 23,
  // minute 59, second 59, hundredths 97.
  EXPECT_EQ(t.hour * 1000000 + t.minute * 10000 + t.second * 100 + t.hundredths, 23595997);
  backend->EndFrame();
  backend->BeginFrame();  // frame 2: 0.14 past the start, over midnight: 00:00:00.04
  EXPECT_EQ(Now().hour, 0);
  // 90 + 2 * 7 = 104 hundredths: 4 remain and the carry runs through seconds, minutes and hours
  // into the next day.
  EXPECT_EQ(Now().hundredths, 4);
}

TEST_F(MakeBackendTest, FaultsAreToldNotMade) {
  TempDir dir;
  BackendSetup unknown;
  unknown.name = "x11";
  BackendSetup stillClock;
  stillClock.name = "headless";
  // With a still clock no number of frames ever fills a duration, so the pair is refused. A step
  // of 0 with a frame count is accepted, as the test of run lengths shows.
  stillClock.frameStep = 0;
  stillClock.duration = 1.0;
  BackendSetup noInput;
  noInput.name = "headless";
  noInput.input = dir / "none";
  struct Case {
    BackendSetup setup;
    std::string error;
  } cases[] = {
      {unknown, "no backend \"x11\""},
      {stillClock, "--duration needs a --frame-step above 0"},
      {noInput, dir / "none" + ": cannot read it: No such file or directory"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(MakeBackend(c.setup, error), nullptr) << c.error;
    // The loader's message about the input file comes through unchanged, with its path in front.
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(MakeBackendTest, TheScriptedInputArrivesInItsFrame) {
  TempDir dir;
  WriteFile(dir / "in", "1 move 10 12\n");
  BackendSetup setup;
  setup.name = "headless";
  setup.input = dir / "in";
  std::unique_ptr<Backend> backend = Make(setup);
  ASSERT_TRUE(backend);
  InputEvent e;
  backend->BeginFrame();
  // The event of frame 1 must not come early, although the script was loaded before the run began.
  EXPECT_FALSE(backend->PollEvent(e)) << "nothing in frame 0";
  backend->EndFrame();
  backend->BeginFrame();
  ASSERT_TRUE(backend->PollEvent(e));
  EXPECT_EQ(e.kind, InputEvent::MouseMove);
  EXPECT_EQ(e.x, 10);
  EXPECT_EQ(e.y, 12);
}

// The dump is asked for at the time of the last frame run, with the count of
// frames and whether the program ended before its frames ran out.
TEST_F(MakeBackendTest, TheEndOfARunWritesThePictureAndTheDump) {
  TempDir dir;
  struct Case {
    int framesRun;
    // The last frame run is framesRun - 1, so the time is 5 * (framesRun - 1): 2 frames give 5 and
    // 4 give 15. With no frame run it stays at 0.
    int64_t expectedHundredths;  // start .00, 5/100 s a frame, the last frame run
    bool closed;
  } cases[] = {
      {0, 0, true},   // no frame: the start
      {2, 5, true},   // frames 0 and 1: the last at .05
      {4, 15, false}, // all four: the last, frame 3, at .15
  };
  for (const Case& c : cases) {
    BackendSetup setup;
    setup.name = "headless";
    setup.frames = 4;
    setup.frameStep = 5;
    // The cases share both file names, so each run must replace what the one before it left; old
    // content would show the wrong frame count.
    setup.png = dir / "end.png";
    setup.stateDump = dir / "end.json";
    std::unique_ptr<Backend> backend = Make(setup);
    ASSERT_TRUE(backend);
    for (int k = 0; k < c.framesRun; ++k) {
      backend->BeginFrame();
      backend->EndFrame();
    }
    std::vector<RunEnd> asked;
    // No clock reads -1, so the value survives only if the callback is never called.
    int hundredths = -1;
    EXPECT_TRUE(backend->EndRun([&](const RunEnd& run) {
      asked.push_back(run);
      // Read inside the callback, because what matters is the time the clock shows while the dump
      // is being made.
      hundredths = Now().hundredths;
      return std::string("{\"frames\": ") + std::to_string(run.frames) + "}\n";
    }));
    // An ASSERT, since asked[0] below needs an element. Exactly one call is allowed.
    ASSERT_EQ(asked.size(), 1u) << c.framesRun;
    EXPECT_EQ(asked[0].frames, c.framesRun);
    EXPECT_EQ(asked[0].closed, c.closed) << c.framesRun;
    EXPECT_EQ(hundredths, c.expectedHundredths) << c.framesRun;
    // What the callback returns is written to the file as it stands, with its final newline.
    EXPECT_EQ(ReadFile(dir / "end.json"), "{\"frames\": " + std::to_string(c.framesRun) + "}\n");
    int width = 0, height = 0;
    std::vector<RGBColour> pixels;
    ASSERT_TRUE(ReadPng(dir / "end.png", width, height, pixels));
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 24);
  }
}

TEST_F(MakeBackendTest, WithoutFilesTheEndOfARunAsksForNothing) {
  BackendSetup setup;
  setup.name = "headless";
  std::unique_ptr<Backend> backend = Make(setup);
  ASSERT_TRUE(backend);
  bool asked = false;
  // With neither a picture nor a dump asked for, EndRun still reports success but must not call
  // back, so the program is spared building a state that nobody wants.
  EXPECT_TRUE(backend->EndRun([&](const RunEnd&) {
    asked = true;
    return std::string();
  }));
  EXPECT_FALSE(asked);
}

}  // namespace

namespace {

// The display a run's instance lock is named after, from the environment as
// each backend reads it.
// --backend takes this build's backends and no other; host mode's is made
// too, but named by --root and --window-id alone.
TEST(BackendTable, BackendTakesThisBuildsBackendsAndHostModesIsMadeUnnamed) {
#ifdef TEMPORA_WAYLAND
  EXPECT_EQ(BackendNames(), "sdl, wayland or headless");
  EXPECT_TRUE(BackendNamed("wayland"));
#else
  EXPECT_EQ(BackendNames(), "sdl or headless");
  EXPECT_FALSE(BackendNamed("wayland"));
#endif
  EXPECT_TRUE(BackendNamed("sdl"));
  EXPECT_TRUE(BackendNamed("headless"));
  for (const char* name : {"host", "web", "x11", "", "SDL", "sdl "}) EXPECT_FALSE(BackendNamed(name)) << name;
  BackendSetup host;
  host.name = "host";
  std::string error;
  EXPECT_NE(MakeBackend(host, error), nullptr) << error;
  BackendSetup web;
  web.name = "web";
  EXPECT_EQ(MakeBackend(web, error), nullptr);
  EXPECT_EQ(error, "no backend \"web\"");
}

TEST(BackendDisplay, NamesTheDisplayTheBackendWouldUse) {
  struct Case {
    const char* backend;
    const char* display;  // DISPLAY, WAYLAND_DISPLAY, SDL_VIDEODRIVER; null: unset
    const char* wayland;
    const char* driver;
    const char* expected;
  } cases[] = {
      {"sdl", ":0", nullptr, nullptr, "x11-:0"},
      {"sdl", ":0.0", nullptr, nullptr, "x11-:0"},
      {"sdl", ":1.1", "wayland-1", nullptr, "x11-:1"},
      {"sdl", "host:10.0", nullptr, nullptr, "x11-host:10"},
      {"sdl", ":0", "wayland-1", "wayland", "wayland-wayland-1"},
      {"sdl", nullptr, "wayland-2", nullptr, "wayland-wayland-2"},
      {"sdl", nullptr, nullptr, nullptr, ""},
      {"wayland", ":0", "wayland-3", nullptr, "wayland-wayland-3"},
      {"wayland", ":0", nullptr, nullptr, "wayland-wayland-0"},
      {"wayland", nullptr, "/run/user/1000/wayland-0", nullptr, "wayland-/run/user/1000/wayland-0"},
      {"headless", ":0", "wayland-1", nullptr, ""},
      {"host", ":0", nullptr, nullptr, ""},
  };
  auto set = [](const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  };
  // The test's own environment, put back at the end.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  for (const Case& c : cases) {
    set("DISPLAY", c.display);
    set("WAYLAND_DISPLAY", c.wayland);
    set("SDL_VIDEODRIVER", c.driver);
    EXPECT_EQ(BackendDisplay(c.backend), c.expected)
        << c.backend << " DISPLAY=" << (c.display ? c.display : "") << " WAYLAND_DISPLAY=" << (c.wayland ? c.wayland : "");
  }
  for (const auto& [name, value] : saved) set(name, value ? value->c_str() : nullptr);
}

}  // namespace
