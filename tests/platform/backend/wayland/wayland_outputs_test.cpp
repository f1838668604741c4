// Which Wayland outputs a run covers and how its surfaces are sized and
// buffered: tables of outputs and command lines, no compositor needed; and
// sway's filter read from its answer.
#ifdef TEMPORA_WAYLAND
#include "platform/backend/wayland/wayland_outputs.h"

#include <gtest/gtest.h>

#include "platform/backend/wayland/compositor_blocks.h"

namespace {

// Options for a window instead of full screen. With `logical` set, the size is multiplied by the
// scale of the output chosen: 300x200 on an output of scale 2 becomes 600x400. Otherwise it
// already counts screen pixels and is kept as it is.
BackendOptions Windowed(int width, int height, bool logical = false) {
  BackendOptions o;
  o.fullscreen = false;
  o.width = width;
  o.height = height;
  o.logicalSize = logical;
  return o;
}

// The function answers with an error text, empty on success, and fills the cover through its last
// argument. Each row runs on a fresh cover, so nothing carries over from the row before.
TEST(WaylandOutputs, EachOutputListAndCommandLine) {
  // A at scale 1, B at scale 2.
  const std::vector<WaylandOutputInfo> two{{"A", 1}, {"B", 2}};
  BackendOptions full;
  BackendOptions second;
  // Monitors are numbered from 0, so 1 picks B, and 2 is the first number out of range for two
  // outputs.
  second.monitor = 1;
  BackendOptions third;
  third.monitor = 2;
  BackendOptions byName;
  byName.monitorName = "B";
  BackendOptions byWrongName;
  byWrongName.monitorName = "DP-7";
  BackendOptions scaled;
  scaled.scale = 3;
  BackendOptions secondWindow = Windowed(400, 300);
  secondWindow.monitor = 1;
  BackendOptions dialog = Windowed(300, 200, true);
  dialog.monitorName = "B";

  const struct {
    const char* what;
    BackendOptions options;
    // Name of the output a copy is meant for, empty when the run is no copy. It narrows even
    // full-screen options to that one output, and its error leaves out the list of names that a
    // wrong `monitorName` gets.
    std::string copy;
    std::vector<WaylandOutputInfo> outputs;
    std::string error;
    WaylandCover expected;  // drawn, coverAll, scale, window width and height
  } cases[] = {
      {"full screen: the first output drawn, every one covered", full, "", two, "", {0, true, 1, 0, 0}},
      {"--monitor=1: that output alone, at its scale", second, "", two, "", {1, false, 2, 0, 0}},
      {"--monitor=2 of two", third, "", two, "no monitor 2: the screen has 2 (numbered from 0)", {}},
      {"--monitor=B: that output alone", byName, "", two, "", {1, false, 2, 0, 0}},
      {"--monitor=DP-7: not there, the outputs named", byWrongName, "", two,
       "has no output DP-7 (its outputs: A, B)", {}},
      {"a copy on B: B alone, covering nothing else", full, "B", two, "", {1, false, 2, 0, 0}},
      {"a copy on an output gone", full, "C", two, "has no output C", {}},
      {"no output at all", full, "", {}, "has no output", {}},
      {"--scale=3: whatever the output's", scaled, "", two, "", {0, true, 3, 0, 0}},
      {"a window: the size asked, in screen pixels", Windowed(400, 300), "", two, "", {0, false, 1, 400, 300}},
      {"a window at scale 2: still the screen pixels asked", secondWindow, "", two, "", {1, false, 2, 400, 300}},
      {"a dialog's own size at scale 2: twice it", dialog, "", two, "", {1, false, 2, 600, 400}},
      {"a window of no size: the classic screen", Windowed(0, 0), "", two, "", {0, false, 1, 640, 480}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WaylandCover cover;
    EXPECT_EQ(ChooseWaylandOutputs(c.options, c.copy, c.outputs, cover), c.error);
    // After an error the cover is not compared, so the rows that fail leave `expected` empty.
    if (c.error.empty()) {
      EXPECT_EQ(cover, c.expected);
    }
  }
}

TEST(WaylandOutputs, EachSurfaceSizeAndItsBuffers) {
  // The height is odd on purpose: at scale 2, 401 screen pixels become 200 in the compositor's
  // coordinates, the half being dropped.
  const WaylandCover window{0, false, 2, 600, 401};
  // The window asked in the compositor's coordinates; full screen, the output's own.
  EXPECT_EQ(WaylandWindowSize(window, false, 2), (SurfaceSize{300, 200}));
  EXPECT_EQ(WaylandWindowSize(window, false, 1), (SurfaceSize{600, 401}));
  EXPECT_EQ(WaylandWindowSize(window, true, 2), (SurfaceSize{0, 0}));
  // A side the compositor leaves to the client is the window's.
  EXPECT_EQ(WaylandConfiguredSize(window, 0, 0, 2), (SurfaceSize{300, 200}));
  // Each side is settled by itself: 800 is taken as given, while the 0 is replaced by the window's
  // 401 / 2 = 200.
  EXPECT_EQ(WaylandConfiguredSize(window, 800, 0, 2), (SurfaceSize{800, 200}));
  EXPECT_EQ(WaylandConfiguredSize(window, 1920, 1080, 2), (SurfaceSize{1920, 1080}));

  // One odd side is enough to rule out buffer scale 2: Wayland wants a buffer's sides to be
  // multiples of its scale, and 479 is not.
  const SurfaceSize half{960, 540}, odd{479, 178};
  const struct {
    const char* what;
    SurfaceSize size;
    int outputScale, scale;
    bool blocks, viewports;
    // The saver's magnification times the compositor's must give the scale asked. For scale 4 on
    // an output of 2, the picture is doubled into 960x540 and the compositor doubles that again.
    // Scale 3 does not divide by 2, so the saver does all of it in a buffer of 1920x1080.
    WaylandBuffers expected;  // width, height, buffer scale, picture scale, viewport
  } cases[] = {
      {"scale 2 where the compositor magnifies by blocks: 1x, under a viewport", half, 2, 2, true, true,
       {960, 540, 2, 1, true}},
      {"the same without viewports: 1x at buffer scale 1", half, 2, 2, true, false, {960, 540, 1, 1, false}},
      {"an odd side: no viewport", odd, 2, 2, true, true, {479, 178, 1, 1, false}},
      {"scale 2 where it may filter: the saver magnifies", half, 2, 2, false, true, {1920, 1080, 2, 2, false}},
      {"scale 1 on an output of 2: the output's own pixels", half, 2, 1, true, true, {1920, 1080, 2, 1, false}},
      {"scale 4 on an output of 2: the compositor's 2 after the saver's", half, 2, 4, true, true,
       {960, 540, 2, 2, true}},
      {"scale 3 on an output of 2: no whole blocks of the compositor's", half, 2, 3, true, true,
       {1920, 1080, 2, 3, false}},
      {"--scale=2 on an output of 1: the saver magnifies", half, 1, 2, true, true, {960, 540, 1, 2, false}},
      {"scale 3 on an output of 3", {960, 540}, 3, 3, true, true, {960, 540, 3, 1, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DrawnBuffers(c.size, c.outputScale, c.scale, c.blocks, c.viewports), c.expected);
  }
  // A cover is one colour: 1x where the compositor magnifies by blocks, else
  // the output's pixels, whose edges no filter blends.
  EXPECT_EQ(CoverBuffers(half, 2, true), (WaylandBuffers{960, 540, 1, 1, false}));
  EXPECT_EQ(CoverBuffers(half, 2, false), (WaylandBuffers{1920, 1080, 2, 1, false}));
  // On an output of scale 1 nothing is magnified, so the buffer is the same as with blocks.
  EXPECT_EQ(CoverBuffers(half, 1, false), (WaylandBuffers{960, 540, 1, 1, false}));
}

// Only keys directly inside an output's own object count, and every failure to find a filter gives
// an empty string.
TEST(WaylandOutputs, SwaysFilterIsTheNamedOutputsOwn) {
  // As sway 1.7 answers GET_OUTPUTS, shortened: nested objects and lists, keys
  // of the same name in them.
  const std::string outputs =
      R"([{"id": 3, "type": "output", "name": "HEADLESS-1", "rect": {"x": 0, "name": "inner"},)"
      R"( "modes": [{"width": 1024, "scale_filter": "linear"}], "scale": 2.0, "scale_filter": "nearest",)"
      R"( "focus": [4]}, {"id": 5, "name": "DP-\"2\"", "scale_filter": "linear"},)"
      R"( {"name": "HDMI-A-1", "active": false}])";
  // The mode's "linear" comes earlier in the text than the output's own "nearest", so taking the
  // first match after the name would give the wrong filter.
  EXPECT_EQ(SwayScaleFilter(outputs, "HEADLESS-1"), "nearest");
  // The name is compared after its escaped quotes are decoded.
  EXPECT_EQ(SwayScaleFilter(outputs, "DP-\"2\""), "linear");
  EXPECT_EQ(SwayScaleFilter(outputs, "HDMI-A-1"), "");
  // This name stands only in the nested rect, so it names no output.
  EXPECT_EQ(SwayScaleFilter(outputs, "inner"), "");
  EXPECT_EQ(SwayScaleFilter(outputs, "DP-9"), "");
  EXPECT_EQ(SwayScaleFilter("", "HEADLESS-1"), "");
  // The answer breaks off after the name has matched but before the value: still empty, not a
  // partial result.
  EXPECT_EQ(SwayScaleFilter(R"([{"name": "HEADLESS-1", "scale_filter": )", "HEADLESS-1"), "");
}

}  // namespace

#endif
