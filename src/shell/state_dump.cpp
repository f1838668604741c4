/*
 * Keeps one record for each clock reported by the hooks and writes the list as JSON, together with
 * the screen, panel, dialogs, message boxes and palette. One hook appends a record when a clock is
 * made; the other completes the last record when a clock is done, so the code relies on clocks
 * running one after another. StartClockRecords has to run before the first clock that should be
 * listed, and StateDumpJson before StopClockRecords empties the list.
 */
#include "shell/state_dump.h"

#include <cstdio>
#include <sstream>

#include "clock/clock.h"
#include "clock/factory.h"
#include "clock/panel.h"
#include "drawing/palette.h"
#include "platform/gdi/display.h"
#include "platform/kernel/random.h"
#include "platform/kernel/systime.h"
#include "platform/user/ui_record.h"
#include "shell/clock_window.h"

namespace {
std::vector<ClockRecord> records;

// Runs when the clock is made and again at its end, so the later values replace the first ones.
// The number and the seeds are left to the callers, since they come from global state at that
// moment.
void Fill(ClockRecord& r, const Clock& c) {
  r.name = c.Name;
  r.centreX = c.CentreX;
  r.centreY = c.CentreY;
  r.radius = c.Radius;
  r.secondLength = c.SecondLength;
  r.minuteLength = c.MinuteLength;
  r.hourLength = c.HourLength;
  r.offsetX = c.OffsetX;
  r.offsetY = c.OffsetY;
  r.margin = c.Margin;
  r.steps = c.StepCount;
}

// Texts are bytes of the Windows character set; JSON wants them escaped.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}
}  // namespace

void StartClockRecords() {
  records.clear();
  Hooks.ClockMadeHook = [](const Clock& c) {
    ClockRecord r;
    r.number = Factory.LastPatternNumber;
    Fill(r, c);
    r.seedAfterConstruction = GetRandomSeed();
    records.push_back(r);
  };
  Hooks.ClockDoneHook = [](const Clock& c) {
    // A clock made before recording started has no record to complete.
    if (records.empty()) return;
    Fill(records.back(), c);
    records.back().seedAtEnd = GetRandomSeed();
    records.back().ended = true;
  };
}

void StopClockRecords() {
  records.clear();
  Hooks = {};
}

std::string StateDumpJson(const RunEnd& run) {
  TimeOfDay now;
  GetTime(now);
  // A clock still running has not reached the done hook, so its record gets the present state and
  // seed here. It stays not ended, so another dump would refresh it again.
  if (Clocks.CurrentClock && !records.empty() && !records.back().ended) {
    Fill(records.back(), *Clocks.CurrentClock);
    records.back().seedAtEnd = GetRandomSeed();
  }
  const Display& d = TheDisplay();
  std::ostringstream j;
  char time[32];
  std::snprintf(time, sizeof time, "%02u:%02u:%02u.%02u", now.hour, now.minute, now.second,
                now.hundredths);
  j << "{\n  \"screen\": {\"width\": " << d.screen.Width() << ", \"height\": " << d.screen.Height()
    << ", \"depth\": " << d.bitsPerPixel << "},\n";
  j << "  \"frames\": " << run.frames << ", \"time\": \"" << time
    << "\", \"random_seed\": " << GetRandomSeed() << ",\n";
  j << "  \"clocks\": [";
  for (size_t i = 0; i < records.size(); ++i) {
    const ClockRecord& r = records[i];
    j << (i ? ",\n" : "\n") << "    {\"number\": " << r.number << ", \"name\": " << Quote(r.name)
      << ", \"centre\": [" << r.centreX << ", " << r.centreY << "], \"radius\": " << r.radius
      << ", \"second_length\": " << r.secondLength << ", \"minute_length\": " << r.minuteLength
      << ", \"hour_length\": " << r.hourLength << ", \"offset\": [" << r.offsetX << ", "
      << r.offsetY << "], \"margin\": " << r.margin << ", \"steps\": " << r.steps
      << ", \"seed_after_construction\": " << r.seedAfterConstruction
      << ", \"seed_at_end\": " << r.seedAtEnd << "}";
  }
  j << (records.empty() ? "],\n" : "\n  ],\n");
  j << "  \"panel\": {\"time\": [" << Panel.TimeX << ", " << Panel.TimeY
    << "], \"suffix_y\": " << Panel.SuffixY << ", \"date\": [" << Panel.DateX << ", " << Panel.DateY
    << "]},\n";
  j << "  \"ended\": \"" << (run.closed ? "closed" : "frames") << "\",\n";
  j << "  \"dialogs\": [";
  const auto& dialogs = DialogsOpened();
  for (size_t i = 0; i < dialogs.size(); ++i) j << (i ? ", " : "") << Quote(dialogs[i]);
  j << "],\n  \"message_boxes\": [";
  const auto& boxes = MessageBoxesShown();
  for (size_t i = 0; i < boxes.size(); ++i)
    j << (i ? ", " : "") << "{\"caption\": " << Quote(boxes[i].caption)
      << ", \"text\": " << Quote(boxes[i].text) << "}";
  j << "],\n  \"cycle\": {\"colour\": " << Palette.CycleColour
    << ", \"span\": " << Palette.CycleSpan << ", \"last\": " << Palette.CycleLast << "},\n";
  j << "  \"palette\": [";
  for (int i = 0; i < SaverPaletteSize; ++i) {
    // Without a palette record the entries are zeros, so the array keeps its length.
    const PALETTEENTRY& e =
        Palette.PaletteRecord ? Palette.PaletteRecord->Entries[i] : PALETTEENTRY{};
    // Five entries a line: 0, 5, 10 and so on start a new one. The casts make the stream print
    // numbers instead of characters.
    j << (i ? ", " : "") << (i % 5 == 0 ? "\n    " : "") << "[" << int(e.peRed) << ", "
      << int(e.peGreen) << ", " << int(e.peBlue) << "]";
  }
  j << "\n  ]\n}\n";
  return j.str();
}
