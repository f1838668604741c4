// Several monitors and pixel scales as whole headless runs: each monitor a
// saver of its own size, the whole screen in one picture, runs that repeat;
// a scaled run is the small run magnified.
#include <gtest/gtest.h>

#include "platform/backend/headless/png.h"
#include "support/program.h"

namespace {

struct Result {
  int exitCode = -1;
  std::string output, dump;
  RgbPicture picture;
};

// 40 s of scripted time: 400 frames of a tenth of a second.
Result RunHeadless(const TempDir& dir, const std::string& name, std::vector<std::string> args,
                   const std::string& start = "2026-12-22T09:58:30.00") {
  args.insert(args.begin(), {"--backend=headless", "--start=" + start, "--frame-step=10", "--frames=400",
                             "--png=" + dir / (name + ".png"), "--dump-state=" + dir / (name + ".json")});
  ProgramRun run = RunTempora(dir, args);
  Result r{run.exitCode, run.output, ReadFile(dir / (name + ".json")), {}};
  ReadPng(dir / (name + ".png"), r.picture.width, r.picture.height, r.picture.pixels);
  return r;
}

// The part of a picture at (x, y) of the given size.
RgbPicture Part(const RgbPicture& p, int x, int y, int width, int height) {
  RgbPicture out{width, height, {}};
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) out.pixels.push_back(p.pixels[size_t(y + row) * p.width + x + col]);
  return out;
}

// A monitor's entry of the dump made back into the dump a run of its own writes:
// its "monitor" line gone, four spaces less indentation.
std::string EntryAsDump(const std::string& dump, int index) {
  size_t at = 0;
  for (int i = 0; i <= index; ++i) {
    at = dump.find("\n    {\n      \"monitor\"", at + 1);
    if (at == std::string::npos) return "";
  }
  const size_t body = dump.find('\n', dump.find("\"monitor\"", at)) + 1;
  const size_t end = dump.find("\n    }", body);
  std::string out = "{\n";
  size_t line = body;
  while (line < end + 1) {
    const size_t next = dump.find('\n', line);
    out += dump.substr(line + 4, std::min(next, end) - line - 4) + "\n";
    line = next + 1;
    if (next >= end) break;
  }
  return out + "}\n";
}

}  // namespace

TEST(MonitorsRun, EachMonitorRunsTheSaverItsSizeWouldAndRunsRepeat) {
  TempDir dir;
  const std::string layout = "--monitors=1280x720+0+0,1024x768+1280+0";
  Result a = RunHeadless(dir, "a", {layout, "/s"});
  Result b = RunHeadless(dir, "b", {layout, "/s"});
  ASSERT_EQ(a.exitCode, 0) << a.output;
  EXPECT_EQ(a.dump, b.dump);
  EXPECT_EQ(a.picture.pixels, b.picture.pixels);
  // The whole screen: 1280 + 1024 wide, as tall as the taller.
  ASSERT_EQ(a.picture.width, 2304);
  ASSERT_EQ(a.picture.height, 768);
  EXPECT_NE(a.dump.find("\"screen\": {\"width\": 2304, \"height\": 768},\n  \"monitors\": [\n"), std::string::npos)
      << a.dump;

  // The primary is the run of 1280 x 720 from the start; the other a run of
  // 1024 x 768 one hundredth later, picture and dump alike.
  Result first = RunHeadless(dir, "first", {"--size=1280x720", "/s"});
  Result second = RunHeadless(dir, "second", {"--size=1024x768", "/s"}, "2026-12-22T09:58:30.01");
  EXPECT_EQ(EntryAsDump(a.dump, 0), first.dump);
  EXPECT_EQ(EntryAsDump(a.dump, 1), second.dump);
  EXPECT_EQ(Part(a.picture, 0, 0, 1280, 720).pixels, first.picture.pixels);
  EXPECT_EQ(Part(a.picture, 1280, 0, 1024, 768).pixels, second.picture.pixels);
  // Below the shorter monitor nothing is shown.
  EXPECT_EQ(Part(a.picture, 0, 720, 1280, 48).pixels, std::vector<RGBColour>(1280 * 48));
  EXPECT_NE(a.dump.find("\"monitor\": {\"x\": 1280, \"y\": 0, \"width\": 1024, \"height\": 768, \"primary\": false}"),
            std::string::npos);
  // Each shows a clock of its own: the seeds differ, so the clocks do.
  EXPECT_NE(first.dump.find("\"clocks\": [\n"), std::string::npos);
  EXPECT_NE(EntryAsDump(a.dump, 0).substr(0, 400), EntryAsDump(a.dump, 1).substr(0, 400));
}

// Every monitor but the first runs at once, each with an instance lock of its
// own: none of them finds another's and ends before its first frame.
TEST(MonitorsRun, EveryOtherMonitorOfThreeRunsItsOwnSaver) {
  TempDir dir;
  Result three = RunHeadless(dir, "three", {"--monitors=320x240+0+0,320x240+320+0,320x240+640+0", "/s"});
  ASSERT_EQ(three.exitCode, 0) << three.output;
  ASSERT_EQ(three.picture.width, 960);
  // Monitor i starts i hundredths after the primary.
  const char* starts[] = {"2026-12-22T09:58:30.00", "2026-12-22T09:58:30.01", "2026-12-22T09:58:30.02"};
  for (int i = 0; i < 3; ++i) {
    Result alone = RunHeadless(dir, "alone" + std::to_string(i), {"--size=320x240", "/s"}, starts[i]);
    EXPECT_EQ(EntryAsDump(three.dump, i), alone.dump) << "monitor " << i;
    EXPECT_EQ(Part(three.picture, 320 * i, 0, 320, 240).pixels, alone.picture.pixels) << "monitor " << i;
  }
}

TEST(MonitorsRun, OneMonitorIsTodaysRunAndInputEndsEveryMonitor) {
  TempDir dir;
  Result one = RunHeadless(dir, "one", {"--monitors=800x600+0+0", "/s"});
  Result plain = RunHeadless(dir, "plain", {"--size=800x600", "/s"});
  EXPECT_EQ(one.dump, plain.dump);
  EXPECT_EQ(one.picture.pixels, plain.picture.pixels);

  // A key at frame 30 ends the primary; the others end with it, 31 frames run.
  WriteFile(dir / "key.txt", "30 key A\n");
  Result keyed = RunHeadless(dir, "keyed", {"--monitors=640x480+0+0,640x480+0+480", "--input=" + dir / "key.txt", "/s"});
  EXPECT_EQ(keyed.exitCode, 0) << keyed.output;
  EXPECT_NE(EntryAsDump(keyed.dump, 0).find("\"frames\": 31,"), std::string::npos) << keyed.dump;
  EXPECT_NE(EntryAsDump(keyed.dump, 1).find("\"frames\": 31,"), std::string::npos) << keyed.dump;
  EXPECT_NE(EntryAsDump(keyed.dump, 0).find("\"ended\": \"closed\""), std::string::npos);
  EXPECT_NE(EntryAsDump(keyed.dump, 1).find("\"ended\": \"frames\""), std::string::npos);
  EXPECT_EQ(keyed.picture.width, 640);
  EXPECT_EQ(keyed.picture.height, 960);
}

TEST(MonitorsRun, AScaledRunIsTheSmallRunMagnified) {
  TempDir dir;
  Result big = RunHeadless(dir, "big", {"--size=1280x960", "--scale=2", "/s"});
  Result small = RunHeadless(dir, "small", {"--size=640x480", "/s"});
  ASSERT_EQ(big.exitCode, 0) << big.output;
  // The state is the logical screen's: the same run.
  EXPECT_EQ(big.dump, small.dump);
  ASSERT_EQ(big.picture.width, 1280);
  ASSERT_EQ(big.picture.height, 960);
  ASSERT_EQ(small.picture.pixels.size(), 640u * 480u);
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 1280; ++x)
      ASSERT_EQ(big.picture.pixels[size_t(y) * 1280 + x], small.picture.pixels[size_t(y / 2) * 640 + x / 2])
          << "pixel (" << x << ", " << y << ")";
  // Scripted pointer positions are screen pixels; the pointer starts at (0, 0).
  // To (1, 1) is display pixel (0, 0): no move. To (2, 0) is (1, 0): a move.
  WriteFile(dir / "one.txt", "20 move 1 1\n");
  WriteFile(dir / "two.txt", "20 move 2 0\n");
  Result still = RunHeadless(dir, "still", {"--size=1280x960", "--scale=2", "--input=" + dir / "one.txt", "/s"});
  Result moved = RunHeadless(dir, "moved", {"--size=1280x960", "--scale=2", "--input=" + dir / "two.txt", "/s"});
  EXPECT_NE(still.dump.find("\"ended\": \"frames\""), std::string::npos) << still.dump;
  EXPECT_NE(moved.dump.find("\"frames\": 21,"), std::string::npos) << moved.dump;
}
