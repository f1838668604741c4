// The windowed saver coming up under a resting pointer on a private X server,
// without a window manager and under openbox (which places the window where
// it likes, so the pointer lands elsewhere in it than asked): the window's
// appearing is no move, and a move afterwards ends the run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "support/program.h"
#include "support/x11_client.h"
#include "support/xvfb.h"

namespace {

constexpr const char* AppTitle = "Tempora, the Screen Saver";

class WindowedUnderThePointer : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override {
    client_.reset();
    if (wm_ > 0) StopProcess(wm_);
  }
  // How many pixels of the window's area differ between two screenshots.
  static int Differing(const std::vector<RGBColour>& a, const std::vector<RGBColour>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
  }
  XvfbServer xvfb_;
  TempDir dir_;
  std::unique_ptr<X11Client> client_;
  pid_t wm_ = -1;
};

TEST_P(WindowedUnderThePointer, StaysUntilThePointerMoves) {
  const bool windowManager = GetParam();
  std::string why = xvfb_.StartWithTools(1280, 1024);
  if (why.empty() && windowManager) why = MissingProgram({"openbox"});
  SKIP_OR_FAIL(why);
  client_ = std::make_unique<X11Client>(xvfb_.Display());
  ASSERT_TRUE(client_->Connected());
  if (windowManager) {
    wm_ = xvfb_.StartClient({"openbox", "--sm-disable"}, dir_ / "openbox.txt");
    ASSERT_TRUE(WaitUntil([&] { return client_->WindowManagerRuns(); }, 20)) << ReadFile(dir_ / "openbox.txt");
  }
  // Where the window, centred, comes up.
  ASSERT_TRUE(xvfb_.Run("xdotool mousemove 640 512"));
  Program saver({"--windowed", "--size=1024x768", "/s"},
                {"DISPLAY=" + xvfb_.Display(), "XDG_RUNTIME_DIR=" + dir_.path(),
                 "XDG_CONFIG_HOME=" + dir_.path()},
                dir_ / "output.txt");
  XWindow window = 0;
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        window = client_->FindByName(AppTitle);
        return window && client_->Viewable(window) && client_->Place(window, x, y, w, h) && w == 1024;
      },
      20))
      << ReadFile(dir_ / "output.txt");
  ASSERT_TRUE(x <= 640 && 640 < x + w && y <= 512 && 512 < y + h)
      << "the window at " << x << "," << y << " is not under the pointer";
  // Two pictures of the clock that differ (its second hand moved): the saver
  // ran on after the window came under the pointer and read what that sent.
  int sw = 0, sh = 0;
  std::vector<RGBColour> first, later;
  auto clockShown = [&](std::vector<RGBColour>& pixels) {
    if (!xvfb_.Screenshot(dir_ / "screen.png", sw, sh, pixels)) return false;
    int ring = 0;
    for (const RGBColour& p : pixels) ring += p == RGBColour{239, 207, 63} || p == RGBColour{191, 159, 63};
    return ring > 1000;
  };
  ASSERT_TRUE(WaitUntil([&] { return !saver.Running() || clockShown(first); }, 20));
  ASSERT_TRUE(WaitUntil([&] { return !saver.Running() || (clockShown(later) && Differing(first, later) > 0); }, 20));
  ASSERT_TRUE(saver.Running()) << "ended as its window appeared under the pointer\n"
                               << ReadFile(dir_ / "output.txt");
  // One pixel is a move.
  ASSERT_TRUE(xvfb_.Run("xdotool mousemove 641 512"));
  EXPECT_EQ(saver.Wait(10), 0) << ReadFile(dir_ / "output.txt");
}

INSTANTIATE_TEST_SUITE_P(WindowManager, WindowedUnderThePointer, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Openbox") : std::string("None");
                         });

}  // namespace
