// Every pattern for a minute as a window would show it: drawing at every frame,
// the colour table taken at most every 1/15 s, and the screen built only from
// the rectangles pushed always the surface through the table shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "support/pattern_fixture.h"
#include "support/presented_screen.h"

namespace {

class PresentationTest : public PatternFixture, public ::testing::WithParamInterface<int> {};

int ChannelStep(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift : {0, 8, 16})
    most = std::max(most, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
  return most;
}

TEST_P(PresentationTest, AMinuteShowsTheSurfaceThroughOneRecentTableAfterEveryFrame) {
  Restart(24, 4242, 400, 300);
  CreateFonts();
  auto clock = NewRandomClock(uint8_t(GetParam()), 0, 18, 400, 300);
  // The scripted clock moves one hundredth a frame: a refresh of 100 Hz.
  PresentedScreen screen(0.01);
  HDC dc = GetDC(nullptr);
  SelectSaverPalette(dc);
  Rectangle(dc, 0, 0, 400, 300);
  clock->DrawFace(dc);
  clock->DrawHourHand(dc);
  clock->DrawMinuteHand(dc);
  PixelLookup lastShown{}, lastCurrent = MakePixelLookup(TheDisplay().table, XrgbPixel);
  int largestStep = 0, updates = 0, largestFrameStep = 0;
  std::vector<int> steps;
  for (int frame = 0; frame < 6000; ++frame) {
    clock->Update(dc);
    clock_->SetFrame(clock_->Frame() + 1);
    screen.Present(frame / 100.0);
    ASSERT_TRUE(screen.ShowsSurface()) << clock->Name << " frame " << frame;
    const PixelLookup& shown = screen.Presentation().Shown();
    if (frame > 0 && shown != lastShown) {
      ++updates;
      int step = 0;
      for (int i = 5; i < PaletteEntries; ++i)
        step = std::max(step, ChannelStep(shown[i], lastShown[i]));
      largestStep = std::max(largestStep, step);
      steps.push_back(step);
    }
    lastShown = shown;
    const PixelLookup current = MakePixelLookup(TheDisplay().table, XrgbPixel);
    for (int i = 5; i < PaletteEntries; ++i)
      largestFrameStep = std::max(largestFrameStep, ChannelStep(current[i], lastCurrent[i]));
    lastCurrent = current;
  }
  RestorePalette(dc);
  ReleaseDC(nullptr, dc);
  DeleteFonts();
  // A colour update at the first frame at or after 1/15 s less half a frame
  // from the last: every 7 frames, so no update moves a channel further than
  // seven frames of drift do.
  std::sort(steps.begin(), steps.end());
  RecordProperty("colour_updates", updates);
  RecordProperty("largest_channel_step", largestStep);
  RecordProperty("median_channel_step", steps[steps.size() / 2]);
  RecordProperty("largest_frame_step", largestFrameStep);
  EXPECT_LE(updates, 6000 / 7) << clock->Name;
  EXPECT_GE(updates, 6000 / 7 - 5) << clock->Name;
  EXPECT_LE(largestStep, 7 * largestFrameStep) << clock->Name;
}

INSTANTIATE_TEST_SUITE_P(EveryPattern, PresentationTest, ::testing::Range(1, 23));

}  // namespace
