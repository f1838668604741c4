// Every pattern after a simulated minute, drawn by the program's own headless
// run, against a reference picture a person has looked at (tests/golden/): at
// 640 x 480 with 24-bit colour and at 1024 x 768 with 256 colours, from two
// start times. The run is the one a user repeats with the command in the
// failure message. TEMPORA_UPDATE_GOLDEN=1 (tools/update-golden.sh) rewrites
// the references.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "support/pattern_names.h"
#include "support/program.h"
#include "support/reference_picture.h"

namespace {

struct Screen {
  const char* size;
  int depth;
  const char* start;  // the minute is wholly inside one pattern's turn
};
const Screen Screens[] = {{"640x480", 24, "2026-12-22T12:00:30.00"}, {"1024x768", 8, "2026-06-30T17:45:10.00"}};

struct Case {
  int pattern;  // 1..22
  Screen screen;
};

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Screen& s : Screens)
    for (const PatternName& p : PatternNames) cases.push_back({p.number, s});
  return cases;
}

// The name the pattern shows: number 2 is SILK's other variant, SATIN, except
// with 256 colours, where it is SILK again.
std::string ShownName(const Case& c) {
  return c.pattern == 2 && c.screen.depth == 8 ? "SILK" : PatternNameOf(c.pattern);
}

std::string CaseName(const Case& c) {
  char name[64];
  std::snprintf(name, sizeof name, "%02d-%s-%sx%d", c.pattern, ShownName(c).c_str(), c.screen.size,
                c.screen.depth);
  return name;
}

void PrintTo(const Case& c, std::ostream* os) { *os << CaseName(c); }

class GoldenPatterns : public ::testing::TestWithParam<Case> {};

TEST_P(GoldenPatterns, AMinuteMatchesTheReference) {
  const Case& c = GetParam();
  TempDir dir;
  const std::vector<std::string> args = {"--backend=headless",
                                         "--size=" + std::string(c.screen.size),
                                         "--depth=" + std::to_string(c.screen.depth),
                                         "--pattern=" + std::to_string(c.pattern),
                                         std::string("--start=") + c.screen.start,
                                         "--duration=60",
                                         "--png=" + dir / "screen.png",
                                         "--dump-state=" + dir / "state.json"};
  std::string command = "tempora";
  for (const std::string& a : args) command += " " + a;
  SCOPED_TRACE(command);
  const ProgramRun run = RunTempora(dir, args);
  ASSERT_EQ(run.exitCode, 0) << run.output;

  // The forced pattern drew the whole minute: the one clock of the run is it.
  const std::string state = ReadFile(dir / "state.json");
  const std::string clock = "{\"number\": " + std::to_string(c.pattern) + ", \"name\": \"" +
                            ShownName(c) + "\"";
  const size_t clocks = state.find("\"clocks\": [");
  ASSERT_NE(clocks, std::string::npos) << state;
  EXPECT_EQ(state.find("{\"number\"", clocks), state.find(clock, clocks)) << state;
  EXPECT_EQ(state.find("{\"number\"", state.find(clock, clocks) + 1), std::string::npos)
      << "more than one clock in the minute: " << state;

  Picture screen;
  ASSERT_TRUE(LoadPicture(dir / "screen.png", screen));
  EXPECT_TRUE(MatchesReference("tests/golden/" + CaseName(c) + ".png", screen));
}

INSTANTIATE_TEST_SUITE_P(EveryPattern, GoldenPatterns, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = CaseName(info.param);
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

}  // namespace
