// Where the window goes, from the options, the monitors and the scale: a
// table of screens and command lines, no display needed.
#include "platform/backend/window_placement.h"

#include <gtest/gtest.h>

namespace {

BackendOptions Windowed(int width, int height) {
  BackendOptions o;
  o.fullscreen = false;
  o.width = width;
  o.height = height;
  return o;
}

TEST(WindowPlacement, EachScreenAndCommandLine) {
  // One display of 1280 x 1024 at the origin, as SDL lists it (no copies: not X).
  const PlacementScreen one{{{0, 0, 1280, 1024, true}}, {0, 0, 1280, 1024}, false};
  // The same display on X.
  const PlacementScreen oneX{one.monitors, one.pointerDisplay, true};
  // Two X monitors side by side, the second primary; the pointer on the first.
  const PlacementScreen two{{{0, 0, 1280, 1024, false}, {1280, 0, 1920, 1080, true}},
                            {0, 0, 1280, 1024},
                            true};
  // The same two where no copies can run (not X): the display under the pointer is covered.
  const PlacementScreen twoNoCopies{two.monitors, two.pointerDisplay, false};

  BackendOptions full;
  BackendOptions onFirst;
  onFirst.monitor = 0;
  BackendOptions onSecond;
  onSecond.monitor = 1;
  BackendOptions scaled;
  scaled.scale = 2;
  BackendOptions locked;
  locked.lock = true;
  BackendOptions lockedWindow = Windowed(640, 480);
  lockedWindow.lock = true;
  BackendOptions dialog = Windowed(300, 200);
  dialog.logicalSize = true;

  const struct {
    const char* what;
    BackendOptions options;
    const PlacementScreen& screen;
    int scale;
    WindowPlacement expected;
  } cases[] = {
      // x, y, width, height, centred, borderless, onMonitor, fullscreenLater, coverOthers,
      // logical size, locked
      {"one monitor, full screen: the display, full screen once drawn", full, one, 1,
       {0, 0, 1280, 1024, false, true, false, true, false, 1280, 1024}},
      {"several: on the primary, borderless, a copy on the other", full, two, 1,
       {1280, 0, 1920, 1080, false, true, true, false, true, 1920, 1080}},
      {"several without copies: the display under the pointer", full, twoNoCopies, 1,
       {0, 0, 1280, 1024, false, true, false, true, false, 1280, 1024}},
      {"--monitor=0 of two: that monitor alone, no copies", onFirst, two, 1,
       {0, 0, 1280, 1024, false, true, true, false, false, 1280, 1024}},
      {"--monitor=1 without copies: still that monitor", onSecond, twoNoCopies, 1,
       {1280, 0, 1920, 1080, false, true, true, false, false, 1920, 1080}},
      {"windowed 640 x 480: centred by the window system", Windowed(640, 480), one, 1,
       {0, 0, 640, 480, true, false, false, false, false, 640, 480}},
      // (1920 - 640) / 2 = 640 from the primary's left at 1280; (1080 - 480) / 2 = 300.
      {"windowed on several: centred on the primary", Windowed(640, 480), two, 1,
       {1920, 300, 640, 480, false, false, true, false, false, 640, 480}},
      {"windowed, a size unset: the display's", Windowed(640, 0), one, 1,
       {0, 0, 640, 1024, true, false, false, false, false, 640, 1024}},
      {"scale 2: the same window, a display of half the size", scaled, one, 2,
       {0, 0, 1280, 1024, false, true, false, true, false, 640, 512}},
      {"logical size 300 x 200 at scale 2: a 600 x 400 window", dialog, one, 2,
       {0, 0, 600, 400, true, false, false, false, false, 300, 200}},
      {"scale 3 of an odd size: the display rounds down", Windowed(1000, 701), one, 3,
       {0, 0, 1000, 701, true, false, false, false, false, 333, 233}},
      // A lock needs X (copiesPossible): placed on the display itself, never handed full screen.
      {"one X monitor, locked: the display as placed, no full screen later", locked, oneX, 1,
       {0, 0, 1280, 1024, false, true, false, false, false, 1280, 1024, true}},
      {"several, locked: on the primary, a copy on the other", locked, two, 1,
       {1280, 0, 1920, 1080, false, true, true, false, true, 1920, 1080, true}},
      {"locked without X: full screen as unlocked", locked, one, 1,
       {0, 0, 1280, 1024, false, true, false, true, false, 1280, 1024, false}},
      {"a locked window: a window as unlocked", lockedWindow, oneX, 1,
       {0, 0, 640, 480, true, false, false, false, false, 640, 480, false}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(CheckMonitorChoice(c.options.monitor, c.screen.monitors.size()), "") << c.what;
    EXPECT_EQ(PlaceWindow(c.options, c.screen, c.scale), c.expected) << c.what;
  }
}

TEST(WindowPlacement, AMonitorTheScreenHasNotIsNamed) {
  EXPECT_EQ(CheckMonitorChoice(-1, 1), "");
  EXPECT_EQ(CheckMonitorChoice(1, 2), "");
  EXPECT_EQ(CheckMonitorChoice(2, 2), "no monitor 2: the screen has 2 (numbered from 0)");
}

TEST(WindowPlacement, ALogicalLengthIsTheScreenLengthOverTheScale) {
  EXPECT_EQ(ScreenLength(300, true, 2), 600);
  EXPECT_EQ(ScreenLength(300, false, 2), 300);
  EXPECT_EQ(LogicalLength(ScreenLength(300, true, 3), 3), 300);
}

}  // namespace
