// A presentation moved between buffers, and a target whose pixel format
// changes, at scales 1 to 3: after every presentation the buffer equals the
// whole surface converted afresh through the table of the format it has now.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/backend/presenter.h"
#include "platform/backend/presenting_backend.h"
#include "platform/gdi/display.h"

namespace {

using Rects = std::vector<PushRect>;

// The pixel formats a screen may have: any two of the same size differ only
// in the order of their channels.
struct Format {
  const char* name;
  int bytesPerPixel;
  uint32_t (*toPixel)(RGBColour);
};
const Format Formats[] = {
    {"XRGB8888", 4, [](RGBColour c) { return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; }},
    {"XBGR8888", 4, [](RGBColour c) { return (uint32_t(c.b) << 16) | (uint32_t(c.g) << 8) | c.r; }},
    {"RGB565", 2,
     [](RGBColour c) { return (uint32_t(c.r >> 3) << 11) | (uint32_t(c.g >> 2) << 5) | uint32_t(c.b >> 3); }},
    {"BGR565", 2,
     [](RGBColour c) { return (uint32_t(c.b >> 3) << 11) | (uint32_t(c.g >> 2) << 5) | uint32_t(c.r >> 3); }},
    {"RGB888", 3, [](RGBColour c) { return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; }},
    {"BGR888", 3, [](RGBColour c) { return (uint32_t(c.b) << 16) | (uint32_t(c.g) << 8) | c.r; }},
};

// The buffer shows the surface magnified `scale` times, every pixel its entry
// through `lookup` in `bytes` bytes (native order), over the part both cover.
::testing::AssertionResult IsFullConversion(const uint8_t* pixels, int width, int height, int pitch,
                                            int bytes, int scale, const PixelLookup& lookup) {
  const Surface& surface = TheDisplay().screen;
  const int w = std::min(width / scale, surface.Width()) * scale;
  const int h = std::min(height / scale, surface.Height()) * scale;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t got = 0;
      std::memcpy(&got, pixels + size_t(y) * pitch + size_t(x) * bytes, size_t(bytes));
      const uint8_t index = surface.At(x / scale, y / scale);
      const uint32_t expected = lookup[index] & (bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1);
      if (got != expected)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") index " << int(index)
                                             << " shows " << std::hex << got << " instead of " << expected;
    }
  return ::testing::AssertionSuccess();
}

// Random drawing straight into the surface: boxes of one entry, lone
// pixels on the last column and row, and palette changes.
class Scribbler {
 public:
  explicit Scribbler(unsigned seed) : random_(seed) {}
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  void Step() {
    Display& d = TheDisplay();
    Surface& s = d.screen;
    for (int op = Pick(0, 3); op > 0; --op) {
      switch (Pick(0, 3)) {
        case 0: {
          const int x0 = Pick(0, s.Width() - 1), y0 = Pick(0, s.Height() - 1);
          const int x1 = std::min(s.Width() - 1, x0 + Pick(0, 70)), y1 = std::min(s.Height() - 1, y0 + Pick(0, 20));
          const uint8_t index = uint8_t(Pick(0, 60));
          for (int y = y0; y <= y1; ++y) s.SetSpan(y, x0, x1, index);
          break;
        }
        case 1:
          s.Set(s.Width() - 1, Pick(0, s.Height() - 1), uint8_t(Pick(0, 60)));
          s.Set(Pick(0, s.Width() - 1), s.Height() - 1, uint8_t(Pick(0, 60)));
          break;
        default:
          d.table.SetPaletteEntry(Pick(0, 60), {uint8_t(Pick(0, 255)), uint8_t(Pick(0, 255)), uint8_t(Pick(0, 255))});
          break;
      }
    }
  }

 private:
  std::mt19937 random_;
};

// Three buffers taking turns, as under a compositor that holds the one it
// shows: each, when its turn comes, misses what went into the others since
// its last one, given sometimes as the rectangles pushed and sometimes as
// rectangles of the target that cut blocks (a region grown by a pixel or two).
TEST(PresenterRetarget, EachBufferInItsTurnIsAFullConversionAtEveryScale) {
  for (int scale : {1, 2, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    InitDisplay(333, 181, 24);
    const int w = 333 * scale, h = 181 * scale;
    std::vector<uint32_t> pixels[3];
    PixelBuffer buffers[3];
    Rects missed[3];
    for (int i = 0; i < 3; ++i) {
      pixels[i].assign(size_t(w) * h, 0xDEADBEEF);
      buffers[i] = {reinterpret_cast<uint8_t*>(pixels[i].data()), w, h, 4 * w, 4};
    }
    Presenter presenter(1.0 / 30);
    presenter.SetScale(scale);
    Scribbler scribbler(20270104 + unsigned(scale));
    double now = 0;
    auto present = [&](int index) {
      return presenter.Present(TheDisplay().screen, MakePixelLookup(TheDisplay().table, Formats[0].toPixel),
                               buffers[index], now);
    };
    present(0);
    for (int i = 1; i < 3; ++i) missed[i] = {{0, 0, w, h}};
    int current = 0, moved = 0;
    for (int turn = 0; turn < 400; ++turn) {
      scribbler.Step();
      now += 1.0 / 30;
      const int next = scribbler.Pick(0, 5) == 0 ? current : (current + 1 + scribbler.Pick(0, 1)) % 3;
      if (next != current) {
        presenter.Retarget(TheDisplay().screen, buffers[next], missed[next]);
        ++moved;
      }
      missed[next].clear();
      current = next;
      const Rects rects = present(current);
      const Rects pushed = presenter.WasFull() ? Rects{{0, 0, w, h}} : rects;
      for (int other = 0; other < 3; ++other) {
        if (other == current) continue;
        for (PushRect r : pushed) {
          if (scale > 1 && scribbler.Pick(0, 1)) {
            // The same area as the compositor's region may give it: a pixel or
            // two more on any side, or a block's inner part only.
            // Less than a block off each side still meets every block.
            const int grow = scribbler.Pick(-1, 2);
            PushRect g{std::max(0, r.x - grow), std::max(0, r.y - grow), 0, 0};
            g.width = std::min(r.x + r.width + grow, w) - g.x;
            g.height = std::min(r.y + r.height + grow, h) - g.y;
            if (g.width > 0 && g.height > 0) r = g;
          }
          missed[other].push_back(r);
        }
      }
      ASSERT_TRUE(IsFullConversion(buffers[current].pixels, w, h, 4 * w, 4, scale, presenter.Shown()))
          << "turn " << turn << ", buffer " << current;
    }
    EXPECT_EQ(presenter.Totals().full, 1) << "a move of the same shape is never a whole presentation";
    EXPECT_GT(moved, 200);
  }
}

// A backend whose target stays at one address while its pixel format
// changes, on a clock of the test's that only the test moves.
class FormatChangingBackend : public PresentingBackend {
 public:
  explicit FormatChangingBackend(int scale) : PresentingBackend([this] { return now; }) {
    SetScale(scale);
    SetUnpaced();
    const Surface& screen = TheDisplay().screen;
    width = screen.Width() * scale;
    height = screen.Height() * scale;
    memory.assign(size_t(width) * height * 4, 0xAB);
  }
  bool Open(const BackendOptions&, std::string&) override { return true; }

  PresentPacing::TimePoint now{std::chrono::seconds(1000)};
  const Format* format = &Formats[0];
  int formatNumber = 0;
  std::vector<uint8_t> memory;
  int width = 0, height = 0;

  int Pitch() const { return width * format->bytesPerPixel; }

 private:
  bool OpenTarget(PresentTarget& target) override {
    target.pixels = {memory.data(), width, height, Pitch(), format->bytesPerPixel};
    target.format = uint32_t(formatNumber);
    target.toPixel = format->toPixel;
    return true;
  }
  void PushTarget(const std::vector<PushRect>&, bool) override {}
};

// Every change of format, at the same address, between presentations that
// come closer together than a colour lag: the first presentation in the new
// format shows everything in it, and so does every one after it.
TEST(PresenterRetarget, AFormatChangeShowsEverythingInTheNewFormatAtOnce) {
  for (int scale : {1, 2, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    InitDisplay(150, 70, 24);
    FormatChangingBackend backend(scale);
    Scribbler scribbler(7 + unsigned(scale));
    auto check = [&](const char* when) {
      const Format& f = *backend.format;
      return IsFullConversion(backend.memory.data(), backend.width, backend.height, backend.Pitch(),
                              f.bytesPerPixel, scale, MakePixelLookup(TheDisplay().table, f.toPixel))
             << " " << when << " in " << f.name;
    };
    // Colours everywhere, so that no format shows the picture as another would.
    for (int i = 0; i < 30; ++i) scribbler.Step();
    backend.PresentNow();
    ASSERT_TRUE(check("at the start"));
    // Each format to each other, the same size first, then the others.
    const int order[] = {1, 0, 2, 3, 2, 4, 5, 4, 1, 3, 5, 0};
    for (int next : order) {
      scribbler.Step();
      backend.format = &Formats[next];
      backend.formatNumber = next;
      backend.now += std::chrono::milliseconds(1);
      backend.PresentNow();
      ASSERT_TRUE(check("just after the change"));
      for (int i = 0; i < 8; ++i) {
        scribbler.Step();
        backend.now += std::chrono::milliseconds(scribbler.Pick(0, 40));
        backend.PresentNow();
      }
      // The last colour changes may wait their lag: then they are shown.
      backend.now += std::chrono::milliseconds(100);
      backend.PresentNow();
      ASSERT_TRUE(check("a lag later"));
    }
  }
}

}  // namespace
