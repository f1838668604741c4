// The panel's time as a whole run draws it, at noon and at midnight: the two
// read "12:00pm" and "12:00am", never the same.
#include <gtest/gtest.h>

#include "support/program.h"
#include "support/reference_picture.h"

namespace {

// The panel's time position from a state dump, "panel": {"time": [X, Y], ...}.
bool PanelTime(const std::string& json, int& x, int& y) {
  const std::string key = "\"panel\": {\"time\": [";
  const size_t at = json.find(key);
  return at != std::string::npos && std::sscanf(json.c_str() + at + key.size(), "%d, %d", &x, &y) == 2;
}

TEST(PanelRun, NoonReadsPmAndMidnightAm) {
  struct Case {
    const char* start;
    const char* reference;  // the time "12:00" with its suffix, as a person read it
  } cases[] = {
      {"2026-12-22T12:00:30.00", "tests/clock/noon-panel.png"},      // 12:00pm
      {"2026-12-22T00:00:30.00", "tests/clock/midnight-panel.png"},  // 12:00am
  };
  std::vector<Picture> drawn;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    TempDir dir;
    ProgramRun run = RunTempora(dir, {"--backend=headless", std::string("--start=") + c.start, "--frames=2",
                                      "--png=" + dir / "end.png", "--dump-state=" + dir / "end.json", "/s"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    int x = 0, y = 0;
    ASSERT_TRUE(PanelTime(ReadFile(dir / "end.json"), x, y));
    Picture screen;
    ASSERT_TRUE(LoadPicture(dir / "end.png", screen));
    // The large digits and the suffix beside them fit 200 x 60 from the time's corner.
    const Picture time = Crop(screen, x, y, 200, 60);
    ASSERT_EQ(time.width, 200) << "the time at (" << x << ", " << y << ") is off the screen";
    EXPECT_TRUE(MatchesReference(c.reference, time));
    drawn.push_back(time);
  }
  EXPECT_FALSE(SamePicture(drawn[0], drawn[1])) << "noon and midnight are drawn alike";
}

}  // namespace
