/*
 * Turns a layout's text into checked rectangles, and a desktop's settings into a whole pixel
 * scale. ParseMonitorLayout cuts the text at its commas and has each part parsed and
 * range-checked, then compared with those already taken. The other functions are plain arithmetic
 * on such rectangles, or on lengths and a scale, and keep no state.
 */
#include "platform/backend/monitors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// A whole number of the text from `p`, moving `p` past it.
bool TakeNumber(const char*& p, const char* end, int& value) {
  // from_chars takes a minus sign but no plus and no leading space, so "+-5" gets through here and
  // is refused by ParseMonitor's range check.
  auto [next, ec] = std::from_chars(p, end, value);
  if (ec != std::errc() || next == p) return false;
  p = next;
  return true;
}

// WxH+X+Y, offsets never negative (X puts every monitor inside the screen).
bool ParseMonitor(const std::string& text, MonitorRect& m) {
  const char* p = text.data();
  const char* end = p + text.size();
  if (!TakeNumber(p, end, m.width) || p == end || (*p != 'x' && *p != 'X')) return false;
  ++p;
  if (!TakeNumber(p, end, m.height) || p == end || *p++ != '+') return false;
  if (!TakeNumber(p, end, m.x) || p == end || *p++ != '+') return false;
  if (!TakeNumber(p, end, m.y) || p != end) return false;
  // The sizes are bounded first, so the subtractions cannot go negative: a width of 1280 allows x
  // up to 31487.
  return m.width >= 1 && m.height >= 1 && m.width <= 16384 && m.height <= 16384 && m.x >= 0 &&
         m.y >= 0 && m.x <= 32767 - m.width && m.y <= 32767 - m.height;
}

// A whole scale from a desktop's number; 0 when it gives none.
int WholeScale(const char* text) {
  if (!text || !*text) return 0;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // Written as !(value >= 1) to refuse NaN too; "1.75" gives 1, "2x" gives 0 for its trailing
  // letter.
  if (end == text || *end || !(value >= 1) || value > 64) return 0;
  return int(std::floor(value));
}

}  // namespace

std::string ParseMonitorLayout(const std::string& text, std::vector<MonitorRect>& monitors) {
  monitors.clear();
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    // An empty text or a trailing comma leaves an empty part, which ParseMonitor refuses.
    const std::string part = text.substr(start, comma == std::string::npos ? comma : comma - start);
    MonitorRect m;
    if (!ParseMonitor(part, m))
      return "monitor \"" + part + "\": expected WxH+X+Y, such as 1280x720+1280+0";
    // Edges that touch do not overlap: with 1280x720+0+0 taken, a monitor at x 1280 fails 1280 < 0
    // + 1280.
    for (const MonitorRect& other : monitors)
      if (m.x < other.x + other.width && other.x < m.x + m.width && m.y < other.y + other.height &&
          other.y < m.y + m.height)
        return "monitor \"" + part + "\" overlaps another";
    m.primary = monitors.empty();
    monitors.push_back(m);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // On this and the other errors `monitors` keeps what was parsed so far, so the returned text
  // decides, not the list.
  if (monitors.size() > 16) return "at most 16 monitors";
  return {};
}

MonitorRect BoundingBox(const std::vector<MonitorRect>& monitors) {
  if (monitors.empty()) return {};
  int left = monitors[0].x, top = monitors[0].y, right = left, bottom = top;
  for (const MonitorRect& m : monitors) {
    left = std::min(left, m.x);
    top = std::min(top, m.y);
    right = std::max(right, m.x + m.width);
    bottom = std::max(bottom, m.y + m.height);
  }
  return MonitorRect{left, top, right - left, bottom - top, false};
}

size_t PrimaryMonitor(const std::vector<MonitorRect>& monitors) {
  for (size_t i = 0; i < monitors.size(); ++i)
    if (monitors[i].primary) return i;
  return 0;
}

int ScaleFromDesktop(const char* gdkScale, const char* qtScaleFactor, std::optional<double> xftDpi) {
  if (int s = WholeScale(gdkScale)) return s;
  if (int s = WholeScale(qtScaleFactor)) return s;
  // 144 gives 1 and 192 gives 2; a value outside the range, or NaN, falls through to 1.
  if (xftDpi && *xftDpi >= 96 && *xftDpi <= 96 * 64) return int(std::floor(*xftDpi / 96));
  return 1;
}

// A scale of 0 or less counts as 1, which also keeps the division defined.
int LogicalLength(int physical, int scale) { return std::max(1, physical / std::max(1, scale)); }

int ScreenLength(int length, bool logicalSize, int scale) { return logicalSize ? length * scale : length; }
