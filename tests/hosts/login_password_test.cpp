// The login password through the system's real PAM stack: a throwaway user
// with a known password runs the protected headless saver, with the PAM
// service file that cmake installs put where PAM reads it.
#include "hosts/host_fixture.h"
#include "hosts/pam_service.h"
#include "settings/scramble.h"

namespace {

struct SaverRun {
  int exitCode = -1;
  std::string dump, output;
};

class LoginPassword : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_OR_FAIL(HostTestObstacle({"useradd", "chpasswd", "runuser", "cmake"}, true));
    service_ = std::make_unique<InstalledPamService>();
    ASSERT_TRUE(service_->Installed()) << "could not install " << InstalledPamService::Path;
    user_ = std::make_unique<ThrowawayUser>(LoginText);
    ASSERT_TRUE(user_->Made()) << "useradd failed";
    // Protected, the login source set, and a classic password stored as well.
    user_->WriteHomeFile("CONTROL.INI", "[Tempora, the Screen Saver]\nPWProtected=1\nPasswordSource=login\n"
                                        "[Screensaver]\nPassword=" + Scramble(ClassicText) + "\n");
  }

  // The protected headless saver run as the user with this script.
  SaverRun Run(const std::string& script, int frames) {
    user_->WriteHomeFile("input.txt", script);
    const std::string home = user_->Home();
    std::filesystem::remove(home + "/dump.json");
    const std::string log = home + "/log.txt";
    std::filesystem::remove(log);
    SaverRun run;
    run.exitCode = user_->Run("", {std::filesystem::absolute(TemporaBinary()).string(), "--backend=headless",
                                   "--start=2026-12-22T12:00:30.00", "--frames=" + std::to_string(frames),
                                   "--ini=" + home + "/CONTROL.INI", "--input=" + home + "/input.txt",
                                   "--dump-state=" + home + "/dump.json", "/s"},
                              log, 60);
    run.dump = ReadFile(home + "/dump.json");
    run.output = ReadFile(log);
    return run;
  }

  static constexpr const char* LoginText = "Tick-Tock-42";
  static constexpr const char* ClassicText = "Kestrel";
  std::unique_ptr<InstalledPamService> service_;
  std::unique_ptr<ThrowawayUser> user_;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(LoginPassword, OnlyTheUsersLoginPasswordEndsTheSaver) {
  const std::string alert = "\"message_boxes\": [{\"caption\": \"Alert\", \"text\": \"Invalid password.\"}]";
  const struct {
    const char* what;
    std::string script;
    int frames;
    bool closed;
    std::string dialogs, boxes, lastFrame;
  } cases[] = {
      // Return at 8; PAM's answer is taken at the dialog's next look, 50 ms on.
      {"the login password", "5 move 100 100\n7 text Tick-Tock-42\n8 key Return\n", 100, true,
       "[\"PASSCHECK_DLG\"]", "\"message_boxes\": []", "\"frames\": 14,"},
      // Wrong (refused at 13), the alert dismissed; the right one typed during
      // the second's wait after it is dropped, the one after the wait (at 113) ends it.
      {"wrong, then right during and after the wait",
       "5 move 100 100\n7 text Tick-Tock-41\n8 key Return\n20 key Return\n30 move 101 100\n"
       "40 text Tick-Tock-42\n41 key Return\n120 text Tick-Tock-42\n121 key Return\n",
       200, true, "[\"PASSCHECK_DLG\", \"PASSCHECK_DLG\"]", alert, "\"frames\": 127,"},
      // The stored password opens nothing while the login source is set.
      {"the classic stored password", "5 move 100 100\n7 text Kestrel\n8 key Return\n20 key Return\n", 60,
       false, "[\"PASSCHECK_DLG\"]", alert, "\"frames\": 60,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SaverRun run = Run(c.script, c.frames);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Has(run.dump, c.closed ? "\"ended\": \"closed\"" : "\"ended\": \"frames\"")) << run.dump;
    EXPECT_TRUE(Has(run.dump, "\"dialogs\": " + c.dialogs)) << run.dump;
    EXPECT_TRUE(Has(run.dump, c.boxes)) << run.dump;
    EXPECT_TRUE(Has(run.dump, c.lastFrame)) << run.dump;
    // Nothing of what was typed is written anywhere.
    EXPECT_FALSE(Has(run.output, "Tick-Tock")) << run.output;
    EXPECT_FALSE(Has(run.output, "Kestrel")) << run.output;
  }
}

}  // namespace
