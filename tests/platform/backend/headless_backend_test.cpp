// The headless backend: its display, scripted input delivered frame by frame,
// the scripted clock, the frame count and the recorded message boxes.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include "platform/backend/headless/headless_backend.h"
#include "platform/gdi/display.h"
#include "platform/user/message_box_buttons.h"
#include "platform/winuser_codes.h"

namespace {

// Turns frames on a headless backend and checks what each one yields: scripted input, clock
// readings, frame counts, message box answers and a quit after a signal. The fixture opens the
// backend and hands it a parsed script, then a helper turns frames and flattens each polled event
// into a comparable record, so a test can state its expectation as one list. Opening has to come
// first, because it sizes the display and installs the signal handler. The display is reached
// through a global, so opening a second backend changes what later size checks read.
struct Delivered {
  int64_t frame;
  InputEvent::Kind kind;
  int x, y, button;
  uint16_t key;
  bool alt;
  bool operator==(const Delivered&) const = default;
};

// Lets a failed list comparison print readable events. The key is written in hex and the stream
// set back to decimal, because the setting sticks and would otherwise turn the numbers of the next
// record into hex.
std::ostream& operator<<(std::ostream& out, const Delivered& d) {
  return out << "{frame " << d.frame << " kind " << d.kind << " at (" << d.x << ", " << d.y
             << ") button " << d.button << " key 0x" << std::hex << d.key << std::dec << " alt "
             << d.alt << "}";
}

class HeadlessTest : public ::testing::Test {
 protected:
  // The fatal assertions need a void function and leave only this helper, so the calling test
  // carries on after a failure here. An empty script skips SetInput altogether.
  void Open(const std::string& script = "", BackendOptions options = {}) {
    std::string error;
    ASSERT_TRUE(backend_.Open(options, error)) << error;
    if (!script.empty()) {
      std::vector<ScriptedEvent> events;
      ASSERT_EQ(ParseInputScript(script, events), "");
      backend_.SetInput(std::move(events));
    }
  }
  // Runs n frames the way a message loop turns, collecting what each delivered.
  std::vector<Delivered> Run(int frames) {
    std::vector<Delivered> out;
    for (int k = 0; k < frames; ++k) {
      backend_.BeginFrame();
      InputEvent e;
      // The frame under way is already counted by FramesRun, so one less is its index: 1 - 1 = 0
      // during the first turn.
      while (backend_.PollEvent(e))
        out.push_back({backend_.FramesRun() - 1, e.kind, e.x, e.y, e.button, e.virtualKey, e.alt});
      backend_.Present(TheDisplay());
      // This has to return without a new event, or the run would hang: nothing else feeds the
      // backend inside the loop.
      backend_.WaitEvent(-1);
      backend_.EndFrame();
    }
    return out;
  }
  HeadlessBackend backend_;
};

using K = InputEvent;

}  // namespace

TEST_F(HeadlessTest, OpenSizesTheDisplay) {
  Open();
  EXPECT_EQ(TheDisplay().screen.Width(), 640);
  EXPECT_EQ(TheDisplay().screen.Height(), 480);
  EXPECT_EQ(TheDisplay().bitsPerPixel, 24);

  // Opened while the fixture's backend is still open: the shared display takes the newest size and
  // depth.
  HeadlessBackend other;
  std::string error;
  BackendOptions small;
  small.width = 64;
  small.height = 48;
  small.depth = 4;
  ASSERT_TRUE(other.Open(small, error));
  EXPECT_EQ(TheDisplay().screen.Width(), 64);
  EXPECT_EQ(TheDisplay().screen.Height(), 48);
  EXPECT_EQ(TheDisplay().bitsPerPixel, 4);

  BackendOptions negative;
  negative.width = -1;
  EXPECT_FALSE(other.Open(negative, error));
  EXPECT_NE(error, "");
}

TEST_F(HeadlessTest, EventsArriveAtTheStartOfTheirFrameInFileOrder) {
  Open(
      "3 key Escape\n"
      "1 move 10 20\n"
      "1 down right\n"
      "3 click 7 8\n"
      "1 up right\n"
      "6 move 1 1\n");  // frame 6 never runs
  // Events are grouped by frame, and within a frame the file order holds: the Escape line comes
  // first in the file, yet it waits for frame 3 and there still precedes the click. Key events
  // carry 0, 0 although the pointer is at (10, 20) by then.
  const std::vector<Delivered> expected = {
      {1, K::MouseMove, 10, 20, 0, 0, false},
      {1, K::ButtonDown, 10, 20, 1, 0, false},  // buttons go at the pointer
      {1, K::ButtonUp, 10, 20, 1, 0, false},
      {3, K::KeyDown, 0, 0, 0, VK_ESCAPE, false},
      {3, K::KeyUp, 0, 0, 0, VK_ESCAPE, false},
      {3, K::MouseMove, 7, 8, 0, 0, false},
      {3, K::ButtonDown, 7, 8, 0, 0, false},
      {3, K::ButtonUp, 7, 8, 0, 0, false},
  };
  // Five turns are frames 0 to 4, so the move to (1, 1) is never applied and the pointer stays
  // where the click put it.
  EXPECT_EQ(Run(5), expected);
  EXPECT_EQ(backend_.CursorPos().x, 7);
  EXPECT_EQ(backend_.CursorPos().y, 8);
}

TEST_F(HeadlessTest, ThePointerStartsAtTheOrigin) {
  Open("0 down left\n");
  EXPECT_EQ(backend_.CursorPos().x, 0);
  EXPECT_EQ(backend_.CursorPos().y, 0);
  EXPECT_EQ(Run(1), (std::vector<Delivered>{{0, K::ButtonDown, 0, 0, 0, 0, false}}));
}

TEST_F(HeadlessTest, AltHeldMakesSystemKeysUnlessCtrlIsHeldToo) {
  Open(
      "0 keydown Left Alt\n"
      "0 key S\n"
      "0 keyup Left Alt\n"
      "1 key S\n"
      "2 keydown Right Ctrl\n"
      "2 keydown Right Alt\n"  // AltGr: Ctrl and Alt together type, not command
      "2 key Q\n");
  // The alt flag counts the Alt key's own press and is still set on its release; the plain S in
  // frame 1 shows that the release then cleared it. In frame 2 Ctrl goes down first, so even the
  // press of Alt is plain. Left and right keys both arrive as the general code.
  const std::vector<Delivered> expected = {
      {0, K::KeyDown, 0, 0, 0, VK_MENU, true},   // Alt alone is a system key
      {0, K::KeyDown, 0, 0, 0, 'S', true},
      {0, K::KeyUp, 0, 0, 0, 'S', true},
      {0, K::KeyUp, 0, 0, 0, VK_MENU, true},
      {1, K::KeyDown, 0, 0, 0, 'S', false},
      {1, K::KeyUp, 0, 0, 0, 'S', false},
      {2, K::KeyDown, 0, 0, 0, VK_CONTROL, false},
      {2, K::KeyDown, 0, 0, 0, VK_MENU, false},
      {2, K::KeyDown, 0, 0, 0, 'Q', false},
      {2, K::KeyUp, 0, 0, 0, 'Q', false},
  };
  EXPECT_EQ(Run(3), expected);
}

TEST_F(HeadlessTest, TextArrivesAsOneEvent) {
  Open("0 text secret\n");
  backend_.BeginFrame();
  InputEvent e;
  ASSERT_TRUE(backend_.PollEvent(e));
  EXPECT_EQ(e.kind, InputEvent::Text);
  EXPECT_EQ(e.text, "secret");
  // The whole string came in one event, so nothing may be left over, such as a key for each
  // letter.
  EXPECT_FALSE(backend_.PollEvent(e));
}

TEST_F(HeadlessTest, FramesDriveTheScriptedClock) {
  auto clock = std::make_shared<ScriptedClock>(DateOfDay{2026, 12, 22, 2}, TimeOfDay{12, 0, 30, 0}, 5);
  // Moves the clock off 0 first, so that the check after SetClock proves a reset and does not pass
  // merely because the clock is new.
  clock->SetFrame(99);
  Open();
  backend_.SetClock(clock);
  EXPECT_EQ(clock->Frame(), 0);  // reads before the first frame see the start
  backend_.SetFrameLimit(3);
  std::vector<int64_t> seen;
  while (!backend_.Finished()) {
    backend_.BeginFrame();
    seen.push_back(clock->Frame());
    backend_.EndFrame();
  }
  EXPECT_EQ(seen, (std::vector<int64_t>{0, 1, 2}));
  EXPECT_EQ(backend_.FramesRun(), 3);
}

TEST_F(HeadlessTest, TurnsOfANestedLoopAreFramesOfTheirOwn) {
  // An outer turn opens a modal loop that runs two turns and leaves in the
  // middle of its second; the outer turn then ends.
  Open("1 key A\n2 key B\n3 key C\n");
  // Nested turns count towards the limit: outer 0, modal 1 and 2, outer 3 make four.
  backend_.SetFrameLimit(4);
  std::vector<uint16_t> keys;
  auto poll = [&] {
    InputEvent e;
    while (backend_.PollEvent(e))
      if (e.kind == InputEvent::KeyDown) keys.push_back(e.virtualKey);
  };
  backend_.BeginFrame();  // outer frame 0
  poll();
  backend_.BeginFrame();  // modal frame 1
  poll();
  backend_.EndFrame();
  backend_.BeginFrame();  // modal frame 2, the loop ends inside it
  poll();
  EXPECT_FALSE(backend_.Finished());
  // Three begins have met only two ends by now, yet three frames count: a begin without an end of
  // its own must neither lose a frame nor keep the run from finishing later.
  backend_.EndFrame();  // the outer turn's end
  EXPECT_EQ(backend_.FramesRun(), 3);
  EXPECT_FALSE(backend_.Finished());
  backend_.BeginFrame();  // outer frame 3, the last
  poll();
  EXPECT_FALSE(backend_.Finished());  // not while it is under way
  backend_.EndFrame();
  EXPECT_TRUE(backend_.Finished());
  EXPECT_EQ(keys, (std::vector<uint16_t>{'A', 'B', 'C'}));
}

TEST_F(HeadlessTest, NoFrameLimitNeverFinishes) {
  Open();
  EXPECT_FALSE(backend_.Finished());
  Run(3);
  EXPECT_FALSE(backend_.Finished());
  // Zero is a real limit, unlike having none, and a limit already passed ends the run at once:
  // three frames have been turned here.
  backend_.SetFrameLimit(0);
  EXPECT_TRUE(backend_.Finished());
}

TEST_F(HeadlessTest, NativeMessageBoxesAreRecordedAndAnsweredWithTheDefault) {
  Open();
  struct Case {
    UINT flags;
    int answer;
  };
  // The answer is the button at the default position, counted from the first: the third of Yes, No
  // and Cancel gives IDCANCEL. Without a default flag the first button answers.
  const Case cases[] = {
      {MB_OK | MB_ICONHAND, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_OK | MB_DEFBUTTON3, IDOK},  // a default the box lacks falls back to the first
  };
  for (const Case& c : cases)
    EXPECT_EQ(backend_.MessageBoxNative(MessageBoxRequestFor("text", "caption", c.flags)), c.answer)
        << "flags " << c.flags;

  backend_.MessageBoxNative(
      MessageBoxRequestFor("Sorry.\r Try again.", "Tempora: error", MB_ICONHAND));
  // Boxes are recorded in call order, the nine of the table and then this one. The check is fatal
  // because back() on an empty vector is undefined.
  ASSERT_EQ(backend_.MessageBoxes().size(), std::size(cases) + 1);
  const HeadlessBackend::NativeMessageBox& last = backend_.MessageBoxes().back();
  EXPECT_EQ(last.caption, "Tempora: error");
  EXPECT_EQ(last.text, "Sorry.\r Try again.");  // as the program gave it
  EXPECT_EQ(last.flags, MB_ICONHAND);
  EXPECT_EQ(last.answer, IDOK);
}

TEST_F(HeadlessTest, ASignalEndsTheRunThroughAQuitEvent) {
  Open("0 move 5 5\n");
  std::raise(SIGTERM);  // Open installed the handler: the test process lives on
  backend_.BeginFrame();
  InputEvent e;
  ASSERT_TRUE(backend_.PollEvent(e));
  // Quit comes ahead of the scripted move of the same frame, and only once: the queue is empty
  // after the move.
  EXPECT_EQ(e.kind, InputEvent::Quit);
  ASSERT_TRUE(backend_.PollEvent(e));
  EXPECT_EQ(e.kind, InputEvent::MouseMove);
  EXPECT_FALSE(backend_.PollEvent(e));
}
