// The saver under a second compositor with the layer shell: headless phoc,
// wlroots-based like sway but with a shell of its own, two outputs, the second
// at scale 2, run as a throwaway user. Its desktop is black, so what shows a
// window beneath is the window's own colour.
#include <gtest/gtest.h>

#ifdef TEMPORA_WAYLAND
#include "hosts/compositor_session.h"

namespace {

class Phoc : public CompositorSession {
 protected:
  void SetUp() override {
    SKIP_OR_FAIL(HostTestObstacle({"phoc", "grim", "wtype"}, true));
    ASSERT_TRUE(user_.Made());
    ASSERT_TRUE(MakeRuntime());
    user_.WriteHomeFile("phoc.ini",
                        "[core]\nxwayland=false\n\n"
                        "[output:HEADLESS-1]\nmode=640x480\nx=0\ny=0\n\n"
                        "[output:HEADLESS-2]\nmode=1280x960\nx=640\ny=0\nscale=2\n");
    // Its settings from the schemas' defaults, whatever the machine's dconf holds.
    ASSERT_TRUE(StartCompositor({"phoc", "-C", user_.Home() + "/phoc.ini"},
                                {"WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1",
                                 "WLR_HEADLESS_OUTPUTS=2", "GSETTINGS_BACKEND=memory"},
                                "wayland-0"))
        << ReadFile(CompositorLog());
    outputs_ = {"HEADLESS-1", "HEADLESS-2"};
    // phoc makes its seat with the first input device, and wtype needs a seat:
    // the pointer comes first, at the first output's top left corner.
    client_->MovePointer(-5000, -5000);
    ASSERT_TRUE(WaitUntil(20, [&] {
      return Screenshot("HEADLESS-1").width == 640 && Screenshot("HEADLESS-2").width == 1280;
    })) << ReadFile(CompositorLog());
  }
};

TEST_F(Phoc, TwoClocksHideTheWindowBeneathAndAKeyEndsThem) {
  ASSERT_TRUE(client_->ShowWindow(WindowPixel));
  ASSERT_TRUE(WaitUntil(20, [&] { return Pixels(WindowColour) > 0; }));
  WriteSettings("");
  // No --backend: with the layer shell offered the overlay is the default.
  const pid_t saver = StartSaver({"/s"});
  ASSERT_TRUE(WaitUntil(20, [&] { return AllDrawn(); })) << ReadFile(SaverLog());
  const Shot first = Screenshot("HEADLESS-1"), second = Screenshot("HEADLESS-2");
  ExpectAClockAlone(first, 640, 480);
  // The second output's clock is a saver of 640 x 480, each pixel a 2 x 2 block.
  ExpectAClockAlone(second, 1280, 960);
  EXPECT_EQ(PixelsUnlikeTheirBlock(second), 0);
  EXPECT_EQ(Copies(), 1);
  ASSERT_EQ(Run({"wtype", "-s", "300", "a"}), 0);
  EXPECT_EQ(Ended(saver, 20), 0) << ReadFile(SaverLog());
  EXPECT_TRUE(WaitUntil(20, [&] { return Copies() == 0; }));
  ExpectACleanLog();
  // The window was there all along, beneath.
  EXPECT_GT(Pixels(WindowColour), 0);
}

// Where the pointer goes from the first output's top left corner: within the
// saver's surface on that output, or onto the second output's (logical
// 640 + 640 wide, 480 high).
struct PointerMove {
  const char* name;
  double dx, dy;
};
void PrintTo(const PointerMove& m, std::ostream* os) { *os << m.name; }

class PhocPointer : public Phoc, public ::testing::WithParamInterface<PointerMove> {};

TEST_P(PhocPointer, TheEntryStaysAMoveEnds) {
  WriteSettings("");
  const pid_t saver = StartSaver({"--backend=wayland", "/s"});
  ASSERT_TRUE(WaitUntil(20, [&] { return Drawn(); })) << ReadFile(SaverLog());
  ASSERT_EQ(Ended(saver, 0), -1) << "ended on the pointer's entry: " << ReadFile(SaverLog());
  client_->MovePointer(GetParam().dx, GetParam().dy);
  EXPECT_EQ(Ended(saver, 20), 0) << ReadFile(SaverLog());
  ExpectACleanLog();
}

INSTANTIATE_TEST_SUITE_P(Moves, PhocPointer,
                         ::testing::Values(PointerMove{"WithinTheFirstOutput", 100, 100},
                                           PointerMove{"OntoTheSecondOutput", 900, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Phoc, AProtectedSaverAsksAndOnlyTheRightPasswordEndsIt) { ExpectOnlyTheRightPasswordEnds(false); }

// White pixels in a shot's first and last columns: none while a dialog lies
// wholly within the output.
int WhiteAtTheSides(const Shot& shot) {
  int n = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x : {0, shot.width - 1}) n += shot.pixels[size_t(y) * shot.width + x] == White;
  return n;
}

TEST_F(Phoc, TheConfigurationDialogFitsItsScaledOutputAndTakesItsKeys) {
  WriteSettings("");
  const pid_t dialog = StartSaver({"/c"});
  // The dialog's face is white, some 400 x 200 pixels, on the output phoc
  // announces first: the one at scale 2, where it takes four times as many.
  ASSERT_TRUE(WaitUntil(20, [&] { return Screenshot("HEADLESS-2").Count(White) > 4 * 20000; }))
      << ReadFile(SaverLog());
  const Shot shot = Screenshot("HEADLESS-2");
  EXPECT_EQ(WhiteAtTheSides(shot), 0);
  EXPECT_EQ(PixelsUnlikeTheirBlock(shot), 0);
  // Escape is Cancel.
  ASSERT_EQ(Run({"wtype", "-s", "300", "-k", "Escape"}), 0);
  EXPECT_EQ(Ended(dialog, 20), 0) << ReadFile(SaverLog());
  ExpectACleanLog();
}

}  // namespace

#else
TEST(Phoc, NeedsTheWaylandBackend) { GTEST_SKIP() << "this build has no Wayland backend"; }
#endif
