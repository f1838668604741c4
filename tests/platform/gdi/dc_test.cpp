// Device contexts, objects, pixels and capabilities.
#include "gdi_fixture.h"
#include "platform/gdi/object.h"

using GdiContextTest = GdiTest;

// Each setter returns the value it replaces, so one call both checks the default and spoils it for
// the next context.
TEST_F(GdiContextTest, EveryContextStartsWithTheDefaults) {
  // Change everything in one context; another one starts afresh all the same.
  SelectObject(dc_, GetStockObject(NULL_PEN));
  SetTextColor(dc_, RGB(1, 2, 3));
  SetBkMode(dc_, TRANSPARENT);
  MoveTo(dc_, 9, 9);
  ReleaseDC(nullptr, dc_);
  // Round 0 shows that the changes made above did not survive the release. Round 1 shows the same
  // for the changes that round 0's own checks made.
  for (int round = 0; round < 2; ++round) {
    dc_ = GetDC(nullptr);
    EXPECT_EQ(SelectObject(dc_, GetStockObject(NULL_PEN)), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc_, GetStockObject(NULL_BRUSH)), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc_, GetStockObject(ANSI_VAR_FONT)), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectPalette(dc_, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE),
              GetStockObject(DEFAULT_PALETTE));
    // MoveTo returns the previous position packed as y in the high word and x in the low word, so
    // 0 stands for (0, 0).
    EXPECT_EQ(MoveTo(dc_, 4, 4), 0u);
    EXPECT_EQ(SetTextColor(dc_, RGB(5, 5, 5)), RGB(0, 0, 0));
    EXPECT_EQ(SetBkColor(dc_, RGB(5, 5, 5)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkMode(dc_, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetTextAlign(dc_, TA_BASELINE), 0u);
    ReleaseDC(nullptr, dc_);
  }
  // TearDown releases dc_, so the test must leave a live context behind.
  dc_ = GetDC(nullptr);
}

TEST_F(GdiContextTest, SelectObjectAnswersTheObjectItDisplaced) {
  HPEN a = CreatePen(PS_SOLID, 1, PALETTEINDEX(1));
  HPEN b = CreatePen(PS_SOLID, 1, PALETTEINDEX(2));
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  EXPECT_EQ(SelectObject(dc_, a), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc_, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc_, b), a);  // the pen it displaced, not the brush
  // Putting the stock objects back frees pen b and the brush. Pen a was already displaced by b, so
  // all three can be deleted below.
  EXPECT_EQ(SelectObject(dc_, GetStockObject(BLACK_PEN)), b);
  EXPECT_EQ(SelectObject(dc_, GetStockObject(BLACK_BRUSH)), brush);
  EXPECT_EQ(SelectObject(nullptr, a), nullptr);
  for (HGDIOBJ o : {a, b, brush}) EXPECT_EQ(DeleteObject(o), TRUE);
  EXPECT_EQ(SelectObject(dc_, a), nullptr);  // a deleted object is no longer a handle
}

TEST_F(GdiContextTest, DeleteObjectRefusesAnObjectStillSelected) {
  HPEN pen = CreatePen(PS_SOLID, 1, PALETTEINDEX(1));
  // The displaced stock pen is kept because selecting it again is what later makes the deletion
  // possible.
  HGDIOBJ stock = SelectObject(dc_, pen);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(DeleteObject(pen), FALSE);
  std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("DeleteObject"), std::string::npos) << message;
  // The refusal reports exactly one line, counted by its newline.
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
  // The pen still draws.
  MoveTo(dc_, 0, 0);
  // The line covers x = 0, 1 and 2 in row 0, so (1, 0) must hold index 1 if the refused deletion
  // left the pen intact.
  LineTo(dc_, 3, 0);
  EXPECT_EQ(Screen().At(1, 0), 1);
  SelectObject(dc_, stock);
  EXPECT_EQ(DeleteObject(pen), TRUE);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(DeleteObject(pen), FALSE);  // twice is an error, not a crash
  ::testing::internal::GetCapturedStderr();
  // Stock objects are never deleted and stay usable.
  EXPECT_EQ(DeleteObject(GetStockObject(BLACK_BRUSH)), TRUE);
  EXPECT_NE(SelectObject(dc_, GetStockObject(BLACK_BRUSH)), nullptr);
  // Releasing a context lets go of what it held.
  HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
  SelectObject(dc_, brush);
  // No stock brush is selected back first: the release alone must drop the hold on the brush, or
  // the deletion below would be refused.
  ReleaseDC(nullptr, dc_);
  dc_ = GetDC(nullptr);
  EXPECT_EQ(DeleteObject(brush), TRUE);
}

TEST_F(GdiContextTest, SetPixelAndGetPixelInsideAndOutside) {
  EXPECT_EQ(SetPixel(dc_, 3, 4, RGB(10, 20, 30)), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(dc_, 3, 4), RGB(10, 20, 30));
  // The entry is written straight into the display's table, with no palette realised, so the check
  // below depends only on how GetPixel looks up index 7.
  TheDisplay().table.SetPaletteEntry(7, {200, 100, 50});
  SetPixel(dc_, 5, 6, PALETTEINDEX(7));
  EXPECT_EQ(Screen().At(5, 6), 7);
  EXPECT_EQ(GetPixel(dc_, 5, 6), RGB(200, 100, 50));
  SetPixel(dc_, 6, 6, PALETTEINDEX(60));  // beyond the logical palette: entry 0
  EXPECT_EQ(Screen().At(6, 6), 0);
  // The surface is 64 by 48, so x = 64 and y = 48 are the first coordinates outside. The last two
  // pairs are the 16-bit extremes.
  for (auto [x, y] : std::vector<std::pair<int, int>>{
           {-1, 0}, {64, 0}, {0, -1}, {0, 48}, {-32768, -32768}, {32767, 32767}}) {
    EXPECT_EQ(SetPixel(dc_, x, y, PALETTEINDEX(3)), CLR_INVALID) << x << ", " << y;
    EXPECT_EQ(GetPixel(dc_, x, y), CLR_INVALID) << x << ", " << y;
  }
  // Index 3 was used only for the pixels outside, so finding none shows that no write wrapped
  // round or was clamped onto the surface.
  EXPECT_EQ(WithIndex(3).size(), 0u);
}

TEST_F(GdiContextTest, PlainColoursShareTableEntriesAndFallBackToTheNearest) {
  ColourTable table;
  uint8_t first = table.IndexForRGB({10, 20, 30});
  // Plain colours are placed after the entries reserved for palettes, so realising a palette does
  // not overwrite them.
  EXPECT_EQ(first, PaletteEntries);
  EXPECT_EQ(table.IndexForRGB({10, 20, 30}), first);
  // Each new colour takes one slot, and the last, with i = 255 - first, lands in slot 255. After
  // that the table is full.
  for (int i = 1; first + i < 256; ++i) table.IndexForRGB({uint8_t(i), 100, 200});
  EXPECT_EQ(table.IndexForRGB({11, 21, 31}), first);  // full: the nearest
  // All the filler colours are equally far off in green and blue, so red decides. Slot 255 has the
  // highest red of them and is therefore the nearest to 255.
  EXPECT_EQ(table.IndexForRGB({255, 101, 199}), 255);
}

namespace {
bool WindowAt(HWND, RECT& r) {
  // The window is 20 by 20 pixels, covering screen columns 10 to 29 and rows 5 to 24, since right
  // and bottom are exclusive.
  r = {10, 5, 30, 25};
  return true;
}
}  // namespace

TEST_F(GdiContextTest, AWindowContextHasTheWindowsOriginAndClip) {
  // The provider is needed only while GetDC runs. It is cleared straight afterwards, and the
  // context still draws with the origin and clip it took then.
  SetWindowRectProvider(WindowAt);
  // The variable's own address serves as a distinct handle that is not null. WindowAt ignores it.
  HWND window = reinterpret_cast<HWND>(&window);
  HDC wdc = GetDC(window);
  SetWindowRectProvider(nullptr);
  ASSERT_NE(wdc, nullptr);
  SelectObject(wdc, GetStockObject(WHITE_PEN));
  // Window x from -50 to 99 is screen x from -40 to 109. The clip cuts that to 10 to 29, and
  // window row 0 is screen row 5.
  MoveTo(wdc, -50, 0);
  LineTo(wdc, 100, 0);
  PixelSet expected;
  for (int x = 10; x < 30; ++x) expected.insert({x, 5});
  // The white pen is a plain colour whose table index is not fixed, so it is read from the screen
  // instead of being assumed.
  uint8_t white = Screen().At(10, 5);
  EXPECT_TRUE(ScreenShows(expected, white));
  EXPECT_EQ(GetPixel(wdc, 0, 0), RGB(255, 255, 255));
  // This is screen pixel (9, 5), which exists on the display but lies outside the window, so the
  // window's clip must reject it.
  EXPECT_EQ(GetPixel(wdc, -1, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(wdc, 20, 0), CLR_INVALID);
  EXPECT_EQ(ReleaseDC(window, wdc), 1);
  EXPECT_EQ(ReleaseDC(window, wdc), 0);
}

TEST_F(GdiContextTest, CapabilitiesAndMetricsDescribeTheDisplay) {
  // dc_ was obtained for the 64 by 48 display and is deliberately kept across the change.
  InitDisplay(320, 200, 8);
  EXPECT_EQ(GetDeviceCaps(dc_, BITSPIXEL), 8);
  EXPECT_EQ(GetDeviceCaps(dc_, HORZRES), 320);
  EXPECT_EQ(GetDeviceCaps(dc_, VERTRES), 200);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 200);
  // A screen context drawn on after the display changed covers the new screen.
  EXPECT_NE(SetPixel(dc_, 300, 150, RGB(1, 1, 1)), CLR_INVALID);
  EXPECT_EQ(SetPixel(dc_, 320, 150, RGB(1, 1, 1)), CLR_INVALID);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(GetDeviceCaps(dc_, 999), 0);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("GetDeviceCaps"), std::string::npos);
}
