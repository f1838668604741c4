// Whether a window can be seen: the monitors' power asked no more often than
// every 2.5 seconds (sooner after input, still not in a stream), and on a
// real X server a window unmapped, covered, partly covered, inside an
// unmapped parent, or on monitors powered down.
#include "platform/backend/x11/visibility.h"

#include <gtest/gtest.h>

#include "support/x11_client.h"  // Xlib with its clashing names renamed
#include "support/xvfb.h"

namespace {

using Clock = DpmsWatch::Clock;
using std::chrono::milliseconds;

TEST(DpmsWatch, AsksAtMostEveryTwoAndAHalfSecondsAndSoonAfterInput) {
  Clock::time_point now{std::chrono::seconds(100)};
  DpmsWatch watch([&] { return now; });
  int asked = 0;
  MonitorPower power = MonitorPower::On;
  watch.SetQuery([&] {
    ++asked;
    return power;
  });
  struct Step {
    int atMs;      // from the start
    bool input;    // input came just before
    MonitorPower power;
    int asked;     // questions so far
    bool asleep;
  };
  const Step steps[] = {
      {0, false, MonitorPower::On, 1, false},          // at once, the first time
      {100, false, MonitorPower::Off, 1, false},       // not again so soon
      {2499, false, MonitorPower::Off, 1, false},
      {2500, false, MonitorPower::Off, 2, true},       // the interval passed
      {2600, true, MonitorPower::On, 2, true},         // input: a tenth of the interval after the last
      {2749, false, MonitorPower::On, 2, true},
      {2750, false, MonitorPower::On, 3, false},
      {2800, true, MonitorPower::Standby, 3, false},   // input while on: no hurry
      {3000, false, MonitorPower::Standby, 3, false},
      {5250, false, MonitorPower::Standby, 4, true},
      {7750, false, MonitorPower::Suspend, 5, true},
  };
  const Clock::time_point start = now;
  for (const Step& s : steps) {
    now = start + milliseconds(s.atMs);
    power = s.power;
    if (s.input && watch.Asleep()) watch.LookSoon();
    watch.Keep();
    EXPECT_EQ(asked, s.asked) << "at " << s.atMs << " ms";
    EXPECT_EQ(watch.Asleep(), s.asleep) << "at " << s.atMs << " ms";
  }
}

TEST(DpmsWatch, WithoutAQuestionTheMonitorsAreOn) {
  DpmsWatch watch;
  EXPECT_FALSE(watch.Keep());
  EXPECT_FALSE(watch.Asleep());
}

class X11VisibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_OR_FAIL(XvfbServer::ProgramExists("Xvfb") ? xvfb_.Start(320, 240) : "Xvfb is missing");
    own_ = XOpenDisplay(xvfb_.Display().c_str());
    ASSERT_NE(own_, nullptr);
    other_ = std::make_unique<X11Client>(xvfb_.Display());
    ASSERT_TRUE(other_->Connected());
  }
  void TearDown() override {
    if (own_) XCloseDisplay(own_);
  }
  // What the server said since, passed on; then the loop turn's Keep.
  bool SeenNow() {
    XSync(other_->display(), False);
    XSync(own_, False);
    while (XPending(own_)) {
      XEvent e;
      XNextEvent(own_, &e);
      visibility_.Notice(e);
    }
    visibility_.Keep();
    return visibility_.Seen();
  }

  XvfbServer xvfb_;
  XDisplay* own_ = nullptr;
  std::unique_ptr<X11Client> other_;
  Clock::time_point now_{std::chrono::seconds(100)};
  X11Visibility visibility_{[this] { return now_; }};
};

TEST_F(X11VisibilityTest, UnmappedCoveredOrPoweredDownIsUnseenAndPartlyCoveredIsSeen) {
  const XWindow root = DefaultRootWindow(own_);
  const XWindow parent = XCreateSimpleWindow(own_, root, 0, 0, 320, 240, 0, 0, 0);
  const XWindow window = XCreateSimpleWindow(own_, parent, 0, 0, 200, 100, 0, 0, 0);
  XMapWindow(own_, parent);
  MonitorPower power = MonitorPower::On;
  visibility_.Watch(own_, window);
  visibility_.SetPowerQuery([&] { return power; });
  EXPECT_FALSE(SeenNow()) << "made, not mapped";

  XMapWindow(own_, window);
  EXPECT_TRUE(SeenNow()) << "mapped";

  XWindow cover = other_->MapColoured(0, 0, 200, 100, 0xFF0000, true);
  EXPECT_FALSE(SeenNow()) << "fully covered";
  XMoveWindow(other_->display(), cover, 1, 0);
  EXPECT_TRUE(SeenNow()) << "one column shows";
  XMoveWindow(other_->display(), cover, 0, 0);
  EXPECT_FALSE(SeenNow()) << "covered again";
  XDestroyWindow(other_->display(), cover);
  EXPECT_TRUE(SeenNow()) << "uncovered";

  XUnmapWindow(other_->display(), window);
  EXPECT_FALSE(SeenNow()) << "unmapped by another client";
  XMapWindow(other_->display(), window);
  EXPECT_TRUE(SeenNow()) << "mapped again";

  // The server tells nothing of a parent unmapped: the next look sees it.
  XUnmapWindow(other_->display(), parent);
  now_ += DpmsWatch::LookInterval;
  EXPECT_FALSE(SeenNow()) << "inside an unmapped parent";
  XMapWindow(other_->display(), parent);
  EXPECT_TRUE(SeenNow()) << "the parent mapped again";

  for (MonitorPower asleep : {MonitorPower::Standby, MonitorPower::Suspend, MonitorPower::Off}) {
    power = asleep;
    now_ += DpmsWatch::LookInterval;
    EXPECT_FALSE(SeenNow()) << "powered down " << int(asleep);
    power = MonitorPower::On;
    now_ += DpmsWatch::LookInterval;
    EXPECT_TRUE(SeenNow()) << "powered up";
  }
}

// A compositing manager redirects the root's children: the server then
// reports them uncovered whatever covers them, and they stay seen (what the
// manager shows of them is its own affair).
TEST_F(X11VisibilityTest, UnderACompositingManagerACoveredWindowIsSeen) {
  int event = 0, error = 0;
  if (!XCompositeQueryExtension(own_, &event, &error)) GTEST_SKIP() << "no Composite extension";
  XCompositeRedirectSubwindows(other_->display(), other_->Root(), CompositeRedirectManual);
  const XWindow window = XCreateSimpleWindow(own_, DefaultRootWindow(own_), 0, 0, 200, 100, 0, 0, 0);
  visibility_.Watch(own_, window);
  XMapWindow(own_, window);
  EXPECT_TRUE(SeenNow());
  other_->MapColoured(0, 0, 320, 240, 0xFF0000, true);
  EXPECT_TRUE(SeenNow());
}

// The events asked for come beside those the connection asked for already.
TEST_F(X11VisibilityTest, KeepsTheEventsSelectedBefore) {
  const XWindow window = XCreateSimpleWindow(own_, DefaultRootWindow(own_), 0, 0, 10, 10, 0, 0, 0);
  XSelectInput(own_, window, KeyPressMask | ExposureMask);
  visibility_.Watch(own_, window);
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(own_, window, &a));
  EXPECT_EQ(a.your_event_mask, KeyPressMask | ExposureMask | VisibilityChangeMask | StructureNotifyMask);
}

}  // namespace
