#pragma once
// A window system's copy of the picture, fed the way a backend feeds one: the
// presenter converts into a buffer, and only the rectangles it answers are
// copied to the "screen". After every presentation the screen must equal the
// whole surface converted through the table the presenter says it shows, and
// that table must be one the display had at most a colour lag ago.
#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

#include "platform/backend/presenter.h"
#include "platform/gdi/display.h"

// 0x00RRGGBB, the 32-bit layout of an X screen.
inline uint32_t XrgbPixel(RGBColour c) { return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; }

class PresentedScreen {
 public:
  // scale: the screen is the display magnified, each pixel a scale x scale block.
  explicit PresentedScreen(double refresh = 1.0 / 60, int scale = 1) : presenter_(refresh), scale_(scale) {
    presenter_.SetScale(scale);
  }

  // One presentation of TheDisplay() at `now` seconds.
  const std::vector<PushRect>& Present(double now) {
    Display& d = TheDisplay();
    const int w = d.screen.Width() * scale_, h = d.screen.Height() * scale_;
    if (buffer_.size() != size_t(w) * h) {
      buffer_.assign(size_t(w) * h, 0xDEADBEEF);
      screen_.assign(size_t(w) * h, 0xDEADBEEF);
    }
    const PixelLookup current = MakePixelLookup(d.table, XrgbPixel);
    history_.push_back({now, current});
    while (history_.size() > 1 && history_.front().first < now - Presenter::ColourLag - 1e-9)
      history_.pop_front();
    const PixelBuffer target{reinterpret_cast<uint8_t*>(buffer_.data()), w, h, 4 * w, 4};
    const std::vector<PushRect>& rects = presenter_.Present(d.screen, current, target, now);
    for (const PushRect& r : rects) {
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x + r.width <= w &&
                  r.y + r.height <= h)
          << "rectangle " << r.x << "," << r.y << " " << r.width << "x" << r.height;
      EXPECT_TRUE(r.x % scale_ == 0 && r.y % scale_ == 0 && r.width % scale_ == 0 && r.height % scale_ == 0)
          << "rectangle " << r.x << "," << r.y << " " << r.width << "x" << r.height << " cuts a block";
      for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
          screen_[size_t(y) * w + x] = buffer_[size_t(y) * w + x];
    }
    return rects;
  }

  // The screen is the surface through the table shown, and that table is recent.
  ::testing::AssertionResult ShowsSurface() const {
    const Display& d = TheDisplay();
    const int w = d.screen.Width() * scale_, h = d.screen.Height() * scale_;
    const PixelLookup& shown = presenter_.Shown();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t index = d.screen.At(x / scale_, y / scale_);
        if (screen_[size_t(y) * w + x] != shown[index])
          return ::testing::AssertionFailure()
                 << "pixel (" << x << ", " << y << ") index " << int(index) << " shows " << std::hex
                 << screen_[size_t(y) * w + x] << " instead of " << shown[index];
      }
    bool recent = false;
    for (const auto& [time, lookup] : history_) recent = recent || lookup == shown;
    if (!recent)
      return ::testing::AssertionFailure()
             << "the table shown is older than " << Presenter::ColourLag << " s";
    return ::testing::AssertionSuccess();
  }

  Presenter& Presentation() { return presenter_; }
  const std::vector<uint32_t>& Pixels() const { return screen_; }

 private:
  Presenter presenter_;
  int scale_;
  std::vector<uint32_t> buffer_, screen_;
  std::deque<std::pair<double, PixelLookup>> history_;
};
