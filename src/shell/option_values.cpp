/*
 * Reads option values from text and writes a start time back as text. Each parser wants the whole
 * text to fit and returns false otherwise. ParseSize, ParseStart and ParseWindowId set their
 * results only on success, while ParseInt may already have changed its value.
 */
#include "shell/option_values.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

bool ParseInt(const std::string& text, int64_t& value, int64_t low, int64_t high) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  // The test p == end refuses trailing characters: 12a stops at the a. Empty text fails through
  // ec.
  return ec == std::errc() && p == end && value >= low && value <= high;
}

bool ParseSize(const std::string& text, int& w, int& h) {
  const size_t x = text.find_first_of("xX");
  int64_t a, b;
  // Splitting at the first x makes 1x2x3 fail, as 2x3 is no number.
  if (x == std::string::npos || !ParseInt(text.substr(0, x), a, 1, 16384) ||
      !ParseInt(text.substr(x + 1), b, 1, 16384))
    return false;
  w = int(a);
  h = int(b);
  return true;
}

bool IsOutputName(const std::string& text) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (text.empty() || text.size() > 64 || !letter(text[0])) return false;
  return std::all_of(text.begin(), text.end(), [&](char c) {
    return letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
  });
}

namespace {

bool IsLeapYear(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(unsigned y, unsigned m) {
  static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12, which ParseStart checks before calling.
  return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

// The years of the classic system's clock.
constexpr unsigned FirstStartYear = 1980, LastStartYear = 2099;

}  // namespace

bool ParseStart(const std::string& text, DateOfDay& date, TimeOfDay& time) {
  static const char form[] = "dddd-dd-ddTdd:dd:dd.dd";
  // sizeof counts the closing zero, so the text must have 22 characters.
  if (text.size() != sizeof form - 1) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (form[i] == 'd' ? !digit : text[i] != form[i]) return false;
  }
  auto field = [&](size_t at, size_t length) {
    unsigned value = 0;
    for (size_t i = at; i < at + length; ++i) value = value * 10 + unsigned(text[i] - '0');
    return value;
  };
  const unsigned y = field(0, 4), mo = field(5, 2), d = field(8, 2);
  const unsigned h = field(11, 2), mi = field(14, 2), s = field(17, 2), hs = field(20, 2);
  // Hundredths need no check, as two digits cannot exceed 99.
  if (y < FirstStartYear || y > LastStartYear || mo < 1 || mo > 12 || d < 1 ||
      d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59)
    return false;
  date = {uint16_t(y), uint16_t(mo), uint16_t(d), 0};
  time = {uint16_t(h), uint16_t(mi), uint16_t(s), uint16_t(hs)};
  return true;
}

std::string WriteStart(const DateOfDay& d, const TimeOfDay& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%02u", d.year, d.month, d.day, t.hour,
                t.minute, t.second, t.hundredths);
  return text;
}

bool ParseWindowId(const std::string& text, uint32_t& id) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  // from_chars does not accept a 0x prefix, so it is stepped over.
  const char* begin = text.data() + (hex ? 2 : 0);
  const char* end = text.data() + text.size();
  uint64_t value = 0;
  auto [p, ec] = std::from_chars(begin, end, value, hex ? 16 : 10);
  // The 64-bit value lets 0x100000000 be refused here; cut to 32 bits it would become 0.
  if (ec != std::errc() || p != end || begin == end || value == 0 || value > 0xFFFFFFFFu)
    return false;
  id = uint32_t(value);
  return true;
}
