// Monitor layouts, the desktop's scale, and a display shown magnified.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/backend/headless/png.h"
#include "platform/backend/magnify.h"
#include "platform/backend/monitors.h"
#include "platform/backend/x11/desktop.h"

TEST(Monitors, LayoutsParseWithTheFirstPrimaryAndFaultsNamed) {
  std::vector<MonitorRect> m;
  EXPECT_EQ(ParseMonitorLayout("1280x720+0+0,1024x768+1280+0", m), "");
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0], (MonitorRect{0, 0, 1280, 720, true}));
  EXPECT_EQ(m[1], (MonitorRect{1280, 0, 1024, 768, false}));
  // The box: from x 0 to 1280 + 1024 = 2304, from y 0 to the taller 768.
  EXPECT_EQ(BoundingBox(m), (MonitorRect{0, 0, 2304, 768, false}));
  EXPECT_EQ(PrimaryMonitor(m), 0u);

  const struct {
    const char* text;
    const char* fault;
  } bad[] = {
      {"1280x720", "monitor \"1280x720\": expected WxH+X+Y, such as 1280x720+1280+0"},
      {"1280x720+0+0,", "monitor \"\": expected WxH+X+Y, such as 1280x720+1280+0"},
      {"0x720+0+0", "monitor \"0x720+0+0\": expected WxH+X+Y, such as 1280x720+1280+0"},
      {"64x64+-1+0", "monitor \"64x64+-1+0\": expected WxH+X+Y, such as 1280x720+1280+0"},
      {"64x64+0+0,64x64+63+0", "monitor \"64x64+63+0\" overlaps another"},
  };
  for (const auto& c : bad) EXPECT_EQ(ParseMonitorLayout(c.text, m), c.fault) << c.text;
  // Touching edges do not overlap.
  EXPECT_EQ(ParseMonitorLayout("64x64+0+0,64x64+64+0,64x64+0+64", m), "");
}

TEST(Monitors, TheDesktopScaleIsTheFirstKnownRoundedDown) {
  const struct {
    const char *gdk, *qt;
    std::optional<double> dpi;
    int scale;
  } cases[] = {
      {nullptr, nullptr, std::nullopt, 1},
      {"2", nullptr, std::nullopt, 2},
      {"2", "3", 288.0, 2},        // GDK_SCALE first
      {nullptr, "1.5", 192.0, 1},  // 1.5 rounds down to 1, and is known
      {nullptr, "2.75", std::nullopt, 2},
      {"", "0", 192.0, 2},         // neither says anything usable: 192 / 96 = 2
      {"abc", nullptr, 144.0, 1},  // 144 / 96 = 1.5, rounded down
      {nullptr, nullptr, 96.0, 1},
      {nullptr, nullptr, 72.0, 1},  // below 96 is still at least 1
      {nullptr, nullptr, 300.0, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScaleFromDesktop(c.gdk, c.qt, c.dpi), c.scale)
        << (c.gdk ? c.gdk : "-") << " " << (c.qt ? c.qt : "-") << " " << c.dpi.value_or(0);
  EXPECT_EQ(LogicalLength(1920, 2), 960);
  EXPECT_EQ(LogicalLength(1, 2), 1);  // never an empty display
}

TEST(Monitors, XftDpiIsReadFromTheResourceText) {
  EXPECT_EQ(XftDpiOfResources("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n"), 192.0);
  EXPECT_EQ(XftDpiOfResources("*background:\tblack\n"), std::nullopt);
  EXPECT_EQ(XftDpiOfResources(nullptr), std::nullopt);
  EXPECT_EQ(XftDpiOfResources("Xft.dpi: 144.5\n"), 144.5);
}

TEST(Magnify, EachPixelBecomesABlockInEveryPixelSize) {
  Surface surface(3, 2);
  ColourTable table;
  for (int i = 0; i < 6; ++i) table.SetPaletteEntry(i, {uint8_t(10 * i), uint8_t(i), uint8_t(200 - i)});
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) surface.Set(x, y, uint8_t(y * 3 + x));
  const PixelLookup lookup = MakePixelLookup(table, [](RGBColour c) {
    return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
  });
  for (int scale : {2, 3})
    for (int bytes : {2, 3, 4}) {
      // A picture of 3 x 2 blocks; a pitch with padding that stays untouched.
      const int width = 3 * scale, height = 2 * scale, pitch = width * bytes + 3;
      std::vector<uint8_t> out(size_t(pitch) * height, 0xEE);
      ConvertMagnified(surface, lookup, 0, 0, 3, 2, scale, out.data(), pitch, bytes);
      const uint32_t mask = bytes == 4 ? 0xFFFFFFFFu : bytes == 3 ? 0xFFFFFFu : 0xFFFFu;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          uint32_t got = 0;
          std::memcpy(&got, &out[size_t(y) * pitch + size_t(x) * bytes], bytes);
          ASSERT_EQ(got, lookup[surface.At(x / scale, y / scale)] & mask)
              << "scale " << scale << ", " << bytes << " bytes, pixel (" << x << ", " << y << ")";
        }
        for (int p = width * bytes; p < pitch; ++p) ASSERT_EQ(out[size_t(y) * pitch + p], 0xEE);
      }
    }
  // A part of the surface lands at its own place and nowhere else: pixel (2, 1) alone.
  std::vector<uint8_t> out(size_t(9 * 4) * 6, 0);
  ConvertMagnified(surface, lookup, 2, 1, 1, 1, 3, out.data(), 9 * 4, 4);
  int set = 0;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x) {
      uint32_t got;
      std::memcpy(&got, &out[size_t(y) * 36 + size_t(x) * 4], 4);
      if (got) {
        ++set;
        EXPECT_TRUE(x >= 6 && y >= 3) << x << ", " << y;
        EXPECT_EQ(got, lookup[5]);
      }
    }
  EXPECT_EQ(set, 9);
}

TEST(Magnify, PicturesMagnifyAndPasteClipped) {
  Surface surface(2, 1);
  ColourTable table;
  table.SetPaletteEntry(1, {255, 0, 0});
  surface.Set(1, 0, 1);
  // Scale 2 on a picture one pixel wider and taller: black where the surface does not reach.
  const RgbPicture p = RenderPicture(surface, table, 2, 5, 3);
  ASSERT_EQ(p.pixels.size(), 15u);
  const RGBColour k{}, r{255, 0, 0};
  const std::vector<RGBColour> want = {k, k, r, r, k,  //
                                       k, k, r, r, k,  //
                                       k, k, k, k, k};
  EXPECT_EQ(p.pixels, want);
  RgbPicture whole{3, 2, std::vector<RGBColour>(6)};
  PastePicture(whole, p, 1, 0);  // the part's first two columns fit
  EXPECT_EQ(whole.pixels, (std::vector<RGBColour>{k, k, k, k, k, k}));
  PastePicture(whole, p, -2, -1);  // its columns 2..4 of rows 1..2
  EXPECT_EQ(whole.pixels, (std::vector<RGBColour>{r, r, k, k, k, k}));
}
