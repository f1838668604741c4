// The dialogs as a person sees them.
#include "dialog_fixture.h"

namespace {

class DialogLook : public DialogFixture {};

TEST_F(DialogLook, ConfigDialogInsideAScreen) {
  WNDCLASS wc;
  wc.lpfnWndProc = DefDlgProc;
  wc.systemWindowBackground = true;
  wc.lpszClassName = "ScreenSaveDialog";
  RegisterClass(wc);
  CommandLog log;
  HWND d = CreateDialogParam("CONFIG_DLG", nullptr, log.Proc());
  ASSERT_NE(d, nullptr);
  Pump();
  Snapshot("config_dlg_popup");
  HWND pass = CreateDialogParam("PASSGET_DLG", d, log.Proc());
  ShowWindow(pass, SW_SHOW);
  Pump();
  Snapshot("passget_dlg");
}

}  // namespace
