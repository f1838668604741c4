// The picture magnified by the X server (XRender, nearest filter) for real,
// on a private Xvfb: what the window holds, read back from the server, is the
// CPU's magnification pixel for pixel, whichever way the pixels reach it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/convert.h"
#include "platform/backend/magnify.h"
#include "platform/backend/x11/render_target.h"
#include "support/xvfb.h"

// Xlib's Window and Display are XWindow and XDisplay here: the platform has
// types of those names.
#define Window XWindow
#define Display XDisplay
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Window
#undef Display

namespace {

using Upload = X11RenderTarget::Upload;

const char* NameOf(Upload u) {
  switch (u) {
    case Upload::Best: return "best";
    case Upload::SharedPixmap: return "shared pixmap";
    case Upload::SharedImage: return "shared image";
    case Upload::Plain: return "plain";
  }
  return "?";
}

// A window of our own on the server, white until something paints it, mapped.
class TestWindow {
 public:
  TestWindow(const std::string& display, int width, int height) : width_(width), height_(height) {
    display_ = XOpenDisplay(display.c_str());
    if (!display_) return;
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, unsigned(width), unsigned(height), 0,
                                  0, WhitePixel(display_, screen));
    XSelectInput(display_, window_, StructureNotifyMask);
    XMapWindow(display_, window_);
    XSync(display_, False);
    mapped_ = WaitUntil(10, [&] {
      XEvent e;
      while (XCheckTypedWindowEvent(display_, window_, MapNotify, &e)) return true;
      return false;
    });
  }
  ~TestWindow() {
    if (display_) XCloseDisplay(display_);
  }
  bool Mapped() const { return mapped_; }
  XDisplay* display() const { return display_; }
  XWindow id() const { return window_; }

  // The window's pixels as the server holds them, row by row.
  std::vector<uint32_t> Read() const {
    std::vector<uint32_t> out;
    XImage* image = XGetImage(display_, window_, 0, 0, unsigned(width_), unsigned(height_), AllPlanes, ZPixmap);
    if (!image) return out;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) out.push_back(uint32_t(XGetPixel(image, x, y)));
    XDestroyImage(image);
    return out;
  }

 private:
  XDisplay* display_ = nullptr;
  XWindow window_ = 0;
  int width_, height_;
  bool mapped_ = false;
};

// Indices that differ from each neighbour, so a block off by one pixel shows.
void Paint(Surface& surface, int seed) {
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x) surface.Set(x, y, uint8_t(x * 7 + y * 13 + seed));
}

ColourTable Colours() {
  ColourTable table;
  for (int i = 0; i < 256; ++i) table.SetPaletteEntry(i, {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3 + 1)});
  return table;
}

// The expected window: black, and the surface's `area` (1x) magnified into it by the CPU.
struct Expected {
  int width, height, bytes;
  std::vector<uint8_t> pixels;
  Expected(int w, int h, int bytesPerPixel)
      : width(w), height(h), bytes(bytesPerPixel), pixels(size_t(w) * h * bytesPerPixel, 0) {}
  void Magnify(const Surface& s, const PixelLookup& lookup, const PushRect& area, int scale) {
    ConvertMagnified(s, lookup, area.x, area.y, area.width, area.height, scale, pixels.data(), width * bytes, bytes);
  }
  uint32_t At(int x, int y) const {
    uint32_t p = 0;
    std::memcpy(&p, pixels.data() + (size_t(y) * width + x) * bytes, size_t(bytes));  // little-endian
    return p;
  }
};

// "" when the window shows `expected` exactly, else the first pixel that differs.
std::string FirstDifference(const std::vector<uint32_t>& shown, const Expected& expected) {
  if (shown.size() != size_t(expected.width) * expected.height) return "the window could not be read";
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x)
      if (shown[size_t(y) * expected.width + x] != expected.At(x, y)) {
        char text[96];
        std::snprintf(text, sizeof text, "pixel (%d, %d): expected 0x%x, shown 0x%x", x, y, expected.At(x, y),
                      shown[size_t(y) * expected.width + x]);
        return text;
      }
  return "";
}

// Converts the whole surface into the target's 1x image.
void ConvertAll(const Surface& s, const PixelLookup& lookup, const PixelBuffer& target) {
  ConvertIndexed(s, lookup, s.Width(), s.Height(), target.pixels, target.pitch, target.bytesPerPixel);
  FinishConversion();
}

// One way at one scale: a whole push, then a few rectangles of a picture
// changed all over; the window shows the CPU's magnification of what was
// pushed and black beyond the picture.
void CheckMagnified(const std::string& display, Upload upload, int scale, Upload expectedWay) {
  SCOPED_TRACE(std::string(NameOf(upload)) + " at scale " + std::to_string(scale));
  // Odd sizes, and a window larger than the magnified picture by a few pixels.
  const int width = 61, height = 37;
  const int windowWidth = width * scale + 11, windowHeight = height * scale + 6;
  TestWindow window(display, windowWidth, windowHeight);
  ASSERT_TRUE(window.Mapped());
  X11RenderTarget target;
  ASSERT_TRUE(target.Open(window.display(), window.id(), width, height, scale, upload));
  EXPECT_EQ(target.Uploading(), expectedWay);
  const HostPixelFormat format = target.Format();
  const PixelLookup lookup =
      MakePixelLookup(Colours(), [&](RGBColour c) { return HostPixel(format, c.r, c.g, c.b); });

  Surface surface(width, height);
  Paint(surface, 0);
  ConvertAll(surface, lookup, target.Pixels());
  target.Push({{0, 0, width, height}}, true, windowWidth, windowHeight);
  Expected expected(windowWidth, windowHeight, format.bytesPerPixel);
  expected.Magnify(surface, lookup, {0, 0, width, height}, scale);
  EXPECT_EQ(FirstDifference(window.Read(), expected), "") << "whole";

  // All of the image changes; only the rectangles pushed show it, each one's
  // blocks whole (one at a corner, one along the right edge, one a single row).
  Paint(surface, 101);
  ConvertAll(surface, lookup, target.Pixels());
  const std::vector<PushRect> rects{{0, 0, 5, 3}, {width - 4, 10, 4, 9}, {20, height - 1, 17, 1}};
  target.Push(rects, false, windowWidth, windowHeight);
  for (const PushRect& r : rects) expected.Magnify(surface, lookup, r, scale);
  EXPECT_EQ(FirstDifference(window.Read(), expected), "") << "rectangles";
}

TEST(X11RenderTarget, ShowsTheCpuMagnificationExactlyEveryWay) {
  SKIP_OR_FAIL(MissingProgram({"Xvfb"}));
  XvfbServer server;
  ASSERT_EQ(server.Start(320, 240), "");
  for (int scale : {2, 3}) {
    // Xvfb takes shared pixmaps: the best way is the one that sends nothing.
    CheckMagnified(server.Display(), Upload::Best, scale, Upload::SharedPixmap);
    for (Upload way : {Upload::SharedPixmap, Upload::SharedImage, Upload::Plain})
      CheckMagnified(server.Display(), way, scale, way);
  }
}

TEST(X11RenderTarget, WithoutSharedMemoryThePixelsGoOverTheConnection) {
  SKIP_OR_FAIL(MissingProgram({"Xvfb"}));
  // A 16-bit screen besides: two bytes a pixel.
  for (int depth : {24, 16}) {
    SCOPED_TRACE("depth " + std::to_string(depth));
    XvfbServer server;
    ASSERT_EQ(server.Start(320, 240, depth, {"-extension", "MIT-SHM"}), "");
    CheckMagnified(server.Display(), Upload::Best, 2, Upload::Plain);
    TestWindow window(server.Display(), 64, 48);
    ASSERT_TRUE(window.Mapped());
    X11RenderTarget target;
    EXPECT_FALSE(target.Open(window.display(), window.id(), 32, 24, 2, Upload::SharedPixmap));
    EXPECT_FALSE(target.Open(window.display(), window.id(), 32, 24, 2, Upload::SharedImage));
    EXPECT_FALSE(target.IsOpen());
  }
}

TEST(X11RenderTarget, RefusedWithoutXRender) {
  SKIP_OR_FAIL(MissingProgram({"Xvfb"}));
  XvfbServer server;
  ASSERT_EQ(server.Start(320, 240, 24, {"-extension", "RENDER"}), "");
  TestWindow window(server.Display(), 64, 48);
  ASSERT_TRUE(window.Mapped());
  X11RenderTarget target;
  EXPECT_FALSE(target.Open(window.display(), window.id(), 32, 24, 2));
  EXPECT_FALSE(target.IsOpen());
  EXPECT_EQ(target.Pixels().pixels, nullptr);
}

}  // namespace
