// How fast the protected saver on X11 takes back what another client took:
// a window raised over it, and the grabs it could not have while another
// client held them. Each is done again and again at no particular moment,
// and the test measures, from its own request to the saver holding again,
// how long each repair took: the event that tells of it starts the repair,
// so it comes well inside the quarter second of the periodic look.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "settings/scramble.h"
#include "support/program.h"
#include "support/deadline.h"
#include "support/x11_client.h"
#include "support/xvfb.h"

namespace {

constexpr const char* AppTitle = "Tempora, the Screen Saver";
// Well under the periodic look's 250 ms: only a repair started by the event comes within it.
constexpr double Bound = 0.1;
constexpr int Repeats = 9;

using Clock = std::chrono::steady_clock;

// Polls `done` every millisecond: the seconds until it held, or -1 at the
// deadline (stretched by TEMPORA_TIMEOUT_SCALE, as every wait is).
double SecondsUntil(const std::function<bool()>& done, double deadline) {
  const auto start = Clock::now();
  const auto end = Deadline(deadline);
  for (;;) {
    if (done()) return std::chrono::duration<double>(Clock::now() - start).count();
    if (Clock::now() >= end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// At most one repair of the lot past the bound (a busy machine may delay
// one); a repair left to the periodic look is past it more often than not.
::testing::AssertionResult WithinTheBound(const std::vector<double>& seconds) {
  std::ostringstream all;
  int late = 0;
  for (double s : seconds) {
    all << " " << int(s * 1000) << " ms";
    late += s < 0 || s > Bound;
  }
  if (late <= 1) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << late << " of " << seconds.size() << " repairs took over "
                                       << int(Bound * 1000) << " ms:" << all.str();
}

class LockRepair : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two monitors: a window of the saver's other than the one holding input
    // hears of nothing but what the lock selects.
    SKIP_OR_FAIL(MissingProgram({"Xvfb", "xrandr"}));
    SKIP_OR_FAIL(xvfb_.Start(1600, 600));
    ASSERT_TRUE(xvfb_.Run("xrandr --setmonitor '*left' 800/200x600/150+0+0 screen >/dev/null"));
    ASSERT_TRUE(xvfb_.Run("xrandr --setmonitor right 800/200x600/150+800+0 none >/dev/null"));
    client_ = std::make_unique<X11Client>(xvfb_.Display());
    ASSERT_TRUE(client_->Connected());
    // The compositing manager's selection, held by the test: the saver's
    // windows then stay among the root's children rather than in the
    // composite overlay window, where a raise reaches them and the lock must
    // put them back on top.
    XDisplay* x = client_->display();
    const XWindow owner = XCreateSimpleWindow(x, client_->Root(), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(x, XInternAtom(x, "_NET_WM_CM_S0", False), owner, CurrentTime);
    XSync(x, False);
  }

  void StartSaver() {
    WriteFile(dir_ / "CONTROL.INI", "[Screensaver]\nPassword=" + Scramble("OWL") + "\n\n[" + AppTitle +
                                        "]\nPWProtected=1\n");
    saver_ = std::make_unique<Program>(
        std::vector<std::string>{"--ini=" + dir_ / "CONTROL.INI", "/s"},
        std::vector<std::string>{"DISPLAY=" + xvfb_.Display(), "XDG_RUNTIME_DIR=" + dir_.path(),
                                 "XDG_CONFIG_HOME=" + dir_.path()},
        dir_ / "output.txt");
  }

  // The saver's two windows, mapped, above every other, and both grabs its own.
  bool Holds() {
    if (!saver_->Running()) return false;
    windows_ = client_->FindAllByName(AppTitle);
    if (windows_.size() != 2) return false;
    // The left monitor's window is the one that holds input.
    int x = 0, y = 0, width = 0, height = 0;
    client_->Place(windows_[0], x, y, width, height);
    if (x != 0) std::swap(windows_[0], windows_[1]);
    return client_->Viewable(windows_[0]) && client_->Viewable(windows_[1]) && OnTop() &&
           client_->KeyboardHeldElsewhere() && client_->PointerHeldElsewhere();
  }
  // The saver's windows the two top-most.
  bool OnTop() {
    XWindow root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    bool top = false;
    if (XQueryTree(client_->display(), client_->Root(), &root, &parent, &children, &count)) {
      top = count >= 2 && std::is_permutation(children + count - 2, children + count, windows_.begin());
      if (children) XFree(children);
    }
    return top;
  }

  // Sets the next request at no particular moment of the saver's periodic look.
  void SomeMomentLater() { std::this_thread::sleep_for(std::chrono::milliseconds(pause_(random_))); }

  std::string Output() { return ReadFile(dir_ / "output.txt"); }
  size_t Said(const std::string& text) {
    const std::string out = Output();
    size_t n = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
  }

  XvfbServer xvfb_;
  TempDir dir_;
  std::unique_ptr<X11Client> client_;
  std::unique_ptr<Program> saver_;
  std::vector<XWindow> windows_;
  std::mt19937 random_{20270104};
  std::uniform_int_distribution<int> pause_{0, 260};
};

TEST_F(LockRepair, AWindowRaisedOverTheSaverIsPutBeneathItAtOnce) {
  StartSaver();
  ASSERT_GE(SecondsUntil([&] { return Holds(); }, 30), 0) << Output();
  XDisplay* x = client_->display();
  // Over the right monitor's window only.
  const XWindow mine = client_->MapColoured(900, 100, 300, 200, 0xFE01FD, true);
  ASSERT_GE(SecondsUntil([&] { return OnTop(); }, 10), 0) << Output();
  std::vector<double> repairs;
  for (int i = 0; i < Repeats; ++i) {
    SomeMomentLater();
    XRaiseWindow(x, mine);
    XSync(x, False);
    repairs.push_back(SecondsUntil([&] { return OnTop(); }, 10));
    ASSERT_GE(repairs.back(), 0) << "raise " << i << ": the saver never came back on top\n" << Output();
  }
  EXPECT_TRUE(WithinTheBound(repairs)) << Output();
  // SDL lets go of the grabs as the pointer crosses its windows: taken back on the next turn.
  EXPECT_GE(SecondsUntil([&] { return Holds(); }, 10), 0) << Output();
}

TEST_F(LockRepair, AGrabAnotherClientHoldsIsReportedAndTakenAsSoonAsItIsFree) {
  StartSaver();
  ASSERT_GE(SecondsUntil([&] { return Holds(); }, 30), 0) << Output();
  XDisplay* x = client_->display();
  const struct {
    const char* held;  // as the saver says it
    bool keyboard, pointer;
  } cases[] = {{"keyboard", true, false}, {"pointer", false, true}, {"keyboard and pointer", true, true}};
  std::vector<double> repairs;
  for (int i = 0; i < Repeats; ++i) {
    const auto& c = cases[i % 3];
    SCOPED_TRACE(std::string(c.held) + " held, round " + std::to_string(i));
    SomeMomentLater();
    // Unmapped, the saver's window loses its grabs: this client takes them
    // with the server held, so that no request of the saver's comes between
    // (it would take one of the two and find the other held). When the saver
    // was first after all, its window is back and it is tried again.
    const std::string report = std::string("tempora: the ") + c.held + " is held by another client";
    size_t before = 0, said = 0;
    bool taken = false;
    for (int attempt = 0; attempt < 20 && !taken; ++attempt) {
      before = Said("the keyboard");
      said = Said(report);
      XGrabServer(x);
      XUnmapWindow(x, windows_[0]);
      int keyboard = GrabSuccess, pointer = GrabSuccess;
      if (c.keyboard) keyboard = XGrabKeyboard(x, client_->Root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
      if (c.pointer)
        pointer = XGrabPointer(x, client_->Root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                               CurrentTime);
      XUngrabServer(x);
      XSync(x, False);
      taken = keyboard == GrabSuccess && pointer == GrabSuccess;
      if (taken) break;
      XUngrabKeyboard(x, CurrentTime);
      XUngrabPointer(x, CurrentTime);
      XSync(x, False);
      ASSERT_GE(SecondsUntil([&] { return Holds(); }, 10), 0) << Output();
    }
    ASSERT_TRUE(taken) << "the saver took its grabs back first every time";
    // Back on top, refused, and saying so once.
    ASSERT_GE(SecondsUntil([&] { return client_->Viewable(windows_[0]) && OnTop() && Said(report) > said; }, 10),
              0)
        << Output();
    EXPECT_EQ(Said(report), said + 1) << Output();
    EXPECT_EQ(Said("the keyboard") - before, c.keyboard ? 1u : 0u) << Output();
    EXPECT_TRUE(saver_->Running());
    // Let go: the saver, asking every turn, has both at once.
    if (c.keyboard) XUngrabKeyboard(x, CurrentTime);
    if (c.pointer) XUngrabPointer(x, CurrentTime);
    XSync(x, False);
    repairs.push_back(SecondsUntil(
        [&] { return client_->KeyboardHeldElsewhere() && client_->PointerHeldElsewhere(); }, 10));
    ASSERT_GE(repairs.back(), 0) << "the saver never took the grabs\n" << Output();
  }
  EXPECT_TRUE(WithinTheBound(repairs)) << Output();
  EXPECT_GE(SecondsUntil([&] { return Holds(); }, 10), 0) << Output();
  EXPECT_EQ(Output().find("X Error"), std::string::npos) << Output();
}

}  // namespace
