// The configuration and password dialogs against a real settings file.
#include "settings/dialogs.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "framework/application.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/systime.h"
#include "platform/user/dialog_fixture.h"
#include "platform/user/drawn_messagebox.h"
#include "settings/password_prompt.h"
#include "settings/profile.h"
#include "settings/scramble.h"
#include "support/file_modes.h"
#include "shell/saver_window.h"

namespace {

// Drives the configuration dialog and the saver's password check with simulated keys, clicks and
// closes, then compares the settings file, the dialogs opened and the alerts shown. The
// application owns the window under test, while the file sits in a temporary directory and the
// clock moves by hand. Modal dialogs block the call that opens them, so a test queues its script
// of turns first, then makes the call, then looks at the result. Tests with several cases restart
// the user layer between them, but the settings file and the list of message boxes carry over.
class TestApp : public Application {
 public:
  TestApp() : Application(AppTitle) {}
  // Left empty because each test hands its own window to SetMainWindow.
  void MakeMainWindow() override {}
};

// The saver window without a clock: its password check is what is tested.
class TestSaver : public ScreenSaverWindow {
 public:
  TestSaver() : ScreenSaverWindow(nullptr, AppTitle) {}
  void DrawFrame() override {}
};

// Alt+letter as the backend delivers it.
void AltKey(uint16_t vk) {
  // The letter goes down and up while Alt is held, so both its events carry the Alt flag; the
  // release of Alt itself no longer does. Nothing is pumped here: the caller does that, or the
  // loop of the dialog that is open.
  DeliverKey(VK_MENU, true, true);
  DeliverKey(vk, true, true);
  DeliverKey(vk, false, true);
  DeliverKey(VK_MENU, false, false);
}
// Does not pump, so it suits a script turn, where the modal dialog's own loop picks the key up.
void Press(uint16_t vk) {
  DeliverKey(vk, true, false);
  DeliverKey(vk, false, false);
}
void Typed(const std::string& text) {
  for (char c : text) DeliverChar(uint8_t(c));
}

// Gives each test an empty directory, so the settings file does not exist until a test or the code
// under test writes it.
class SettingsDialogs : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    std::filesystem::create_directories(dir_ / "tempora");
    file_ = dir_ / "tempora/CONTROL.INI";
    // Must come before a window is opened, since the dialogs and the saver read their settings
    // from this path.
    SetSettingsFile(file_);
    UseDrawnMessageBoxes();
    // The wait after a wrong password runs on this clock: a hundredth a frame.
    SetTimeSource(clock_);
  }
  void TearDown() override {
    // The application owns the main window, so it goes first, while the user layer that window
    // belongs to is still up. Left to the member's destructor, it would go after the fixture's
    // teardown.
    app_.reset();
    DialogFixture::TearDown();
  }
  // The clock moves on by `seconds`.
  void Later(double seconds) { clock_->SetFrame(clock_->Frame() + int64_t(seconds * 100)); }
  // The application takes ownership before Create is called, so the returned pointer is borrowed
  // and must not be used once the dialog has closed.
  ConfigDialog* OpenConfig() {
    auto dialog = std::make_unique<ConfigDialog>(AppTitle, "CONFIG_DLG");
    ConfigDialog* d = dialog.get();
    app_->SetMainWindow(std::move(dialog));
    EXPECT_TRUE(d->Create());
    Pump();
    return d;
  }
  // Ownership is as in OpenConfig: the pointer is borrowed from the application.
  TestSaver* OpenSaver() {
    auto saver = std::make_unique<TestSaver>();
    TestSaver* s = saver.get();
    app_->SetMainWindow(std::move(saver));
    EXPECT_TRUE(s->Create());
    Pump();
    return s;
  }
  bool Checked(ConfigDialog* d) {
    return SendDlgItemMessage(d->Handle(), IdPasswordProtected, BM_GETCHECK, 0, 0) == 1;
  }
  // The configuration dialog has closed and the run is over.
  bool RunEnded() { return app_->MainWindow() == nullptr; }
  // Replaces the whole file without going through the dialogs, so a test of the password check
  // does not rest on the code that saves. The password is stored scrambled, as the check expects
  // it.
  void StorePassword(const std::string& typed, bool protectedOn) {
    WriteFile(file_, "[Screensaver]\nPassword=" + Scramble(typed) + "\n[" + AppTitle +
                         "]\nPWProtected=" + (protectedOn ? "1" : "0") + "\n");
  }

  TempDir dir_;
  std::string file_;
  std::unique_ptr<TestApp> app_ = std::make_unique<TestApp>();
  // Shared with the time source set in SetUp; keeping it here is what lets Later move the time the
  // password wait sees. Each frame is 0.01 s, so Later(1) adds 100 frames.
  std::shared_ptr<ScriptedClock> clock_ =
      std::make_shared<ScriptedClock>(DateOfDay{2026, 12, 22, 2}, TimeOfDay{12, 0, 0, 0}, 1);
};

TEST_F(SettingsDialogs, TheCheckBoxShowsTheStoredSetting) {
  // A missing file means off, any number but 0 seen here means on (2 as well as 1), and text that
  // is no number counts as 0. Section and key names match in any letter case, with blanks allowed
  // around the equals sign.
  const struct {
    const char* file;
    bool checked;
  } cases[] = {{nullptr, false},
               {"[Tempora, the Screen Saver]\nPWProtected=1\n", true},
               {"[tempora, THE screen saver]\npwprotected = 2\n", true},
               {"[Tempora, the Screen Saver]\nPWProtected=0\n", false},
               {"[Tempora, the Screen Saver]\nPWProtected=abc\n", false}};
  for (const auto& c : cases) {
    // The row without a file has to stay first: it deletes nothing, so after another row it would
    // read that row's file.
    if (c.file) WriteFile(file_, c.file);
    ConfigDialog* d = OpenConfig();
    EXPECT_EQ(Checked(d), c.checked) << (c.file ? c.file : "no file");
    DestroyWindow(d->Handle());
    StartUserLayer();
  }
}

TEST_F(SettingsDialogs, OkWritesTheCheckBoxAsOneOrZeroAndEndsTheRun) {
  // A comment and a foreign section stand ahead of ours, to show that saving leaves the rest of
  // the file as it was.
  const std::string others = "; kept\n[Other]\nkey=value\n";
  WriteFile(file_, others + "[Tempora, the Screen Saver]\nPWProtected=2\n");
  OpenConfig();
  Key(VK_RETURN);  // unchanged: written all the same
  EXPECT_TRUE(RunEnded());
  EXPECT_EQ(ReadFile(file_), others + "[Tempora, the Screen Saver]\nPWProtected=1\n");

  StartUserLayer();
  ConfigDialog* d = OpenConfig();
  // The first half left the setting at 1, so one click turns it off and OK must write 0.
  ClickOn(GetDlgItem(d->Handle(), IdPasswordProtected));
  ClickOn(GetDlgItem(d->Handle(), IDOK));
  EXPECT_TRUE(RunEnded());
  EXPECT_EQ(ReadFile(file_), others + "[Tempora, the Screen Saver]\nPWProtected=0\n");
}

TEST_F(SettingsDialogs, CancelAndCloseWriteNothing) {
  const std::string before = "[Tempora, the Screen Saver]\nPWProtected=0\n";
  for (int how = 0; how < 3; ++how) {
    WriteFile(file_, before);
    ConfigDialog* d = OpenConfig();
    // Alt+P turns the box on while the file says 0, so a stray save would change the file. Without
    // this change a save would write the same text and go unnoticed.
    KeyDown(VK_MENU, true);
    Key('P', true);
    KeyUp(VK_MENU, true);
    ASSERT_TRUE(Checked(d));
    if (how == 0) Key(VK_ESCAPE);
    if (how == 1) ClickOn(GetDlgItem(d->Handle(), IDCANCEL));
    if (how == 2) {
      PostMessage(d->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
      Pump();
    }
    EXPECT_TRUE(RunEnded()) << how;
    EXPECT_EQ(ReadFile(file_), before) << how;
    StartUserLayer();
  }
}

TEST_F(SettingsDialogs, SetPasswordStoresTheScrambledFormAtOnce) {
  ConfigDialog* d = OpenConfig();
  std::string whileOpen;
  // Queued before Alt+S, because the password dialog runs inside the Pump below. The second turn
  // reads the file while that dialog is still open, then accepts.
  Script({[] { Typed("Secret"); }, [&] {
            whileOpen = ReadFile(file_);
            Press(VK_RETURN);
          }});
  AltKey('S');
  Pump();
  EXPECT_EQ(DialogsOpened(), (std::vector<std::string>{"CONFIG_DLG", "PASSGET_DLG"}));
  EXPECT_EQ(whileOpen, "") << "nothing is written before OK";
  // The section for the check box is absent: setting a password saves the password alone. Scramble
  // gives the same result for either letter case, as the next check shows with "secret".
  EXPECT_EQ(ReadFile(file_), "[Screensaver]\nPassword=" + Scramble("SECRET") + "\n");
  EXPECT_EQ(ReadPasswordSettings(AppTitle).StoredPassword, Scramble("secret"));
  // Leaving with Cancel keeps the password but not a change of the check box.
  Key(VK_TAB);
  Key(VK_TAB);
  Key(VK_SPACE);
  // Makes sure that a change is pending; otherwise Cancel would have nothing to discard and the
  // last check would prove nothing.
  ASSERT_TRUE(Checked(d));
  Key(VK_ESCAPE);
  EXPECT_TRUE(RunEnded());
  EXPECT_EQ(ReadFile(file_), "[Screensaver]\nPassword=" + Scramble("SECRET") + "\n");
}

TEST_F(SettingsDialogs, AnEmptyOrCancelledPasswordWritesNothing) {
  StorePassword("old", true);
  const std::string before = ReadFile(file_);
  ConfigDialog* d = OpenConfig();
  // The closing case finds the dialog through the focus: the field has it, and the field's parent
  // is the dialog.
  const struct {
    const char* what;
    std::vector<std::function<void()>> turns;
  } cases[] = {
      {"OK with an empty field", {[] { Press(VK_RETURN); }}},
      {"Cancel after typing", {[] { Typed("new"); }, [] { Press(VK_ESCAPE); }}},
      {"closed after typing",
       {[] { Typed("new"); }, [] { PostMessage(GetParent(GetFocus()), WM_CLOSE, 0, 0); }}},
  };
  for (const auto& c : cases) {
    Script(c.turns);
    // SendMessage returns only after the password dialog has ended, so the file can be compared at
    // once.
    SendMessage(d->Handle(), WM_COMMAND, IdSetPassword, 0);
    EXPECT_EQ(ReadFile(file_), before) << c.what;
  }
  EXPECT_FALSE(RunEnded());
}

// The dialog answers what OK took: the scrambled form, empty for an empty
// field, and nothing at all after Cancel or a close.
TEST_F(SettingsDialogs, PasswordDialogsAnswerWhatOkTook) {
  ConfigDialog* d = OpenConfig();
  // An empty string and no value are different answers: the first means OK with nothing typed, the
  // second that the dialog was left without OK.
  const struct {
    const char* what;
    std::vector<std::function<void()>> turns;
    std::optional<std::string> typed;
  } cases[] = {
      {"OK after typing", {[] { Typed("Secret"); }, [] { Press(VK_RETURN); }}, Scramble("SECRET")},
      {"OK with an empty field", {[] { Press(VK_RETURN); }}, ""},
      {"Cancel after typing", {[] { Typed("new"); }, [] { Press(VK_ESCAPE); }}, std::nullopt},
      {"closed after typing",
       {[] { Typed("new"); }, [] { PostMessage(GetParent(GetFocus()), WM_CLOSE, 0, 0); }},
       std::nullopt},
  };
  for (const auto& c : cases) {
    Script(c.turns);
    EXPECT_EQ(AskForNewPassword(d), c.typed) << "PASSGET_DLG, " << c.what;
    Script(c.turns);
    EXPECT_EQ(AskForPassword(d), c.typed) << "PASSCHECK_DLG, " << c.what;
  }
  // One configuration dialog plus four cases, each asked through two dialogs: 1 + 4 * 2 = 9.
  EXPECT_EQ(DialogsOpened().size(), 9u) << "the configuration dialog and eight password dialogs";
  EXPECT_FALSE(std::filesystem::exists(file_)) << "asking stores nothing";
}

TEST_F(SettingsDialogs, ClosingTheWindowDuringSetPasswordEndsTheRunWritingNothing) {
  ConfigDialog* d = OpenConfig();
  // The close arrives while the password dialog is open over the configuration dialog, so both
  // have to end and the typed text is dropped.
  Script({[] { Typed("typed"); }, [] { DeliverClose(); }});
  SendMessage(d->Handle(), WM_COMMAND, IdSetPassword, 0);
  Pump();
  EXPECT_TRUE(RunEnded());
  EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(SettingsDialogs, FortyCharactersAreCutToThirtyNineWhenSetAndWhenTyped) {
  const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  ASSERT_EQ(forty.size(), 40u);
  ConfigDialog* d = OpenConfig();
  Script({[&] { Typed(forty); }, [] { Press(VK_RETURN); }});
  SendMessage(d->Handle(), WM_COMMAND, IdSetPassword, 0);
  // The fortieth character, D, is lost; the stored form is that of the text up to C.
  EXPECT_EQ(ReadPasswordSettings(AppTitle).StoredPassword, Scramble(forty.substr(0, 39)));
  // Setting a password does not turn protection on. Without this line CheckPassword would return
  // true without asking, and the cut would go untested.
  WritePasswordProtected(AppTitle, true);

  StartUserLayer();
  TestSaver* saver = OpenSaver();
  // Types 44 characters, of which the first 39 are those stored. The match holds because both
  // dialogs cut at the same length; a different limit in one of them would lock out a long
  // password.
  Script({[&] { Typed(forty + "EFGH"); }, [] { Press(VK_RETURN); }});
  EXPECT_TRUE(saver->CheckPassword()) << "the same long typing matches";
}

TEST_F(SettingsDialogs, CheckPasswordAsksOnlyWhenProtectedWithAPassword) {
  // Protection needs both the switch and a stored password that is not empty; with either lacking
  // the check passes at once. The row without a file comes first, before any other row has written
  // one.
  const struct {
    const char* what;
    const char* file;
  } noDialog[] = {
      {"no settings", nullptr},
      {"protection on, no password", "[Tempora, the Screen Saver]\nPWProtected=1\n"},
      {"protection on, an empty password",
       "[ScreenSaver]\nPassword=\n[Tempora, the Screen Saver]\nPWProtected=1\n"},
      {"protection off, a password", "[ScreenSaver]\nPassword=XYZ\n[Tempora, the Screen Saver]\nPWProtected=0\n"},
  };
  for (const auto& c : noDialog) {
    if (c.file) WriteFile(file_, c.file);
    TestSaver* saver = OpenSaver();
    // No turns are queued, since no dialog should open to use them.
    Script({});
    EXPECT_TRUE(saver->CheckPassword()) << c.what;
    EXPECT_TRUE(DialogsOpened().empty()) << c.what;
    StartUserLayer();
  }
}

TEST_F(SettingsDialogs, CheckPasswordComparesTheScrambledForms) {
  StorePassword("Kestrel", true);
  TestSaver* saver = OpenSaver();
  // Other letter case: the same stored form.
  Script({[] { Typed("kESTREL"); }, [] { Press(VK_RETURN); }});
  EXPECT_TRUE(saver->CheckPassword());
  EXPECT_TRUE(MessageBoxesShown().empty());

  // Wrong: the alert, dismissed with Enter, and the saver goes on.
  bool alertDrawn = false;
  Script({[] { Typed("falcon"); }, [] { Press(VK_RETURN); },
          [&] {
            // The focus is on a control of the alert, so its parent's title tells that the box is
            // really open as a window, not just recorded.
            alertDrawn = GetFocus() && GetWindowTextString(GetParent(GetFocus())) == "Alert";
            Press(VK_RETURN);
          }});
  EXPECT_FALSE(saver->CheckPassword());
  EXPECT_TRUE(alertDrawn);
  ASSERT_EQ(MessageBoxesShown().size(), 1u);
  EXPECT_EQ(MessageBoxesShown()[0].caption, "Alert");
  EXPECT_EQ(MessageBoxesShown()[0].text, "Invalid password.");

  // Cancel after a wrong attempt keeps that entry: the alert comes again.
  Script({[] { Press(VK_ESCAPE); }, [] { Press(VK_RETURN); }});
  EXPECT_FALSE(saver->CheckPassword());
  EXPECT_EQ(MessageBoxesShown().size(), 2u);
  EXPECT_EQ(DialogsOpened(),
            (std::vector<std::string>{"PASSCHECK_DLG", "PASSCHECK_DLG", "PASSCHECK_DLG"}));
  // A modal dialog disables its owner while it runs; the saver must be usable again after the last
  // one.
  EXPECT_TRUE(IsWindowEnabled(saver->Handle()));
}

// Cancel keeps the last attempt: after a wrong one it fails again with the
// alert, at the first prompt it shows nothing; an empty attempt is kept too.
TEST_F(SettingsDialogs, APromptRemembersTheLastAttempt) {
  TestSaver* saver = OpenSaver();
  // Kept apart from the prompt inside the saver window, so the attempts remembered here are this
  // object's own and the saver serves just as the owner of the dialogs.
  PasswordPrompt prompt;
  const auto cancel = [] { Press(VK_ESCAPE); };
  const auto dismiss = [] { Press(VK_RETURN); };
  // Cancel is judged by the attempt kept from before, which is why it can succeed after the right
  // password. The empty field then replaces that attempt, so the next Cancel fails, yet without an
  // alert: the count stays at 3 until the last row.
  const struct {
    const char* what;
    std::vector<std::function<void()>> turns;
    bool right;
    size_t alerts;  // shown so far
  } prompts[] = {
      {"Cancel first", {cancel}, false, 0},
      {"wrong", {[] { Typed("falcon"); }, [] { Press(VK_RETURN); }, dismiss}, false, 1},
      {"Cancel after the wrong one", {cancel, dismiss}, false, 2},
      {"Cancel again", {cancel, dismiss}, false, 3},
      {"right, in other letter case", {[] { Typed("kESTREL"); }, [] { Press(VK_RETURN); }}, true, 3},
      {"Cancel after the right one", {cancel}, true, 3},
      {"an empty field", {[] { Press(VK_RETURN); }}, false, 3},
      {"Cancel after the empty one", {cancel}, false, 3},
      {"wrong again", {[] { Typed("falcon"); }, [] { Press(VK_RETURN); }, dismiss}, false, 4},
  };
  for (const auto& p : prompts) {
    // Past the wait that any wrong password before makes.
    Later(31);
    Script(p.turns);
    EXPECT_EQ(prompt.Check(saver, Scramble("Kestrel")), p.right) << p.what;
    ASSERT_EQ(MessageBoxesShown().size(), p.alerts) << p.what;
    if (p.alerts > 0) {
      EXPECT_EQ(MessageBoxesShown().back().text, "Invalid password.") << p.what;
    }
  }
  // One dialog for each of the nine rows, those ended by Cancel included.
  EXPECT_EQ(DialogsOpened(), std::vector<std::string>(9, "PASSCHECK_DLG"));

  // A new saver window starts with no attempt: Cancel shows nothing.
  StartUserLayer();
  StorePassword("Kestrel", true);
  TestSaver* next = OpenSaver();
  Script({cancel});
  EXPECT_FALSE(next->CheckPassword());
  // The list of message boxes outlives StartUserLayer, so the count is still 4, not 0.
  EXPECT_EQ(MessageBoxesShown().size(), 4u) << "no alert since the four above";
}

// After a wrong attempt and Cancel, the right password closes the saver.
TEST_F(SettingsDialogs, TheRightPasswordClosesTheSaverAfterAWrongOneAndCancel) {
  StorePassword("Kestrel", true);
  TestSaver* saver = OpenSaver();
  // The third turn dismisses the alert, which must be gone before RequestClose can return.
  Script({[] { Typed("falcon"); }, [] { Press(VK_RETURN); }, [] { Press(VK_RETURN); }});
  saver->RequestClose(WM_KEYDOWN);
  Script({[] { Press(VK_ESCAPE); }, [] { Press(VK_RETURN); }});
  saver->RequestClose(WM_KEYDOWN);
  EXPECT_EQ(MessageBoxesShown().size(), 2u);
  EXPECT_NE(app_->MainWindow(), nullptr) << "refused twice, the saver goes on";
  // One second is the wait after a single wrong password. It is enough here because the cancelled
  // prompt, though it showed the alert again, is no second guess; that would call for 2 s and the
  // right password would be dropped.
  Later(1);
  Script({[] { Typed("Kestrel"); }, [] { Press(VK_RETURN); }});
  saver->RequestClose(WM_KEYDOWN);
  Pump();
  EXPECT_EQ(app_->MainWindow(), nullptr) << "the right password closes it";
  EXPECT_EQ(MessageBoxesShown().size(), 2u);
}

// The text in the open password dialog's place of the field while it waits; "" when it takes a password.
std::string WaitShown() {
  // While the wait hides the field, the dialog itself may have the focus; otherwise a control has
  // it and the dialog is its parent.
  HWND focus = GetFocus();
  HWND dialog = focus && IsDialog(focus) ? focus : GetParent(focus);
  // The wait text and the field must take turns. "both shown" here and "no field" below are
  // answers no test expects, so either mix-up fails the comparison.
  for (HWND child : ChildWindows(dialog))
    if (GetClassName(child) == "Static" && GetWindowTextString(child).rfind("Wait ", 0) == 0)
      return IsWindowShown(GetDlgItem(dialog, IdPassword)) ? "both shown" : GetWindowTextString(child);
  return IsWindowShown(GetDlgItem(dialog, IdPassword)) ? "" : "no field";
}

TEST_F(SettingsDialogs, EachWrongPasswordInARowMakesTheNextWaitLonger) {
  StorePassword("Kestrel", true);
  TestSaver* saver = OpenSaver();
  PasswordPrompt prompt;
  std::vector<std::string> seen;
  const auto see = [&] { seen.push_back(WaitShown()); };
  // 1 s after the first, doubling, at most 30 s.
  const struct {
    double wait;
    const char* shown;
  } waits[] = {{1, "Wait 1 second"}, {2, "Wait 2 seconds"}, {4, "Wait 4 seconds"}, {8, "Wait 8 seconds"},
               {16, "Wait 16 seconds"}, {30, "Wait 30 seconds"}, {30, "Wait 30 seconds"}};
  // The first wrong one: no wait before it.
  Script({see, [] { Typed("falcon"); }, [] { Press(VK_RETURN); }, [] { Press(VK_RETURN); }});
  EXPECT_FALSE(prompt.Check(saver, Scramble("Kestrel")));
  EXPECT_EQ(seen, std::vector<std::string>{""});
  for (const auto& w : waits) {
    SCOPED_TRACE(w.shown);
    seen.clear();
    // The right password typed and entered during the wait is dropped; the
    // wrong one typed after it is a guess.
    Script({see, [] { Typed("Kestrel"); }, [] { Press(VK_RETURN); }, [&] { Later(w.wait - 0.01); }, see,
            [&] { Later(0.01); }, see, [] { Typed("falcon"); }, [] { Press(VK_RETURN); },
            [] { Press(VK_RETURN); }});
    // Taken before the prompt so that exactly one new alert can be required: the one for "falcon".
    // The password dropped during the wait must neither raise an alert nor let the user in.
    const size_t alerts = MessageBoxesShown().size();
    EXPECT_FALSE(prompt.Check(saver, Scramble("Kestrel")));
    // The time left is rounded up. For the 8 s row, 799 frames leave 0.01 s, still shown as "Wait
    // 1 second"; one more frame makes 800 and the field is back.
    EXPECT_EQ(seen, (std::vector<std::string>{w.shown, "Wait 1 second", ""}));
    EXPECT_EQ(MessageBoxesShown().size(), alerts + 1);
  }
  // The right one after the last wait ends them: the next wrong one waits 1 s again.
  Later(30);
  Script({[] { Typed("kestrel"); }, [] { Press(VK_RETURN); }});
  EXPECT_TRUE(prompt.Check(saver, Scramble("Kestrel")));
  // The clock has not moved since the right password, so this guess is taken only if that password
  // cleared the wait.
  Script({[] { Typed("falcon"); }, [] { Press(VK_RETURN); }, [] { Press(VK_RETURN); }});
  EXPECT_FALSE(prompt.Check(saver, Scramble("Kestrel")));
  // What was typed during the wait is not kept for after it: Return then finds the
  // field empty, which is no guess (no alert).
  seen.clear();
  Script({see, [] { Typed("Kestrel"); }, [&] { Later(1); }, see, [] { Press(VK_RETURN); }});
  const size_t alerts = MessageBoxesShown().size();
  EXPECT_FALSE(prompt.Check(saver, Scramble("Kestrel")));
  EXPECT_EQ(seen, (std::vector<std::string>{"Wait 1 second", ""}));
  EXPECT_EQ(MessageBoxesShown().size(), alerts);
}

TEST_F(SettingsDialogs, CancelOrAnEmptyFieldFirstShowsNoAlert) {
  StorePassword("Kestrel", true);
  // Enter on an untouched field is an empty attempt and so no guess; it refuses like Cancel,
  // without an alert.
  for (uint16_t key : {VK_ESCAPE, VK_RETURN}) {
    TestSaver* saver = OpenSaver();
    Script({[key] { Press(key); }});
    EXPECT_FALSE(saver->CheckPassword()) << key;
    EXPECT_TRUE(MessageBoxesShown().empty()) << key;
    StartUserLayer();
  }
}

TEST_F(SettingsDialogs, AFailedWriteIsShownWithTheFileItNames) {
  // A file where the directory should be stops root as well as anyone.
  WriteFile(dir_ / "blocker", "not a directory");
  const std::string file = dir_ / "blocker/CONTROL.INI";
  // Replaces the path from SetUp. The directory cannot be made where a file stands, so each save
  // fails.
  SetSettingsFile(file);
  ConfigDialog* d = OpenConfig();
  std::string alert;
  // This turn runs inside the error box that the Enter below brings up. It has to dismiss the box,
  // or that key's handling would not finish.
  Script({[&] {
    alert = GetWindowTextString(GetParent(GetFocus()));
    Press(VK_RETURN);
  }});
  Key(VK_RETURN);
  ASSERT_EQ(MessageBoxesShown().size(), 1u);
  EXPECT_NE(MessageBoxesShown()[0].text.find(file), std::string::npos)
      << MessageBoxesShown()[0].text;
  EXPECT_EQ(alert, MessageBoxesShown()[0].caption) << "drawn in the dialog's window";
  EXPECT_FALSE(RunEnded()) << "not saved: the dialog stays for another try or Cancel";

  // The third turn is for the error box: the password is accepted by the dialog, and the save
  // fails afterwards.
  Script({[] { Typed("secret"); }, [] { Press(VK_RETURN); }, [] { Press(VK_RETURN); }});
  SendMessage(d->Handle(), WM_COMMAND, IdSetPassword, 0);
  ASSERT_EQ(MessageBoxesShown().size(), 2u);
  EXPECT_NE(MessageBoxesShown()[1].text.find(file), std::string::npos);
}

TEST_F(SettingsDialogs, TheSaverTakesTheInputGrabWhenItWillAskForThePassword) {
  // The last row has no PWProtected at all, which counts as off.
  const struct {
    const char* what;
    std::string file;
    bool grabbed;
  } cases[] = {{"protected with a password", "[ScreenSaver]\nPassword=XYZ\n[" + std::string(AppTitle) +
                                                 "]\nPWProtected=1\n", true},
               {"protected without a password", "[" + std::string(AppTitle) + "]\nPWProtected=1\n", false},
               {"a password, not protected", "[ScreenSaver]\nPassword=XYZ\n", false}};
  for (const auto& c : cases) {
    auto backend = std::make_unique<HeadlessBackend>();
    HeadlessBackend* headless = backend.get();
    // Set before the saver opens, because the grab is asked of the backend in use at that moment.
    SetBackend(std::move(backend));
    WriteFile(file_, c.file);
    OpenSaver();
    EXPECT_EQ(headless->InputGrabbed(), c.grabbed) << c.what;
    // The backend is owned by the platform layer and goes away here, so the borrowed pointer must
    // be read before this line.
    SetBackend(nullptr);
    StartUserLayer();
  }
}

}  // namespace
