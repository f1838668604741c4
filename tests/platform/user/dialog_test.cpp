// The dialog manager: placement, focus and tab order, the keyboard interface,
// mouse clicks, check boxes, password fields and modal loops.
#include <string>

#include "dialog_fixture.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr int IdOk = 1, IdCancel = 2, IdEdit = 100, IdSetPassword = 200, IdCheck = 201;

class DialogTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    WNDCLASS wc;
    wc.lpfnWndProc = DefDlgProc;
    wc.systemWindowBackground = true;
    wc.lpszClassName = "ScreenSaveDialog";
    RegisterClass(wc);
  }
  // A full-screen window with a black background, as the saver's.
  HWND MakeOwner() {
    WNDCLASS wc;
    wc.lpfnWndProc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_MOUSEMOVE || m == WM_KEYDOWN || m == WM_CHAR) ownerInput_.push_back(m);
      return DefWindowProc(h, m, w, l);
    };
    wc.hbrBackground = GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = "Owner";
    RegisterClass(wc);
    HWND owner = CreateWindow("Owner", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr);
    Pump();
    return owner;
  }
  static int Base(bool x) {
    int bx, by;
    DialogBaseUnits(GetStockObject(SYSTEM_FONT), bx, by);
    return x ? bx : by;
  }
  static RECT Rect(HWND w) {
    RECT r;
    GetWindowRect(w, r);
    return r;
  }
  static std::string Text(HWND dialog, int id, int size) {
    std::string buffer(size_t(size), '#');
    const LRESULT n = SendDlgItemMessage(dialog, id, WM_GETTEXT, WPARAM(size), LPARAM(buffer.data()));
    EXPECT_EQ(buffer[size_t(n)], '\0');
    return buffer.substr(0, size_t(n));
  }
  static bool LooksDefault(HWND dialog, int id) {
    return (GetWindowStyle(GetDlgItem(dialog, id)) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  }

  std::vector<UINT> ownerInput_;
  CommandLog log_;
};

// A procedure that ends a modal dialog with the command's id.
DLGPROC Ending(std::vector<int>* ids = nullptr) {
  return [ids](HWND h, UINT message, WPARAM wParam, LPARAM) -> BOOL {
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    if (ids) ids->push_back(int16_t(wParam));
    if (wParam == IdOk || wParam == IdCancel) EndDialog(h, wParam);
    return TRUE;
  };
}

TEST_F(DialogTest, DialogUnitsComeFromTheSystemFont) {
  // The system font's average letter is 9 pixels wide and its cell 16 high.
  EXPECT_EQ(Base(true), 9);
  EXPECT_EQ(Base(false), 16);
  int w, h;
  ASSERT_TRUE(DialogClientSize("CONFIG_DLG", w, h));
  EXPECT_EQ(w, 479);  // 213 * 9 / 4, rounded
  EXPECT_EQ(h, 178);
  EXPECT_FALSE(DialogClientSize("NO_SUCH_DLG", w, h));

  HWND d = CreateDialogParam("CONFIG_DLG", nullptr, log_.Proc());
  ASSERT_NE(d, nullptr);
  RECT client;
  GetWindowRect(d, client);
  // A sizing frame of 4 and a caption of 18 lie round the client area.
  EXPECT_EQ(client.right - client.left, 479 + 8);
  EXPECT_EQ(client.bottom - client.top, 178 + 8 + 18);
  const int ox = client.left + 4, oy = client.top + 4 + 18;
  const struct {
    int id, x, y, cx, cy;
  } controls[] = {{IdOk, 157, 6, 50, 15},
                  {IdCancel, 157, 23, 50, 15},
                  {IdCheck, 18, 56, 82, 11},
                  {IdSetPassword, 103, 54, 73, 14}};
  for (const auto& c : controls) {
    const RECT r = Rect(GetDlgItem(d, c.id));
    const int x = (c.x * 9 * 2 + 4) / 8, cx = (c.cx * 9 * 2 + 4) / 8;  // MulDiv's rounding
    EXPECT_EQ(r.left - ox, x) << c.id;
    EXPECT_EQ(r.top - oy, c.y * 2) << c.id;
    EXPECT_EQ(r.right - r.left, cx) << c.id;
    EXPECT_EQ(r.bottom - r.top, c.cy * 2) << c.id;
  }
  EXPECT_EQ(DialogsOpened(), std::vector<std::string>{"CONFIG_DLG"});
}

TEST_F(DialogTest, PopupsSitOnTheOwnerAndStayOnTheScreen) {
  HWND owner = MakeOwner();
  // PASSCHECK_DLG asks for x = -63 units: it is moved in to the left edge.
  HWND check = CreateDialogParam("PASSCHECK_DLG", owner, log_.Proc());
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(Rect(check).left, 0);
  EXPECT_EQ(Rect(check).top, 16);
  EXPECT_EQ(Rect(check).right - Rect(check).left, (223 * 18 + 4) / 8 + 8);
  DestroyWindow(check);
  // An owner near the bottom right pushes the dialog back onto the screen.
  SetWindowPos(owner, nullptr, 600, 460, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  HWND get = CreateDialogParam("PASSGET_DLG", owner, log_.Proc());
  EXPECT_EQ(Rect(get).right, 640);
  EXPECT_EQ(Rect(get).bottom, 480);
  // As the desktop window's client area: at the origin, without frame or caption.
  HWND config = CreateDialogParam("CONFIG_DLG", nullptr, log_.Proc(), 0, {true});
  EXPECT_EQ(Rect(config).left, 0);
  EXPECT_EQ(Rect(config).top, 0);
  EXPECT_EQ(Rect(config).right, 479);
  EXPECT_EQ(Rect(config).bottom, 178);
  EXPECT_EQ(GetWindowStyle(config) & (WS_CAPTION | WS_THICKFRAME), 0u);
}

TEST_F(DialogTest, TabGoesThroughTheTabStopsInTemplateOrder) {
  HWND d = CreateDialogParam("CONFIG_DLG", nullptr, log_.Proc());
  Pump();
  EXPECT_EQ(GetFocus(), GetDlgItem(d, IdOk));
  for (int id : {IdCancel, IdCheck, IdSetPassword, IdOk, IdCancel}) {
    Key(VK_TAB);
    EXPECT_EQ(GetWindowId(GetFocus()), id);
  }
  for (int id : {IdOk, IdSetPassword, IdCheck, IdCancel}) {
    ShiftTab();
    EXPECT_EQ(GetWindowId(GetFocus()), id);
  }
  // The check box and the button beside it are groups of their own: the
  // arrows stay where they are; OK and Cancel share a group.
  Key(VK_TAB);
  Key(VK_DOWN);
  EXPECT_EQ(GetWindowId(GetFocus()), IdCheck);
  ShiftTab();
  Key(VK_UP);
  EXPECT_EQ(GetWindowId(GetFocus()), IdOk);
  EXPECT_TRUE(log_.ids.empty());
}

TEST_F(DialogTest, TheDefaultLookFollowsTheFocusedPushButton) {
  HWND d = CreateDialogParam("CONFIG_DLG", nullptr, log_.Proc());
  Pump();
  EXPECT_TRUE(LooksDefault(d, IdOk));
  Key(VK_TAB);  // Cancel
  EXPECT_FALSE(LooksDefault(d, IdOk));
  EXPECT_TRUE(LooksDefault(d, IdCancel));
  Key(VK_RETURN);
  Key(VK_TAB);  // the check box: OK is the default again
  EXPECT_TRUE(LooksDefault(d, IdOk));
  EXPECT_FALSE(LooksDefault(d, IdCancel));
  Key(VK_RETURN);
  Key(VK_TAB);  // Set Password
  Key(VK_RETURN);
  EXPECT_EQ(log_.ids, (std::vector<int>{IdCancel, IdOk, IdSetPassword}));
}

TEST_F(DialogTest, EnterEscAndCloseGiveOkAndCancel) {
  const struct {
    const char* what;
    std::function<void(HWND)> act;
    int id;
  } cases[] = {
      {"Enter in the edit field", [](HWND) { Key(VK_RETURN); }, IdOk},
      {"Esc", [](HWND) { Key(VK_ESCAPE); }, IdCancel},
      {"Alt+F4", [](HWND) { Key(VK_F1 + 3, true); }, IdCancel},
      {"the system menu's Close",
       [](HWND d) {
         PostMessage(d, WM_SYSCOMMAND, SC_CLOSE, 0);
         Pump();
       },
       IdCancel},
      {"WM_CLOSE",
       [](HWND d) {
         PostMessage(d, WM_CLOSE, 0, 0);
         Pump();
       },
       IdCancel},
  };
  for (const auto& c : cases) {
    CommandLog log;
    HWND d = CreateDialogParam("PASSCHECK_DLG", nullptr, log.Proc());
    ShowWindow(d, SW_SHOW);  // a modeless dialog without WS_VISIBLE waits to be shown
    Pump();
    ASSERT_EQ(GetWindowId(GetFocus()), IdEdit) << "the first tab stop takes the focus";
    c.act(d);
    EXPECT_EQ(log.ids, std::vector<int>{c.id}) << c.what;
    DestroyWindow(d);
  }
}

TEST_F(DialogTest, SpacePressesOnReleaseAndTogglesTheCheckBox) {
  HWND d = CreateDialogParam("CONFIG_DLG", nullptr, log_.Proc());
  Pump();
  KeyDown(VK_SPACE);
  EXPECT_TRUE(SendDlgItemMessage(d, IdOk, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_TRUE(log_.ids.empty()) << "nothing until the key comes up";
  KeyUp(VK_SPACE);
  EXPECT_EQ(log_.ids, std::vector<int>{IdOk});
  Key(VK_TAB);
  Key(VK_TAB);
  ASSERT_EQ(GetWindowId(GetFocus()), IdCheck);
  Key(VK_SPACE);
  EXPECT_EQ(SendDlgItemMessage(d, IdCheck, BM_GETCHECK, 0, 0), 1);
  Key(VK_SPACE);
  EXPECT_EQ(SendDlgItemMessage(d, IdCheck, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(log_.ids, (std::vector<int>{IdOk, IdCheck, IdCheck}));
}

TEST_F(DialogTest, MnemonicsPressTheirControls) {
  HWND d = CreateDialogParam("CONFIG_DLG", nullptr, log_.Proc());
  Pump();
  // Alt+P: the check box takes the focus and changes.
  KeyDown(VK_MENU, true);
  Key('P', true);
  KeyUp(VK_MENU, true);
  EXPECT_EQ(SendDlgItemMessage(d, IdCheck, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(GetWindowId(GetFocus()), IdCheck);
  // Alt+S presses Set Password without taking the focus from the check box.
  Key('S', true);
  EXPECT_EQ(GetWindowId(GetFocus()), IdCheck);
  // Where the focus takes no characters, the letter alone is the mnemonic.
  Type("p");
  EXPECT_EQ(SendDlgItemMessage(d, IdCheck, BM_GETCHECK, 0, 0), 0);
  Type("x");  // no control underlines x
  EXPECT_EQ(log_.ids, (std::vector<int>{IdCheck, IdSetPassword, IdCheck}));
  // In an edit field letters are typing, not mnemonics.
  HWND get = CreateDialogParam("PASSGET_DLG", nullptr, log_.Proc());
  ShowWindow(get, SW_SHOW);
  Pump();
  Type("ps");
  EXPECT_EQ(Text(get, IdEdit, 40), "ps");
  EXPECT_EQ(log_.ids.size(), 3u);
}

TEST_F(DialogTest, MouseClicksPressButtonsAndToggleTheCheckBox) {
  HWND d = CreateDialogParam("CONFIG_DLG", nullptr, log_.Proc());
  Pump();
  ClickOn(GetDlgItem(d, IdCheck));
  EXPECT_EQ(SendDlgItemMessage(d, IdCheck, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(GetWindowId(GetFocus()), IdCheck);
  ClickOn(GetDlgItem(d, IdCheck));
  EXPECT_EQ(SendDlgItemMessage(d, IdCheck, BM_GETCHECK, 0, 0), 0);
  ClickOn(GetDlgItem(d, IdCancel));
  EXPECT_EQ(GetWindowId(GetFocus()), IdCancel);
  // Pressed on OK and let go elsewhere: no click.
  const RECT ok = Rect(GetDlgItem(d, IdOk));
  DeliverMouseMove(ok.left + 5, ok.top + 5);
  DeliverButton(0, true);
  DeliverMouseMove(ok.left - 40, ok.top + 5);
  DeliverButton(0, false);
  Pump();
  // The group box and the text are not buttons.
  ClickAt(Rect(d).left + 30, Rect(d).top + 140);
  EXPECT_EQ(log_.ids, (std::vector<int>{IdCheck, IdCheck, IdCancel}));
}

TEST_F(DialogTest, CheckMessagesSetAndReadTheCheckBox) {
  HWND d = CreateDialogParam("CONFIG_DLG", nullptr, log_.Proc());
  EXPECT_EQ(SendDlgItemMessage(d, IdCheck, BM_GETCHECK, 0, 0), 0);
  SendDlgItemMessage(d, IdCheck, BM_SETCHECK, 1, 0);
  EXPECT_EQ(SendDlgItemMessage(d, IdCheck, BM_GETCHECK, 0, 0), 1);
  SendDlgItemMessage(d, IdCheck, BM_SETCHECK, 0, 0);
  EXPECT_EQ(SendDlgItemMessage(d, IdCheck, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendDlgItemMessage(d, IdOk, BM_GETCHECK, 0, 0), 0) << "a push button has no check";
  EXPECT_EQ(SendDlgItemMessage(d, 999, BM_GETCHECK, 0, 0), 0) << "no such control";
  EXPECT_TRUE(log_.ids.empty()) << "setting the check is no click";
}

TEST_F(DialogTest, APasswordFieldShowsStarsAndGivesAtMostWhatTheBufferHolds) {
  HWND d = CreateDialogParam("PASSCHECK_DLG", nullptr, log_.Proc());
  ShowWindow(d, SW_SHOW);
  Pump();
  const std::string typed = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";  // 46
  Type(typed);
  EXPECT_EQ(Text(d, IdEdit, 40), typed.substr(0, 39));
  EXPECT_EQ(Text(d, IdEdit, 256), typed);
  EXPECT_EQ(Text(d, IdEdit, 1), "");
  EXPECT_EQ(SendDlgItemMessage(d, IdEdit, WM_GETTEXTLENGTH, 0, 0), 46);
  EXPECT_EQ(GetWindowTextString(GetDlgItem(d, IdEdit)), "") << "the text is not the window's title";
  Key(VK_BACK);
  Key(VK_LEFT);
  Key(VK_BACK);
  Key(VK_HOME);
  Key(VK_DELETE);
  EXPECT_EQ(Text(d, IdEdit, 256), typed.substr(1, 42) + "I");
  SetDlgItemText(d, IdEdit, "");
  Type("\x01\x7F");  // control characters type nothing
  EXPECT_EQ(Text(d, IdEdit, 40), "");

  // What shows is a star a character: the same pixels as a plain field holding stars.
  DialogTemplate both;
  both.name = "BOTH";
  both.cx = 200;
  both.cy = 60;
  both.style = WS_POPUP | WS_VISIBLE;
  both.items = {{"Edit", "", 1, 10, 10, 80, 14, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_PASSWORD},
                {"Edit", "", 2, 100, 10, 80, 14, WS_CHILD | WS_VISIBLE | WS_BORDER},
                {"Button", "OK", 3, 10, 30, 40, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP}};
  HWND b = CreateDialogIndirectParam(both, nullptr, log_.Proc());
  SetFocus(GetDlgItem(b, 1));
  Type("pass");
  SetDlgItemText(b, 2, "****");
  SetFocus(GetDlgItem(b, 3));
  Pump();
  const RECT left = Rect(GetDlgItem(b, 1)), right = Rect(GetDlgItem(b, 2));
  int inked = 0;
  for (int y = left.top; y < left.bottom; ++y)
    for (int x = 0; x < left.right - left.left; ++x) {
      ASSERT_EQ(Pixel(left.left + x, y), Pixel(right.left + x, y)) << x << ", " << y - left.top;
      inked += Pixel(left.left + x, y) == RGBColour{0, 0, 0};
    }
  EXPECT_GT(inked, 2 * (left.right - left.left) + 20) << "the border and four stars";
}

TEST_F(DialogTest, AModalDialogHoldsTheInputUntilItEnds) {
  HWND owner = MakeOwner();
  std::vector<int> ids;
  const RECT* shownAt = nullptr;
  RECT area;
  Script({
      [&] {
        EXPECT_FALSE(IsWindowEnabled(owner));
        DeliverMouseMove(600, 400);  // over the owner: goes nowhere
        DeliverKey('A', true, false);
        for (char c : std::string("ab")) DeliverChar(uint8_t(c));
      },
      [&] {
        HWND dialog = GetParent(GetFocus());
        GetWindowRect(dialog, area);
        shownAt = &area;
        EXPECT_EQ(Pixel(area.left + 30, area.bottom - 8), (RGBColour{255, 255, 255}));
        EXPECT_EQ(Text(dialog, IdEdit, 40), "ab");
        DeliverKey(VK_RETURN, true, false);
      },
  });
  EXPECT_EQ(DialogBoxParam("PASSCHECK_DLG", owner, Ending(&ids)), IdOk);
  EXPECT_EQ(ids, std::vector<int>{IdOk});
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_TRUE(ownerInput_.empty());
  EXPECT_EQ(ChildWindows(owner).size(), 0u);
  // Where the dialog stood the owner's black background shows again.
  ASSERT_NE(shownAt, nullptr);
  Pump();
  EXPECT_EQ(Pixel(area.left + 30, area.bottom - 8), (RGBColour{0, 0, 0}));
  EXPECT_EQ(Pixel(area.right - 1, area.top), (RGBColour{0, 0, 0}));
  EXPECT_EQ(DialogsOpened(), std::vector<std::string>{"PASSCHECK_DLG"});
  EXPECT_EQ(DialogBoxParam("NO_SUCH_DLG", owner, Ending()), -1);
}

TEST_F(DialogTest, TheKeyThatOpensADialogDoesNotTypeIntoIt) {
  // As the saver does: a key opens the password dialog from its own handler.
  WNDCLASS wc;
  std::string typed;
  wc.lpfnWndProc = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m != WM_KEYDOWN) return DefWindowProc(h, m, w, l);
    Script({[] {}, [&] {
              typed = Text(GetParent(GetFocus()), IdEdit, 40);
              for (char c : std::string("xy")) DeliverChar(uint8_t(c));
            },
            [&] {
              typed += "|" + Text(GetParent(GetFocus()), IdEdit, 40);
              DeliverKey(VK_ESCAPE, true, false);
            }});
    DialogBoxParam("PASSCHECK_DLG", h, Ending());
    return 0;
  };
  wc.hbrBackground = GetStockObject(BLACK_BRUSH);
  wc.lpszClassName = "Waking";
  RegisterClass(wc);
  CreateWindow("Waking", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr);
  Pump();
  // The backend reports the key, the character it types and its release together.
  DeliverKey('A', true, false);
  DeliverChar('a');
  DeliverKey('A', false, false);
  Pump();
  EXPECT_EQ(typed, "|xy");
}

TEST_F(DialogTest, TheWindowSystemsCloseCancelsTheModalDialogFirst) {
  HWND owner = MakeOwner();
  std::vector<int> ids;
  Script({[] { DeliverClose(); }});
  EXPECT_EQ(DialogBoxParam("PASSCHECK_DLG", owner, Ending(&ids)), IdCancel);
  EXPECT_EQ(ids, std::vector<int>{IdCancel});
  EXPECT_TRUE(IsWindow(owner)) << "the owner goes after the dialog has ended";
  Pump();
  EXPECT_FALSE(IsWindow(owner));
}

TEST_F(DialogTest, ADialogWhoseOwnerGoesEndsAsCancelled) {
  HWND owner = MakeOwner();
  Script({[&] { DestroyWindow(owner); }});
  EXPECT_EQ(DialogBoxParam("PASSGET_DLG", owner, Ending()), IdCancel);
  EXPECT_FALSE(IsWindow(owner));
}

}  // namespace
