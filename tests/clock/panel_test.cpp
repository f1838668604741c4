/*
 * Checks the texts of the time and date panel, the random places LayoutPanel gives them, and when
 * UpdateTime redraws. LayoutPanel must run first: it fills the shared Panel record with positions
 * and resets the last texts, which UpdateTime then compares and replaces.
 */
#include "clock/panel.h"

#include <gtest/gtest.h>

#include "support/saver_fixture.h"

namespace {

// Hours 0 and 12 both read 12, and the suffix alone tells them apart. A single digit is padded
// with a space, so 13 gives " 1" and the text stays two characters wide.
TEST(PanelTexts, HourSuffixAndMinute) {
  struct Case {
    uint16_t hour, minute;
    const char *hourText, *minuteText, *suffix;
  } cases[] = {
      {0, 0, "12", "00", "am"},  {0, 59, "12", "59", "am"},  {1, 5, " 1", "05", "am"},
      {9, 30, " 9", "30", "am"}, {10, 0, "10", "00", "am"},  {11, 59, "11", "59", "am"},
      {12, 0, "12", "00", "pm"}, {12, 1, "12", "01", "pm"},  {12, 59, "12", "59", "pm"},
      {13, 0, " 1", "00", "pm"}, {21, 45, " 9", "45", "pm"}, {22, 7, "10", "07", "pm"},
      {23, 59, "11", "59", "pm"},
  };
  for (const Case& c : cases) {
    std::string h, m, s;
    FormTimeTexts(c.hour, c.minute, h, m, s);
    EXPECT_EQ(h, c.hourText) << c.hour << ":" << c.minute;
    EXPECT_EQ(m, c.minuteText) << c.hour << ":" << c.minute;
    EXPECT_EQ(s, c.suffix) << c.hour << ":" << c.minute;
  }
}

TEST(PanelTexts, DateLineShowsTheYearsLastTwoDigits) {
  EXPECT_EQ(DateLine(1999, 1, 7), "7 Jan 99");
  EXPECT_EQ(DateLine(1998, 12, 31), "31 Dec 98");
  EXPECT_EQ(DateLine(2024, 2, 29), "29 Feb 24");
}

// Drawing the panel needs the fonts and a selected palette, so both are set up after the fixture
// and released before it, in reverse order.
class PanelTest : public SaverFixture {
 protected:
  void SetUp() override {
    SaverFixture::SetUp();
    CreateFonts();
    SelectSaverPalette(dc_);
  }
  void TearDown() override {
    RestorePalette(dc_);
    DeleteFonts();
    SaverFixture::TearDown();
  }
};

// The order of the draws is part of the check: the time's x, the date's y, then the time's y from
// the bottom. A last draw of 10 gives TimeY 768 - 60 - 10 = 698 and SuffixY 734.
TEST_F(PanelTest, LayoutDrawsInItsOrderAndRange) {
  SetRandomSeed(77);
  RecordDraws();
  LayoutPanel(0, 18, 768);
  ASSERT_EQ(draws_.size(), 3u);
  EXPECT_EQ(draws_[0].n, 15);
  EXPECT_EQ(draws_[1].n, 50);
  EXPECT_EQ(draws_[2].n, 50);
  EXPECT_EQ(Panel.TimeX, draws_[0].result);
  EXPECT_EQ(Panel.DateY, 38 + draws_[1].result);
  EXPECT_EQ(Panel.TimeY, 768 - 60 - draws_[2].result);
  EXPECT_EQ(Panel.SuffixY, Panel.TimeY + 36);
  EXPECT_EQ(Panel.DateX, 0);
  // No time has the minute "99", so the first UpdateTime after a layout finds a change and draws.
  EXPECT_EQ(Panel.LastHourText, "99");
  EXPECT_EQ(Panel.LastMinuteText, "99");
}

TEST_F(PanelTest, UnchangedMinuteTextDrawsNothing) {
  LayoutPanel(0, 18, 768);
  UpdateTime(dc_, 9, 5);
  EXPECT_EQ(Panel.LastHourText, " 9");
  EXPECT_EQ(Panel.LastMinuteText, "05");
  const Surface before = TheDisplay().screen;
  // The minute text alone decides: "05" is unchanged, so neither the screen nor the stored hour
  // may change.
  UpdateTime(dc_, 10, 5);
  EXPECT_EQ(Panel.LastHourText, " 9") << "a changed hour waits for the next minute";
  const Surface& after = TheDisplay().screen;
  for (int y = 0; y < after.Height(); ++y)
    for (int x = 0; x < after.Width(); ++x)
      ASSERT_EQ(before.At(x, y), after.At(x, y)) << "pixel (" << x << ", " << y << ")";
}

TEST_F(PanelTest, TimeAndDateAreDrawnWhereTheLayoutPutThem) {
  LayoutPanel(0, 18, 768);
  UpdateTime(dc_, 14, 30);
  // Counts pixels of the text colour in a box whose right and bottom edges are left out.
  auto lit = [](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += TheDisplay().screen.At(x, y) == Palette.TextColour;
    return n;
  };
  EXPECT_GT(lit(Panel.TimeX, Panel.TimeY, Panel.TimeX + 150, Panel.TimeY + 60), 200) << "the time";
  EXPECT_GT(lit(0, Panel.DateY, 150, Panel.DateY + 16), 30) << "the day name";
  EXPECT_GT(lit(0, Panel.DateY + 40, 150, Panel.DateY + 56), 30) << "the date line";
  // DateY is at least 38, so this strip is not empty.
  EXPECT_EQ(lit(0, 0, 1024, Panel.DateY), 0) << "nothing above the date";
}

}  // namespace
