// The scripted input's numbers at both ends of their ranges: taken at the
// ends, refused one past them, with the fault naming the range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/input_script.h"

namespace {

TEST(InputScriptRanges, EachEndIsTakenAndTheValuesPastItRefused) {
  const struct {
    const char* line;
    int x, y;           // the event's numbers when taken
    const char* fault;  // when refused
  } cases[] = {
      {"0 move -32768 -32768", -32768, -32768, nullptr},
      {"0 move 32767 32767", 32767, 32767, nullptr},
      {"0 move -32769 0", 0, 0, "move needs a position X Y (whole numbers from -32768 to 32767), not \"-32769 0\""},
      {"0 move 0 32768", 0, 0, "move needs a position X Y (whole numbers from -32768 to 32767), not \"0 32768\""},
      {"0 click -32768 32767", -32768, 32767, nullptr},
      {"0 click 32768 0", 0, 0, "click needs a position X Y (whole numbers from -32768 to 32767), not \"32768 0\""},
      {"0 resize 1 1", 1, 1, nullptr},
      {"0 resize 16384 16384", 16384, 16384, nullptr},
      {"0 resize 0 1", 0, 0, "resize needs a size W H (whole numbers from 1 to 16384), not \"0 1\""},
      {"0 resize 1 0", 0, 0, "resize needs a size W H (whole numbers from 1 to 16384), not \"1 0\""},
      {"0 resize 16385 1", 0, 0, "resize needs a size W H (whole numbers from 1 to 16384), not \"16385 1\""},
      {"0 resize 1 16385", 0, 0, "resize needs a size W H (whole numbers from 1 to 16384), not \"1 16385\""},
      // The frame: from 0 up, as far as a run can last.
      {"9223372036854775807 close", 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    std::vector<ScriptedEvent> events;
    const std::string fault = ParseInputScript(std::string(c.line) + "\n", events);
    if (c.fault) {
      EXPECT_EQ(fault, std::string("line 1: ") + c.fault) << c.line;
      continue;
    }
    ASSERT_EQ(fault, "") << c.line;
    ASSERT_FALSE(events.empty()) << c.line;
    // A click is a move first, then the button.
    EXPECT_EQ(events.front().event.x, c.x) << c.line;
    EXPECT_EQ(events.front().event.y, c.y) << c.line;
  }
}

}  // namespace
