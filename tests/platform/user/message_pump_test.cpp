// The message loop on a backend: its events become messages for the windows,
// each turn is presented and paced, and SetSysModalWindow holds the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "platform/backend/backend.h"

namespace {

// A backend that writes only what the interface asks of every backend, and
// logs each call a loop makes.
class LoggingBackend : public Backend {
 public:
  explicit LoggingBackend(std::vector<std::string>& log, std::vector<InputEvent> events)
      : log_(log), events_(std::move(events)) {}
  bool Open(const BackendOptions&, std::string&) override { return true; }
  void BeginFrame() override { log_.push_back("BeginFrame"); }
  bool WaitForFrame() override {
    log_.push_back("WaitForFrame");
    return frameDue;
  }
  bool PollEvent(InputEvent& event) override {
    log_.push_back("PollEvent");
    if (next_ == events_.size()) return false;
    event = events_[next_++];
    return true;
  }
  void Present(Display&) override { log_.push_back("Present"); }
  void WaitEvent(int timeoutMs) override { log_.push_back("WaitEvent " + std::to_string(timeoutMs)); }
  void WaitUntilPresentDue() override { log_.push_back("WaitUntilPresentDue"); }
  void EndFrame() override { log_.push_back("EndFrame"); }
  void GrabInput(bool grab) override { log_.push_back(grab ? "GrabInput on" : "GrabInput off"); }

  bool frameDue = true;  // WaitForFrame's answer: false, input came first

 private:
  std::vector<std::string>& log_;
  std::vector<InputEvent> events_;
  size_t next_ = 0;
};

InputEvent Event(InputEvent::Kind kind) {
  InputEvent e;
  e.kind = kind;
  return e;
}

class MessagePump : public DialogFixture {
 protected:
  // A visible window at the origin with the focus, logging the input it gets.
  HWND MakeWindow() {
    WNDCLASS wc;
    wc.lpszClassName = "PumpTest";
    wc.lpfnWndProc = [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_MOUSEMOVE || m == WM_LBUTTONDOWN || m == WM_KEYDOWN || m == WM_CHAR)
        got_.push_back({w, m, wp, lp});
      return DefWindowProc(w, m, wp, lp);
    };
    EXPECT_TRUE(RegisterClass(wc));
    HWND w = CreateWindow("PumpTest", "pump", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr);
    SetFocus(w);
    Pump();
    got_.clear();
    return w;
  }

  // One turn of a loop on the backend, then the next turn's input.
  void RunOneTurn(bool drew) {
    SetLoopHooks(BackendLoopHooks());
    bool turned = false;
    RunMessageLoop([&] { return turned = true, drew; }, [&] { return turned; });
  }

  std::vector<std::string> log_;
  std::vector<MSG> got_;
};

TEST_F(MessagePump, EventsBecomeMessagesAndADrawnTurnIsPresentedThenPaced) {
  InputEvent move = Event(InputEvent::MouseMove);
  move.x = 10;
  move.y = 20;
  InputEvent press = Event(InputEvent::ButtonDown);
  press.x = 12;
  press.y = 20;
  InputEvent key = Event(InputEvent::KeyDown);
  key.virtualKey = 'A';
  InputEvent text = Event(InputEvent::Text);
  text.text = "hi";
  SetBackend(std::make_unique<LoggingBackend>(log_, std::vector<InputEvent>{move, press, key, text}));
  HWND w = MakeWindow();
  RunOneTurn(/*drew=*/true);

  // A button press moves the pointer to where it was pressed first.
  const LPARAM at12 = LPARAM(MAKELONG(12, 20));
  const std::vector<MSG> expected = {{w, WM_MOUSEMOVE, 0, LPARAM(MAKELONG(10, 20))},
                                     {w, WM_MOUSEMOVE, 0, at12},
                                     {w, WM_LBUTTONDOWN, 0, at12},
                                     {w, WM_KEYDOWN, 'A', 0},
                                     {w, WM_CHAR, 'h', 0},
                                     {w, WM_CHAR, 'i', 0}};
  ASSERT_EQ(got_.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(got_[i].hwnd, expected[i].hwnd) << i;
    EXPECT_EQ(got_[i].message, expected[i].message) << i;
    EXPECT_EQ(got_[i].wParam, expected[i].wParam) << i;
    EXPECT_EQ(got_[i].lParam, expected[i].lParam) << i;
  }
  // Four events and the poll that found none; the next turn begins before the loop ends.
  EXPECT_EQ(log_, (std::vector<std::string>{"BeginFrame", "PollEvent", "PollEvent", "PollEvent",
                                            "PollEvent", "PollEvent", "WaitForFrame", "Present",
                                            "WaitUntilPresentDue",
                                            "EndFrame", "BeginFrame", "PollEvent"}));
}

TEST_F(MessagePump, ATurnWithNothingDrawnPresentsThenWaitsForInput) {
  SetBackend(std::make_unique<LoggingBackend>(log_, std::vector<InputEvent>{}));
  MakeWindow();
  log_.clear();
  RunOneTurn(/*drew=*/false);
  EXPECT_EQ(log_, (std::vector<std::string>{"BeginFrame", "PollEvent", "WaitForFrame", "Present",
                                            "WaitEvent -1", "EndFrame", "BeginFrame", "PollEvent"}));
}

TEST_F(MessagePump, InputBeforeTheFrameIsDueEndsTheTurnWithoutDrawingOrWaiting) {
  auto backend = std::make_unique<LoggingBackend>(log_, std::vector<InputEvent>{});
  backend->frameDue = false;
  SetBackend(std::move(backend));
  MakeWindow();
  log_.clear();
  SetLoopHooks(BackendLoopHooks());
  int drawn = 0;
  RunMessageLoop([&] { return ++drawn, true; },
                 [&] { return std::count(log_.begin(), log_.end(), "EndFrame") > 0; });
  // The next turn takes the input; the frame waits for a later one.
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"BeginFrame", "PollEvent", "WaitForFrame", "EndFrame",
                                            "BeginFrame", "PollEvent"}));
}

TEST_F(MessagePump, ASysModalWindowHoldsTheInputUntilItIsLetGo) {
  SetBackend(std::make_unique<LoggingBackend>(log_, std::vector<InputEvent>{}));
  HWND w = MakeWindow();
  log_.clear();
  EXPECT_EQ(SetSysModalWindow(w), nullptr);
  EXPECT_EQ(SetSysModalWindow(w), w) << "held already: asked once";
  EXPECT_EQ(SetSysModalWindow(nullptr), w);
  EXPECT_EQ(log_, (std::vector<std::string>{"GrabInput on", "GrabInput off"}));
}

}  // namespace
