// The login password's check as whole headless runs, with pam_wrapper standing
// in for the system's PAM: its pam_matrix module knows the user running the
// tests with a password of the test's own, and service files of the test's
// own make PAM fail in the ways a system's can.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "settings/scramble.h"
#include "support/pam_wrapper.h"
#include "support/program.h"
#include "support/reference_picture.h"
#include "support/xvfb.h"

namespace {

constexpr const char* LoginText = "Tick-Tock-42";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct FlowRun {
  int exitCode = -1;
  std::string output, dump;
};

class LoginFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_OR_FAIL(std::filesystem::exists(PamWrapperLibrary) ? "" : "libpam-wrapper is not installed");
    std::filesystem::create_directories(dir_ / "services");
    const passwd* me = getpwuid(getuid());
    ASSERT_NE(me, nullptr);
    WriteFile(dir_ / "passdb", std::string(me->pw_name) + ":" + LoginText + ":tempora\n");
  }

  // The service "tempora" as these lines; none when empty.
  void Service(const std::string& lines) {
    std::filesystem::remove(dir_ / "services/tempora");
    if (!lines.empty()) WriteFile(dir_ / "services/tempora", lines);
  }
  std::string Matrix(const std::string& passdb) const {
    return std::string("auth required ") + PamWrapperModules + "pam_matrix.so passdb=" + passdb + "\n";
  }

  // The protected saver with the login source set (and this stored password,
  // if any), run through the script.
  FlowRun Run(const std::string& stored, const std::string& script, int frames,
              const std::vector<std::string>& more = {}) {
    WriteFile(dir_ / "CONTROL.INI",
              "[Tempora, the Screen Saver]\nPWProtected=1\nPasswordSource=login\n" +
                  (stored.empty() ? "" : "[Screensaver]\nPassword=" + Scramble(stored) + "\n"));
    WriteFile(dir_ / "input.txt", script);
    std::filesystem::remove(dir_ / "dump.json");
    std::vector<std::string> args = {"--backend=headless", "--start=2026-12-22T12:00:30.00",
                                     "--frames=" + std::to_string(frames), "--ini=" + dir_ / "CONTROL.INI",
                                     "--input=" + dir_ / "input.txt", "--dump-state=" + dir_ / "dump.json"};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back("/s");
    ProgramRun run = Wrapped(args);
    return {run.exitCode, run.output, ReadFile(dir_ / "dump.json")};
  }
  // The program run with pam_wrapper reading the test's services.
  ProgramRun Wrapped(const std::vector<std::string>& args) {
    std::vector<std::string> env = {std::string("LD_PRELOAD=") + PamWrapperLibrary, "PAM_WRAPPER=1",
                                    "PAM_WRAPPER_SERVICE_DIR=" + dir_ / "services"};
    env.insert(env.end(), SanitizerFriendly.begin(), SanitizerFriendly.end());
    return RunTempora(dir_, args, 60, env);
  }

  PamWrapperTurn turn_;
  TempDir dir_;
};

constexpr const char* TypeLogin = "5 move 100 100\n7 text Tick-Tock-42\n8 key Return\n";

TEST_F(LoginFlow, PamsAnswerAndMessagesReachTheDialog) {
  // The right password ends the saver at PAM's answer, at the dialog's next
  // look 50 ms after Return.
  Service(Matrix(dir_ / "passdb"));
  FlowRun right = Run("", TypeLogin, 100);
  EXPECT_EQ(right.exitCode, 0) << right.output;
  EXPECT_TRUE(Has(right.dump, "\"ended\": \"closed\"")) << right.dump;
  EXPECT_TRUE(Has(right.dump, "\"frames\": 14,")) << right.dump;
  // Keys while PAM checks, Escape too, are dropped: the answer still ends it.
  FlowRun pressed = Run("", std::string(TypeLogin) + "9 key Escape\n10 text x\n11 key Return\n", 100);
  EXPECT_TRUE(Has(pressed.dump, "\"ended\": \"closed\"")) << pressed.dump;
  EXPECT_TRUE(Has(pressed.dump, "\"frames\": 14,")) << pressed.dump;
  EXPECT_TRUE(Has(pressed.dump, "\"dialogs\": [\"PASSCHECK_DLG\"]")) << pressed.dump;

  // A wrong one waits as the stored password's do: refused at 13, the right
  // one typed during the second after it is dropped, the one after (113) ends it.
  FlowRun waited = Run("", "5 move 100 100\n7 text Tick-Tock-41\n8 key Return\n20 key Return\n30 move 101 100\n"
                           "40 text Tick-Tock-42\n41 key Return\n120 text Tick-Tock-42\n121 key Return\n",
                       200);
  EXPECT_TRUE(Has(waited.dump, "\"ended\": \"closed\"")) << waited.dump;
  EXPECT_TRUE(Has(waited.dump, "\"frames\": 127,")) << waited.dump;
  EXPECT_TRUE(Has(waited.dump, "\"message_boxes\": [{\"caption\": \"Alert\", \"text\": \"Invalid password.\"}]"))
      << waited.dump;

  // A module's messages come with the refusal.
  Service(std::string("auth optional ") + PamWrapperModules + "pam_chatty.so num_lines=1 info\n" + Matrix(dir_ / "passdb"));
  FlowRun chatty = Run("", "5 move 100 100\n7 text Tick-Tock-41\n8 key Return\n", 100);
  EXPECT_TRUE(Has(chatty.dump, "\"ended\": \"frames\"")) << chatty.dump;
  EXPECT_TRUE(Has(chatty.dump, "{\"caption\": \"Alert\", \"text\": \"Invalid password.\\u000a\\u000aAuthentication "
                               "succeeded"))
      << chatty.dump;
  EXPECT_FALSE(Has(chatty.output + chatty.dump, "Tick-Tock")) << "nothing typed is written";
}

TEST_F(LoginFlow, APamThatCannotCheckNeverUnlocks) {
  const std::string locked = "The screen stays locked. Install " + dir_ / "services/tempora";
  const std::string instead = "Type the saver's own password instead.";
  const struct {
    const char* what;
    std::string service;  // empty: no service file
    std::string cause;    // in the box and on stderr
  } failures[] = {
      {"no service file", "", "no PAM service file " + dir_ / "services/tempora"},
      {"a module that cannot be loaded", "auth required /nonexistent/pam_tempora_test.so\n",
       "PAM's service tempora failed: Module is unknown"},
      {"a module without its data", Matrix(dir_ / "missing-passdb"),
       "PAM's service tempora failed: Authentication service cannot retrieve authentication info"},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.what);
    Service(f.service);
    const std::string box = "\"text\": \"The login password cannot be checked: " + f.cause + "\\u000a\\u000a";
    // Nothing stored: the right login password, twice, opens nothing.
    FlowRun alone = Run("", std::string(TypeLogin) + "20 key Return\n30 move 101 100\n32 text Tick-Tock-42\n"
                                                     "33 key Return\n",
                        100);
    EXPECT_EQ(alone.exitCode, 0) << alone.output;
    EXPECT_TRUE(Has(alone.dump, "\"ended\": \"frames\"")) << alone.dump;
    EXPECT_TRUE(Has(alone.dump, "\"dialogs\": [\"PASSCHECK_DLG\", \"PASSCHECK_DLG\"]")) << alone.dump;
    EXPECT_TRUE(Has(alone.dump, box + locked)) << alone.dump;
    EXPECT_TRUE(Has(alone.output, "tempora: the login password cannot be checked: " + f.cause + "\n"))
        << alone.output;

    // A stored password takes the login one's place from then on.
    FlowRun fallback = Run("Kestrel", std::string(TypeLogin) + "20 key Return\n30 move 101 100\n32 text kestrel\n"
                                                                "33 key Return\n",
                           100);
    EXPECT_EQ(fallback.exitCode, 0) << fallback.output;
    EXPECT_TRUE(Has(fallback.dump, "\"ended\": \"closed\"")) << fallback.dump;
    EXPECT_TRUE(Has(fallback.dump, box + instead)) << fallback.dump;
  }
}

TEST_F(LoginFlow, PasswordSourceIsWrittenAndSetPasswordSaysWhichIsUsed) {
  const std::string ini = dir_ / "CONTROL.INI";
  const std::string section = "[Tempora, the Screen Saver]\n";
  WriteFile(ini, section + "PWProtected=1\n");
  // Without the service file it says so, and writes the setting all the same.
  ProgramRun login = Wrapped({"--password-source=login", "--ini=" + ini});
  EXPECT_EQ(login.exitCode, 0) << login.output;
  EXPECT_EQ(ReadFile(ini), section + "PWProtected=1\nPasswordSource=login\n");
  EXPECT_EQ(login.output, "tempora: the protected saver asks for your login password (PasswordSource=login in " +
                              ini + ")\ntempora: there is no PAM service file " + dir_ / "services/tempora" +
                              " yet: install Tempora's, which holds \"@include common-auth\"\n");
  Service(Matrix(dir_ / "passdb"));
  EXPECT_EQ(Wrapped({"--password-source=login", "--ini=" + ini}).output,
            "tempora: the protected saver asks for your login password (PasswordSource=login in " + ini + ")\n");

  // Configure mode: Set Password stores nothing and says which password is asked.
  WriteFile(dir_ / "input.txt", "1 keydown Left Alt\n1 key S\n1 keyup Left Alt\n3 key Return\n5 key Escape\n");
  ProgramRun configure = Wrapped({"--backend=headless", "--frames=20", "--ini=" + ini, "--input=" + dir_ / "input.txt",
                                  "--dump-state=" + dir_ / "dump.json", "/c"});
  EXPECT_EQ(configure.exitCode, 0) << configure.output;
  const std::string dump = ReadFile(dir_ / "dump.json");
  EXPECT_TRUE(Has(dump, "\"dialogs\": [\"CONFIG_DLG\"]")) << dump;
  EXPECT_TRUE(Has(dump, "{\"caption\": \"Configure Screen Saver\", \"text\": \"The saver asks for your login "
                        "password (PasswordSource=login in " + ini + ")."))
      << dump;
  EXPECT_EQ(ReadFile(ini), section + "PWProtected=1\nPasswordSource=login\n");

  // Back to the classic password, with a word on what is missing.
  ProgramRun classic = Wrapped({"--password-source=classic", "--ini=" + ini});
  EXPECT_EQ(classic.exitCode, 0);
  EXPECT_EQ(ReadFile(ini), section + "PWProtected=1\nPasswordSource=classic\n");
  EXPECT_EQ(classic.output, "tempora: the protected saver asks for its own password (PasswordSource=classic in " +
                                ini + ")\ntempora: no password is stored: set one with tempora /c\n");

  // A file that cannot be written: named, code 1.
  WriteFile(dir_ / "blocker", "not a directory");
  ProgramRun failed = Wrapped({"--password-source=login", "--ini=" + dir_ / "blocker/CONTROL.INI"});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_TRUE(Has(failed.output, dir_ / "blocker/CONTROL.INI")) << failed.output;
}

TEST_F(LoginFlow, TheDialogSaysItIsCheckingUntilPamAnswers) {
  // The run ends two frames after Return, before the dialog looks for the answer.
  Service(Matrix(dir_ / "passdb"));
  FlowRun run = Run("", TypeLogin, 10, {"--png=" + dir_ / "checking.png"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  Picture screen;
  ASSERT_TRUE(LoadPicture(dir_ / "checking.png", screen));
  // The dialog: "Checking..." in the field's place, OK and Cancel.
  EXPECT_TRUE(MatchesReference("tests/shell/checking-dialog.png", Crop(screen, 0, 16, 510, 102)));
}

}  // namespace
