/*
 * Places, formats and redraws the digital time and date. LayoutPanel must run first: it sets the
 * positions and resets the remembered texts. UpdateTime turns the numbers into texts, and DrawTime
 * paints them only when the minute text differs from the one remembered in Panel, whose old texts
 * also tell it how much to erase. Such a redraw ends in DrawDate, so the date is refreshed along
 * with the minute.
 */
#include "clock/panel.h"

#include <algorithm>
#include <cstdio>

#include "drawing/pens_fonts_text.h"
#include "platform/kernel/random.h"
#include "platform/kernel/systime.h"

PanelState Panel;

namespace {
constexpr const char* DayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* MonthNames[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string TwoWide(unsigned v) {
  char text[8];
  std::snprintf(text, sizeof text, "%2u", v % 100);
  return text;
}
}  // namespace

void LayoutPanel(int16_t left, int16_t top, int16_t bottom) {
  const int16_t jx = int16_t(Random(15));
  const int16_t jy = int16_t(Random(50));
  Panel.TimeX = int16_t(left + jx);
  Panel.DateY = int16_t(top + 20 + jy);
  Panel.TimeY = int16_t(bottom - 60 - Random(50));
  Panel.SuffixY = int16_t(Panel.TimeY + 60 - 24);
  Panel.DateX = 0;
  // No clock minute reads 99, so the first DrawTime after a layout gets past its comparison and
  // paints.
  Panel.LastHourText = "99";
  Panel.LastMinuteText = "99";
}

std::string DateLine(uint16_t year, uint16_t month, uint16_t day) {
  std::string yearText = std::to_string(year);
  // Drops the first two digits, so 2024 becomes 24; a year of one or two digits leaves an empty
  // text.
  yearText = yearText.size() > 2 ? yearText.substr(2) : std::string();
  const char* monthText = month >= 1 && month <= 12 ? MonthNames[month] : "";
  return std::to_string(day) + " " + monthText + " " + yearText;
}

void DrawDate(HDC dc) {
  DateOfDay date;
  GetDate(date);
  Pens.SavedFont = SelectObject(dc, Pens.SmallFont);
  SetTextAlign(dc, 0);
  // A fixed sample text sizes the box to clear, so the previously drawn day name need not be
  // remembered.
  DrawShadowText(dc, Panel.DateX, Panel.DateY, "Wednesday", false);
  DrawShadowText(dc, Panel.DateX, Panel.DateY, DayNames[date.dayOfWeek % 7], true);
  DrawShadowText(dc, Panel.DateX, int16_t(Panel.DateY + 40), "99 Dec 99", false);
  DrawShadowText(dc, Panel.DateX, int16_t(Panel.DateY + 40),
                 DateLine(date.year, date.month, date.day), true);
  Pens.SavedFont = SelectObject(dc, Pens.SavedFont);
}

void FormTimeTexts(uint16_t hour, uint16_t minute, std::string& hourText, std::string& minuteText,
                   std::string& suffixText) {
  // Hour 13 gives a space, 1 and pm; 12 stays 12 with pm; 0 first formats as 0 and is then
  // replaced by 12 with am.
  if (hour >= 13) {
    hourText = TwoWide(hour - 12);
    suffixText = "pm";
  } else {
    hourText = TwoWide(hour);
    // Noon is "12:00pm" and midnight "12:00am", so the two never read the same.
    suffixText = hour == 12 ? "pm" : "am";
    if (hour == 0) hourText = "12";
  }
  minuteText = TwoWide(minute);
  if (minuteText[0] == ' ') minuteText[0] = '0';
}

void UpdateTime(HDC dc, uint16_t hour, uint16_t minute) {
  std::string hourText, minuteText, suffixText;
  FormTimeTexts(hour, minute, hourText, minuteText, suffixText);
  DrawTime(dc, hourText, minuteText, suffixText);
}

void DrawTime(HDC dc, std::string h, std::string m, std::string s) {
  h.resize(std::min<size_t>(h.size(), 2));
  m.resize(std::min<size_t>(m.size(), 2));
  s.resize(std::min<size_t>(s.size(), 2));
  SetTextAlign(dc, 0);
  if (m == Panel.LastMinuteText) return;
  Pens.SavedFont = SelectObject(dc, Pens.LargeFont);
  // The box to clear is measured from the old text, so the large font it was drawn in must already
  // be selected.
  DrawShadowText(dc, Panel.TimeX, Panel.TimeY, Panel.LastHourText + ":" + Panel.LastMinuteText,
                 false);
  const std::string t = h + ":" + m;
  DrawShadowText(dc, Panel.TimeX, Panel.TimeY, t, true);
  // Measured while the large font is still selected, so the suffix starts where the time text
  // ends.
  const int16_t suffixX =
      int16_t(Panel.TimeX + LOWORD(GetTextExtent(dc, t.c_str(), int(t.size()))));
  Pens.SavedFont = SelectObject(dc, Pens.SavedFont);
  Pens.SavedFont = SelectObject(dc, Pens.SmallFont);
  DrawShadowText(dc, suffixX, Panel.SuffixY, s, false);
  DrawShadowText(dc, suffixX, Panel.SuffixY, s, true);
  Panel.LastMinuteText = m;
  Panel.LastHourText = h;
  Pens.SavedFont = SelectObject(dc, Pens.SavedFont);
  DrawDate(dc);
}
