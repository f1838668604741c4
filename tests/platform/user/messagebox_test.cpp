// Message boxes drawn in their owner: buttons, keys, placement, and what is
// left on the owner when they go.
#include "platform/user/drawn_messagebox.h"

#include "dialog_fixture.h"
#include "platform/user/window.h"

namespace {

// Runs drawn message boxes over a live 640 by 480 owner window and checks the answer, the layout
// and what the owner looks like afterwards. A box call returns only once it is answered, so a test
// queues steps with Script first and then makes the call; the steps run while the box is up, and
// one of them has to answer it. Steps find the box through the focus, since the call hands out no
// handle. What a step learns is kept in locals and compared after the call.
class DrawnMessageBoxTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = "Owner";
    RegisterClass(wc);
    owner_ = CreateWindow("Owner", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr);
    Pump();
  }
  // The box's window while it is up: the top-level window above the owner.
  static HWND Box() {
    // The focus is on one of the buttons while a box is up, so its parent is the box; with no
    // focus the answer is null.
    HWND focus = GetFocus();
    return focus ? GetParent(focus) : nullptr;
  }
  static HWND ButtonOf(HWND box, int id) { return GetDlgItem(box, id); }

  HWND owner_ = nullptr;
};

TEST_F(DrawnMessageBoxTest, TheAlertIsCentredWithItsOneButton) {
  RECT r{};
  std::string caption;
  std::vector<std::string> labels;
  Script({[&] {
    HWND box = Box();
    ASSERT_NE(box, nullptr);
    GetWindowRect(box, r);
    caption = GetWindowTextString(box);
    for (HWND c : ChildWindows(box))
      if (GetClassName(c) == "Button") labels.push_back(GetWindowTextString(c));
    // The box is modal: the owner must be disabled while it is up and enabled again after the
    // answer.
    EXPECT_FALSE(IsWindowEnabled(owner_));
    DeliverKey(VK_RETURN, true, false);
  }});
  EXPECT_EQ(DrawnMessageBox(owner_, "Invalid password.", "Alert", MB_OK), IDOK);
  EXPECT_EQ(caption, "Alert");
  EXPECT_EQ(labels, std::vector<std::string>{"OK"});
  // The edges of a centred box add up to the owner's size: 200 and 440 give 640. Odd spare space
  // cannot be split evenly, so a difference of 1 is allowed.
  EXPECT_LE(std::abs((r.left + r.right) - 640), 1);
  EXPECT_LE(std::abs((r.top + r.bottom) - 480), 1);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  // The owner repaints the uncovered area while messages are handled, so the pixel is read after
  // pumping.
  Pump();
  EXPECT_EQ(Pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2), (RGBColour{0, 0, 0}))
      << "the owner's background where the box stood";
}

TEST_F(DrawnMessageBoxTest, KeysAndClicksAnswerAsTheButtonsSay) {
  const struct {
    const char* what;
    UINT type;
    std::function<void()> act;
    int answer;
  } cases[] = {
      {"Esc on OK alone", MB_OK, [] { DeliverKey(VK_ESCAPE, true, false); }, IDOK},
      {"closing OK alone", MB_OK, [] { PostMessage(Box(), WM_CLOSE, 0, 0); }, IDOK},
      {"Esc with Cancel", MB_OKCANCEL, [] { DeliverKey(VK_ESCAPE, true, false); }, IDCANCEL},
      {"Enter on the first button", MB_OKCANCEL, [] { DeliverKey(VK_RETURN, true, false); }, IDOK},
      {"Tab, then Enter", MB_OKCANCEL,
       [] {
         DeliverKey(VK_TAB, true, false);
         DeliverKey(VK_RETURN, true, false);
       },
       IDCANCEL},
      {"the second button as default", MB_YESNO | MB_DEFBUTTON2,
       [] { DeliverKey(VK_RETURN, true, false); }, IDNO},
      {"Alt+N", MB_YESNO, [] { DeliverKey('N', true, true); }, IDNO},
      {"the letter alone", MB_YESNO, [] { DeliverChar('y'); }, IDYES},
      {"a click on Cancel", MB_OKCANCEL,
       [] {
         RECT b;
         GetWindowRect(ButtonOf(Box(), IDCANCEL), b);
         // Four pixels in from the corner is inside the button. The move comes first because
         // DeliverButton carries no position.
         DeliverMouseMove(b.left + 4, b.top + 4);
         DeliverButton(0, true);
         DeliverButton(0, false);
       },
       IDCANCEL},
  };
  for (const auto& c : cases) {
    Script({c.act});
    EXPECT_EQ(DrawnMessageBox(owner_, "Text", "Caption", c.type), c.answer) << c.what;
  }
  // Esc does nothing where there is neither Cancel nor a lone OK.
  Script({[] { DeliverKey(VK_ESCAPE, true, false); }, [] {}, [] { DeliverChar('n'); }});
  EXPECT_EQ(DrawnMessageBox(owner_, "Text", "Caption", MB_YESNO), IDNO);
  EXPECT_EQ(TurnsRun(), 2u);
}

TEST_F(DrawnMessageBoxTest, BoxesWithAnOwnerAreDrawnTheOthersAreNot) {
  UseDrawnMessageBoxes();
  bool drawn = false;
  Script({[&] {
    drawn = Box() != nullptr;
    DeliverKey(VK_RETURN, true, false);
  }});
  EXPECT_EQ(MessageBox(owner_, "Invalid password.", "Alert", MB_OK), IDOK);
  EXPECT_TRUE(drawn);
  // Without an owner and without a backend: answered with the default at once.
  Script({});
  // The second of Yes and No is No, hence IDNO, without one scripted turn.
  EXPECT_EQ(MessageBox(nullptr, "Sorry.", "Error", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(TurnsRun(), 0u);
  ASSERT_EQ(MessageBoxesShown().size(), 2u);
  EXPECT_EQ(MessageBoxesShown()[0].caption, "Alert");
  EXPECT_EQ(MessageBoxesShown()[0].text, "Invalid password.");
  EXPECT_TRUE(DialogsOpened().empty()) << "a message box is no dialog resource";
}

}  // namespace
