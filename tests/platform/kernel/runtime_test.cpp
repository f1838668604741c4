/*
 * Checks number rounding, the text of runtime errors and how the process ends. Rounding and text
 * are compared as plain return values. The remaining tests end the process, so EXPECT_EXIT runs
 * them in a child and compares its exit code and stderr; hooks set there never reach another test.
 */
#include "platform/kernel/runtime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <vector>

#include "platform/kernel/runtime_hooks.h"

namespace {

TEST(Runtime, RoundsHalvesToEvenAndTruncatesTowardsZero) {
  // Ties go to the even neighbour: 1.5 and 2.5 both round to 2.
  struct Case {
    double v;
    int32_t round, trunc;
  } cases[] = {{0.5, 0, 0},   {1.5, 2, 1},   {2.5, 2, 2},     {-0.5, 0, 0},
               {-1.5, -2, -1}, {-2.5, -2, -2}, {2.4999, 2, 2}, {-2.7, -3, -2}};
  for (const Case& c : cases) {
    EXPECT_EQ(Round(c.v), c.round) << c.v;
    EXPECT_EQ(Trunc(c.v), c.trunc) << c.v;
  }
}

TEST(Runtime, ErrorTextNamesNumberAndPlace) {
  // The high 16 bits stand before the colon, the low 16 after it.
  EXPECT_EQ(RunErrorText(203, 0x0001'2345), "Runtime error 203 at 0001:2345.");
  EXPECT_EQ(RunErrorText(4, 0xABCD'EF01), "Runtime error 004 at ABCD:EF01.");
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(RuntimeDeathTest, OutOfMemoryEndsWithError203) {
  EXPECT_EXIT(
      {
        SetFatalMessageHook([](const std::string& text, const std::string&) {
          // The prefix proves that the text came through this hook.
          std::fprintf(stderr, "box: %s\n", text.c_str());
        });
        InstallOutOfMemoryHandler();
        std::vector<std::vector<char>> hog;
        for (;;) hog.emplace_back(size_t(1) << 46);
      },
      testing::ExitedWithCode(203), "box: Runtime error 203 at [0-9A-F]{4}:[0-9A-F]{4}\\.");
}
#endif

TEST(RuntimeDeathTest, HaltRunsTheExitHookOnce) {
  EXPECT_EXIT(
      {
        SetExitHook([](int code) {
          std::fprintf(stderr, "hook %d\n", code);
          return code;
        });
        Halt(7);
      },
      testing::ExitedWithCode(7), "hook 7");
}

TEST(RuntimeDeathTest, TheExitHookMayChangeTheCode) {
  // As a headless run does when its picture cannot be written.
  EXPECT_EXIT(
      {
        SetExitHook([](int code) { return code == 0 ? 1 : code; });
        Halt(0);
      },
      testing::ExitedWithCode(1), "");
}

}  // namespace
