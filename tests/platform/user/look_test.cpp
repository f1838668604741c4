// The dialogs as a person sees them, against reference images a person has
// looked at: the configuration window, the password dialog inside the saver's
// screen, and the "Invalid password." box.

#include "dialog_fixture.h"
#include "platform/user/drawn_messagebox.h"
#include "support/reference_picture.h"

namespace {

class DialogLook : public DialogFixture {
 protected:
  // The screen against tests/platform/user/NAME.png.
  static void ExpectScreen(const std::string& name) {
    EXPECT_TRUE(MatchesReference("tests/platform/user/" + name + ".png", TheDisplay()));
  }
  // A black full-screen window with something drawn on it, as the saver's.
  HWND SaverScreen() {
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = "Saver";
    RegisterClass(wc);
    HWND saver = CreateWindow("Saver", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr);
    Pump();
    HDC dc = GetDC(saver);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(239, 207, 63));
    HGDIOBJ old = SelectObject(dc, pen);
    for (int i = 0; i < 640; i += 8) {
      MoveTo(dc, i, 0);
      LineTo(dc, 640 - i, 479);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
    ReleaseDC(saver, dc);
    return saver;
  }
};

TEST_F(DialogLook, TheConfigurationWindow) {
  InitDisplay(479, 178, 24);
  WNDCLASS wc;
  wc.lpfnWndProc = DefDlgProc;
  wc.systemWindowBackground = true;
  wc.lpszClassName = "ScreenSaveDialog";
  RegisterClass(wc);
  CommandLog log;
  HWND d = CreateDialogParam("CONFIG_DLG", nullptr, log.Proc(), 0, {true});
  ASSERT_NE(d, nullptr);
  SendDlgItemMessage(d, 201, BM_SETCHECK, 1, 0);
  Pump();
  ExpectScreen("config_window");
}

TEST_F(DialogLook, ThePasswordDialogInTheSaversScreen) {
  HWND saver = SaverScreen();
  bool compared = false;
  Script({[] {
            for (char c : std::string("hawk")) DeliverChar(uint8_t(c));
          },
          [&] {
            ExpectScreen("password_dialog");
            compared = true;
            DeliverKey(VK_ESCAPE, true, false);
          }});
  DialogBoxParam("PASSCHECK_DLG", saver, [](HWND h, UINT m, WPARAM w, LPARAM) -> BOOL {
    if (m == WM_COMMAND) EndDialog(h, w);
    return m == WM_INITDIALOG;
  });
  EXPECT_TRUE(compared);
  // Gone: where it stood the saver's black background shows until frames draw again.
  Pump();
  ExpectScreen("password_dialog_closed");
}

TEST_F(DialogLook, TheInvalidPasswordBox) {
  HWND saver = SaverScreen();
  bool compared = false;
  Script({[] {}, [&] {  // drawn in the first turn, looked at in the second
    ExpectScreen("invalid_password");
    compared = true;
    DeliverKey(VK_RETURN, true, false);
  }});
  EXPECT_EQ(DrawnMessageBox(saver, "Invalid password.", "Alert", MB_OK), IDOK);
  EXPECT_TRUE(compared);
}

TEST_F(DialogLook, AnIconAndThreeButtons) {
  HWND saver = SaverScreen();
  Script({[] {}, [&] {
    ExpectScreen("message_box_icon");
    DeliverKey(VK_ESCAPE, true, false);
  }});
  EXPECT_EQ(DrawnMessageBox(saver,
                            "Cannot save the settings file /home/someone/.config/tempora/"
                            "CONTROL.INI: Permission denied.",
                            "Configure Screen Saver", MB_YESNOCANCEL | MB_ICONEXCLAMATION),
            IDCANCEL);
}

}  // namespace
