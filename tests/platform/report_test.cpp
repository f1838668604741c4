// The platform layer's reports: one line each on stderr, in one form.
#include <gtest/gtest.h>

#include <string>

#include "platform/report.h"

namespace {

// Takes a plain function pointer, so only lambdas that capture nothing can be passed.
std::string Captured(void (*report)()) {
  ::testing::internal::CaptureStderr();
  report();
  return ::testing::internal::GetCapturedStderr();
}

TEST(Report, AFailureNamesTheCallAndTheCause) {
  EXPECT_EQ(Captured([] {
              ReportFailure("WritePng", "cannot write %s: %s", "/x/a.png", "No such file");
            }),
            "tempora: WritePng: cannot write /x/a.png: No such file\n");
  // Without a call name, its part and the colon after it are left out; %03d pads 4 to 004.
  EXPECT_EQ(Captured([] { ReportFailure(nullptr, "Runtime error %03d", 4); }),
            "tempora: Runtime error 004\n");
  // A cause longer than any fixed buffer comes out whole.
  const std::string path(600, 'p');
  ::testing::internal::CaptureStderr();
  // The lambda would have to capture path, which Captured cannot accept, so stderr is captured by
  // hand here.
  ReportFailure("ReadPng", "cannot read %s", path.c_str());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tempora: ReadPng: cannot read " + path + "\n");
}

// The first argument is the same in all three calls, so it is the text that tells the kinds apart:
// the repeat prints nothing, the new text prints its own line.
TEST(Report, AnUnsupportedRequestIsToldOncePerKind) {
  EXPECT_EQ(Captured([] {
              ReportUnsupported("ReportTest", "the first kind");
              ReportUnsupported("ReportTest", "the first kind");
              ReportUnsupported("ReportTest", "a second kind");
            }),
            "tempora: ReportTest: the first kind (not supported)\n"
            "tempora: ReportTest: a second kind (not supported)\n");
}

TEST(Report, AMessageBoxWithNowhereToGoIsItsCaptionAndText) {
  // Unlike the other reports, this one has no program name in front.
  EXPECT_EQ(Captured([] { ReportMessage("Error", "Invalid password."); }),
            "Error: Invalid password.\n");
}

}  // namespace
