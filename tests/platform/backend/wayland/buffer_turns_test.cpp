// Buffers taking turns under a compositor that holds what it was handed: the
// presenter converts straight into the one chosen after bringing it up to
// date, and every buffer handed over shows exactly the surface.
#ifdef TEMPORA_WAYLAND
#include "platform/backend/wayland/buffer_turns.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"
#include "support/presented_screen.h"
#include "support/test_palette.h"

namespace {

using Rects = std::vector<PushRect>;

TEST(BufferTurns, EachBufferMissesWhatTheOthersGotSinceItsLastTurn) {
  BufferTurns turns;
  turns.Reset(2, {0, 0, 100, 50});
  bool busy[2] = {true, false};
  auto isBusy = [&](size_t i) { return busy[i]; };
  // Buffer 0 is shown (busy): the first turn is buffer 1's, which misses everything.
  ASSERT_EQ(turns.Choose(isBusy), 1);
  EXPECT_EQ(turns.Begin(1), (Rects{{0, 0, 100, 50}}));
  turns.Presented({{0, 0, 100, 50}});
  turns.Presented({{3, 4, 5, 6}});
  // Not handed over yet: buffer 1 stays the one, and misses nothing.
  EXPECT_EQ(turns.Choose(isBusy), 1);
  EXPECT_EQ(turns.Begin(1), Rects{});
  turns.Presented({{7, 8, 1, 1}});
  busy[1] = true;
  busy[0] = false;
  // Handed over: buffer 0's turn. What buffer 1 got since its first presentation
  // covers everything already, so buffer 0 misses everything once.
  ASSERT_EQ(turns.Choose(isBusy), 0);
  EXPECT_EQ(turns.Begin(0), (Rects{{0, 0, 100, 50}}));
  turns.Presented({{10, 10, 2, 2}});
  busy[0] = true;
  busy[1] = false;
  // Buffer 1 misses exactly what went into buffer 0.
  ASSERT_EQ(turns.Choose(isBusy), 1);
  EXPECT_EQ(turns.Current(), 0);
  EXPECT_EQ(turns.Begin(1), (Rects{{10, 10, 2, 2}}));
  // Both held: no buffer to present into.
  busy[1] = true;
  EXPECT_EQ(turns.Choose(isBusy), -1);
  // A long run of small rectangles ends up as the whole buffer: 300 of them
  // are more than are worth bringing up to date one by one.
  for (int i = 0; i < 300; ++i) turns.Presented({{i % 100, 0, 1, 1}});
  EXPECT_EQ(turns.Begin(0), (Rects{{0, 0, 100, 50}}));
}

// A display of a size that is no multiple of the tile, with a 50-entry
// animating palette realised into it.
class BufferTurnsPresenting : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  void TearDown() override { Stop(); }
  void Start() {
    Stop();
    InitDisplay(333, 181, 24);
    palette_ = MakeTestPalette();
    dc_ = GetDC(nullptr);
    SelectPalette(dc_, palette_, FALSE);
    RealizePalette(dc_);
  }
  void Stop() {
    if (!dc_) return;
    UsePen(0);
    ReleaseDC(nullptr, dc_);
    DeleteObject(palette_);
    dc_ = nullptr;
    palette_ = nullptr;
  }
  // A pen of the colour; 0: the stock pen again.
  void UsePen(COLORREF colour) {
    HGDIOBJ old = SelectObject(dc_, colour ? CreatePen(PS_SOLID, 1, colour) : GetStockObject(BLACK_PEN));
    if (old && !old->stock) DeleteObject(old);
  }

  HDC dc_ = nullptr;
  HPALETTE palette_ = nullptr;
};

// The buffer is the surface, magnified `scale` times, through the table shown.
::testing::AssertionResult ShowsSurface(const std::vector<uint32_t>& buffer, int scale,
                                        const PixelLookup& shown) {
  const Surface& surface = TheDisplay().screen;
  const int w = surface.Width() * scale;
  for (int y = 0; y < surface.Height() * scale; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t index = surface.At(x / scale, y / scale);
      if (buffer[size_t(y) * w + x] != shown[index])
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") index " << int(index)
                                             << " shows " << std::hex << buffer[size_t(y) * w + x]
                                             << " instead of " << shown[index];
    }
  return ::testing::AssertionSuccess();
}

TEST_F(BufferTurnsPresenting, EveryBufferHandedOverShowsTheSurface) {
  // How the compositor gives buffers back: at the next commit (sway's pixman
  // renderer), at once (a compositor that copies), or some presentations
  // later, so that now and then none is free.
  const struct {
    const char* name;
    double releaseChance;  // each presentation, of a buffer no longer shown
    bool atOnce;
  } compositors[] = {{"held until the next", 1.0, false}, {"copied at once", 0, true},
                     {"released late", 0.6, false}};
  for (const auto& compositor : compositors)
    for (int scale : {1, 2}) {
      SCOPED_TRACE(std::string(compositor.name) + ", scale " + std::to_string(scale));
      Start();
      const int w = 333 * scale, h = 181 * scale;
      std::vector<uint32_t> pixels[2] = {std::vector<uint32_t>(size_t(w) * h, 0xDEADBEEF),
                                         std::vector<uint32_t>(size_t(w) * h, 0xDEADBEEF)};
      PixelBuffer buffers[2];
      for (int i = 0; i < 2; ++i) buffers[i] = {reinterpret_cast<uint8_t*>(pixels[i].data()), w, h, 4 * w, 4};
      Presenter presenter(1.0 / 30);
      presenter.SetScale(scale);
      BufferTurns turns;
      turns.Reset(2, {0, 0, w, h});
      // Buffer 0 shows black from the start, as the backend's first commit.
      bool busy[2] = {!compositor.atOnce, false};
      bool released[2] = {false, false};  // no longer shown, not yet given back
      int shown = 0;
      std::mt19937 random(20261225);
      auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
      int handedOver = 0, skipped = 0, caughtUp = 0;
      double now = 0;
      for (int presentation = 0; presentation < 600; ++presentation) {
        for (int op = pick(0, 3); op > 0; --op) {
          if (pick(0, 2) == 0) {
            const PALETTEENTRY e{BYTE(pick(0, 255)), BYTE(pick(0, 255)), BYTE(pick(0, 255)), PC_RESERVED};
            AnimatePalette(palette_, UINT(pick(0, 49)), 1, &e);
          } else {
            UsePen(PALETTEINDEX(WORD(pick(0, 49))));
            MoveTo(dc_, pick(-20, 350), pick(-20, 200));
            LineTo(dc_, pick(-20, 350), pick(-20, 200));
          }
        }
        now += 1.0 / 30;
        for (int i = 0; i < 2; ++i)
          if (released[i] && std::bernoulli_distribution(compositor.releaseChance)(random))
            released[i] = busy[i] = false;
        const int index = turns.Choose([&](size_t i) { return busy[i]; });
        if (index < 0) {
          ++skipped;
          continue;
        }
        const Rects missed = turns.Begin(index);
        caughtUp += !missed.empty() && !(missed.size() == 1 && missed.front() == PushRect{0, 0, w, h});
        presenter.Retarget(TheDisplay().screen, buffers[index], missed);
        const Rects& rects = presenter.Present(TheDisplay().screen, MakePixelLookup(TheDisplay().table, XrgbPixel),
                                               buffers[index], now);
        if (rects.empty()) continue;
        turns.Presented(presenter.WasFull() ? Rects{{0, 0, w, h}} : rects);
        ASSERT_TRUE(ShowsSurface(pixels[index], scale, presenter.Shown())) << "presentation " << presentation;
        // Handed over: the one shown before is given back, at once or later.
        ++handedOver;
        if (!compositor.atOnce) {
          busy[index] = true;
          if (shown != index) released[shown] = true;
        }
        shown = index;
      }
      // Each buffer in its turn once more, nothing drawn: both show the surface.
      for (int turn = 0; turn < 2; ++turn) {
        const int next = 1 - turns.Current();
        presenter.Retarget(TheDisplay().screen, buffers[next], turns.Begin(next));
        const Rects& rects = presenter.Present(TheDisplay().screen,
                                               MakePixelLookup(TheDisplay().table, XrgbPixel), buffers[next], now);
        turns.Presented(rects);
      }
      EXPECT_TRUE(ShowsSurface(pixels[0], scale, presenter.Shown()));
      EXPECT_TRUE(ShowsSurface(pixels[1], scale, presenter.Shown()));
      // Only the first presentation was whole, and the turns were exercised.
      EXPECT_EQ(presenter.Totals().full, 1);
      EXPECT_GT(handedOver, 300);
      if (!compositor.atOnce) {
        EXPECT_GT(caughtUp, 300);
      }
      if (compositor.releaseChance < 1 && !compositor.atOnce) {
        EXPECT_GT(skipped, 100);
      }
      Stop();
    }
}

TEST_F(BufferTurnsPresenting, ABufferOfAnotherShapeOrAWholePresentationDueIsPresentedWhole) {
  std::vector<uint32_t> a(333 * 181), b(333 * 181), wide(334 * 181);
  const PixelBuffer first{reinterpret_cast<uint8_t*>(a.data()), 333, 181, 4 * 333, 4};
  const PixelBuffer second{reinterpret_cast<uint8_t*>(b.data()), 333, 181, 4 * 333, 4};
  const PixelBuffer other{reinterpret_cast<uint8_t*>(wide.data()), 333, 181, 4 * 334, 4};
  Presenter presenter(1.0 / 30);
  auto present = [&](const PixelBuffer& target) {
    return presenter.Present(TheDisplay().screen, MakePixelLookup(TheDisplay().table, XrgbPixel), target, 0);
  };
  const Rects whole{{0, 0, 333, 181}};
  // Before the first presentation everything is due anyway.
  presenter.Retarget(TheDisplay().screen, second, {});
  EXPECT_EQ(present(second), whole);
  // The same shape elsewhere: what it misses, and what changed, no more.
  SetPixel(dc_, 5, 6, PALETTEINDEX(3));
  presenter.Retarget(TheDisplay().screen, first, whole);
  EXPECT_EQ(present(first), (Rects{{5, 6, 1, 1}}));
  EXPECT_TRUE(ShowsSurface(a, 1, presenter.Shown()));
  // Another pitch is another shape.
  presenter.Retarget(TheDisplay().screen, other, {});
  EXPECT_EQ(present(other), whole);
  // An invalidation is not undone by a move.
  presenter.Invalidate();
  presenter.Retarget(TheDisplay().screen, first, {});
  EXPECT_EQ(present(first), whole);
}

}  // namespace
#endif
