// The presentation rate reaches the screen: the presentations the saver makes
// into its window, counted over a few seconds on a real X server for each
// --fps, in the saver's own window and in a host's, are that many a second,
// give or take what a busy machine drops.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <memory>

#include "support/program.h"
#include "support/x11_client.h"
#include "support/x11_presentations.h"
#include "support/xvfb.h"

namespace {

constexpr const char* AppTitle = "Tempora, the Screen Saver";
constexpr double Seconds = 2;

// Presentations made into `window` over Seconds, from the first one on.
int CountIn(const std::string& display, XWindow window) {
  PresentationCounter counter(display, window);
  EXPECT_TRUE(counter.Ready());
  return counter.Ready() ? counter.Count(Seconds) : -1;
}

// Never more than asked; on a busy machine, or a frame whose tip did not move, a few fewer.
void ExpectTheRate(int counted, int fps) {
  EXPECT_LE(counted, fps * Seconds * 1.1 + 2);
  EXPECT_GE(counted, fps * Seconds * 0.7);
}

class PresentationRate : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tall, for a long second hand: its tip moves on nearly every one of the 60 frames a second.
    SKIP_OR_FAIL(xvfb_.Start(1200, 1600));
    client_ = std::make_unique<X11Client>(xvfb_.Display());
    ASSERT_TRUE(client_->Connected());
  }
  std::unique_ptr<Program> Start(const TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), "--ini=" + dir / "CONTROL.INI");
    return std::make_unique<Program>(
        args,
        std::vector<std::string>{"DISPLAY=" + xvfb_.Display(), "XDG_RUNTIME_DIR=" + dir.path(),
                                 "XDG_CONFIG_HOME=" + dir.path()},
        dir / "output.txt");
  }

  XvfbServer xvfb_;
  std::unique_ptr<X11Client> client_;
};

TEST_F(PresentationRate, EachFpsIsThePresentationsASecondOfTheSaversWindow) {
  for (int fps : {15, 30, 60}) {
    SCOPED_TRACE("--fps=" + std::to_string(fps));
    TempDir dir;
    const auto saver = Start(dir, {"--fps=" + std::to_string(fps), "/s"});
    XWindow window = 0;
    ASSERT_TRUE(WaitUntil([&] { return (window = client_->FindByName(AppTitle)) && client_->Viewable(window); },
                          30))
        << ReadFile(dir / "output.txt");
    ExpectTheRate(CountIn(xvfb_.Display(), window), fps);
    EXPECT_TRUE(saver->Running()) << ReadFile(dir / "output.txt");
  }
}

// Host mode draws into a window of the host's: the rate is the same there.
TEST_F(PresentationRate, EachFpsIsThePresentationsASecondOfAHostsWindow) {
  const XWindow window = client_->MapColoured(0, 0, 1200, 1600, 0x000000, false);
  XSync(client_->display(), False);
  char id[32];
  std::snprintf(id, sizeof id, "--window-id=0x%lx", window);
  for (int fps : {15, 30, 60}) {
    SCOPED_TRACE("--fps=" + std::to_string(fps));
    TempDir dir;
    const auto saver = Start(dir, {id, "--fps=" + std::to_string(fps)});
    // Started once it draws: the first presentation is the whole window.
    PresentationCounter started(xvfb_.Display(), window);
    ASSERT_TRUE(started.Ready());
    ASSERT_TRUE(WaitUntil([&] { return started.Count(0.05) > 0; }, 30)) << ReadFile(dir / "output.txt");
    ExpectTheRate(CountIn(xvfb_.Display(), window), fps);
    EXPECT_TRUE(saver->Running()) << ReadFile(dir / "output.txt");
    saver->Signal(SIGTERM);
    EXPECT_EQ(saver->Wait(20), 0) << ReadFile(dir / "output.txt");
  }
}

}  // namespace
