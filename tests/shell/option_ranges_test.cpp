// Every option with a range takes both of its ends and refuses the values
// just outside them, each with its own message.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "shell/command_line.h"

namespace {

struct RangeCase {
  const char* option;   // up to and including '='
  const char* low;      // the smallest value taken
  const char* high;     // the largest
  const char* below;    // refused: one under the smallest
  const char* above;    // refused: one over the largest
  std::function<int64_t(const Options&)> read;
  int64_t lowValue, highValue;
};

TEST(OptionRanges, EachEndIsTakenAndTheValuesPastItRefused) {
  const RangeCase cases[] = {
      // The help: "the colour depth the saver sees"; the error "1 to 32".
      {"--depth=", "1", "32", "0", "33", [](const Options& o) { return o.depth; }, 1, 32},
      {"--pattern=", "1", "255", "0", "256", [](const Options& o) { return o.pattern; }, 1, 255},
      {"--scale=", "1", "64", "0", "65", [](const Options& o) { return o.scale; }, 1, 64},
      {"--monitor=", "0", "15", "-1", "16", [](const Options& o) { return o.monitor; }, 0, 15},
      {"--size=", "1x1", "16384x16384", "0x1", "16385x1", [](const Options& o) { return o.width; }, 1, 16384},
      {"--size=", "1x1", "16384x16384", "1x0", "1x16385", [](const Options& o) { return o.height; }, 1, 16384},
      {"--fps=", "15", "60", "14", "61", [](const Options& o) { return o.fps; }, 15, 60},
      // Headless options: the run's clock and length.
      {"--frame-step=", "0", "360000", "-1", "360001",
       [](const Options& o) { return o.backend.frameStep; }, 0, 360000},
      {"--frames=", "0", "1099511627776", "-1", "1099511627777",
       [](const Options& o) { return o.backend.frames.value_or(-1); }, 0, int64_t(1) << 40},
      {"--duration=", "0", "1000000000", "-0.001", "1000000000.5",
       [](const Options& o) { return int64_t(o.backend.duration.value_or(-1)); }, 0, 1000000000},
      // A window id: decimal and hex, 1 up to the largest X id.
      {"--window-id=", "1", "4294967295", "0", "4294967296",
       [](const Options& o) { return o.backend.hostWindow; }, 1, 4294967295},
      {"--window-id=", "0x1", "0xFFFFFFFF", "0x0", "0x100000000",
       [](const Options& o) { return o.backend.hostWindow; }, 1, 4294967295},
  };
  for (const RangeCase& c : cases) {
    const bool headless = std::string(c.option).rfind("--fr", 0) == 0 || std::string(c.option) == "--duration=";
    auto parse = [&](const char* value, Options& o) {
      std::vector<std::string> args{std::string(c.option) + value};
      if (headless) args.push_back("--backend=headless");
      return ParseOptions(args, o);
    };
    for (const auto& [value, expected] : {std::pair{c.low, c.lowValue}, std::pair{c.high, c.highValue}}) {
      Options o;
      EXPECT_EQ(parse(value, o), "") << c.option << value;
      EXPECT_EQ(c.read(o), expected) << c.option << value;
    }
    for (const char* value : {c.below, c.above}) {
      Options o;
      const std::string error = parse(value, o);
      EXPECT_EQ(error.rfind(std::string("option ") + c.option + value + ": ", 0), 0u)
          << c.option << value << " gives \"" << error << "\"";
    }
  }
}

TEST(OptionRanges, MonitorsAtTheEdgesOfTheirRanges) {
  const struct {
    const char* layout;
    bool taken;
  } cases[] = {
      {"1x1+0+0", true},
      {"16384x16384+0+0", true},
      {"16385x1+0+0", false},
      {"1x16385+0+0", false},
      {"0x1+0+0", false},
      // The last pixel of a monitor may be the X screen's last, 32766.
      {"100x100+32667+32667", true},
      {"100x100+32668+0", false},
      {"100x100+0+32668", false},
      {"100x100+-1+0", false},
      // Sixteen monitors, and no more.
      {"1x1+0+0,1x1+1+0,1x1+2+0,1x1+3+0,1x1+4+0,1x1+5+0,1x1+6+0,1x1+7+0,"
       "1x1+8+0,1x1+9+0,1x1+10+0,1x1+11+0,1x1+12+0,1x1+13+0,1x1+14+0,1x1+15+0",
       true},
      {"1x1+0+0,1x1+1+0,1x1+2+0,1x1+3+0,1x1+4+0,1x1+5+0,1x1+6+0,1x1+7+0,"
       "1x1+8+0,1x1+9+0,1x1+10+0,1x1+11+0,1x1+12+0,1x1+13+0,1x1+14+0,1x1+15+0,1x1+16+0",
       false},
      // Side by side is not overlapping.
      {"10x10+0+0,10x10+10+0", true},
      {"10x10+0+0,10x10+9+0", false},
  };
  for (const auto& c : cases) {
    Options o;
    const std::string error = ParseOptions({"--backend=headless", std::string("--monitors=") + c.layout}, o);
    EXPECT_EQ(error.empty(), c.taken) << c.layout << ": \"" << error << "\"";
  }
}

TEST(OptionRanges, StartAtTheEdgesOfItsCalendarAndClock) {
  const struct {
    const char* start;
    bool taken;
  } cases[] = {
      {"1980-01-01T00:00:00.00", true},  {"1979-12-31T23:59:59.99", false},
      {"2099-12-31T23:59:59.99", true},  {"2100-01-01T00:00:00.00", false},
      {"2024-02-29T12:00:00.00", true},  {"2023-02-29T12:00:00.00", false},
      {"2000-02-29T12:00:00.00", true},  {"2026-04-30T00:00:00.00", true},
      {"2026-04-31T00:00:00.00", false}, {"2026-12-31T00:00:00.00", true},
      {"2026-12-32T00:00:00.00", false}, {"2026-00-10T00:00:00.00", false},
      {"2026-01-00T00:00:00.00", false}, {"2026-01-01T24:00:00.00", false},
      {"2026-01-01T00:60:00.00", false}, {"2026-01-01T00:00:60.00", false},
  };
  for (const auto& c : cases) {
    Options o;
    const std::string error = ParseOptions({"--backend=headless", std::string("--start=") + c.start}, o);
    EXPECT_EQ(error.empty(), c.taken) << c.start << ": \"" << error << "\"";
    if (c.taken && error.empty()) {
      // What was read is what was written, to the hundredth.
      char text[64];
      std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%02u", o.backend.startDate.year,
                    o.backend.startDate.month, o.backend.startDate.day, o.backend.startTime.hour,
                    o.backend.startTime.minute, o.backend.startTime.second, o.backend.startTime.hundredths);
      EXPECT_STREQ(text, c.start);
    }
  }
}

}  // namespace
