// tempora --setup-xscreensaver as a new user runs it: a user with no
// ~/.xscreensaver, the set-up, and the real daemon taking Tempora from the
// file by the number the set-up gave. The build's own tempora is in the file
// by its full path, so an installed one never stands in for it.
#include <sys/stat.h>

#include <regex>

#include "hosts/host_fixture.h"

namespace {

pid_t ParentOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("PPid:", 0) == 0) return pid_t(std::stol(line.substr(5)));
  return 0;
}

class XscreensaverSetupTest : public DaemonUserTest {
 protected:
  void SetUp() override {
    Prepare({"Xvfb", "xscreensaver", "xscreensaver-command", "runuser", "useradd"});
    if (HasFatalFailure() || IsSkipped()) return;
    file_ = user_->Home() + "/.xscreensaver";
    daemonLog_ = user_->Home() + "/xscreensaver.log";
  }

  std::string Tempora() const { return std::filesystem::absolute(TemporaBinary()).string(); }

  // The set-up as the user: its exit code, its output in `output`.
  int SetUpAsUser(std::string& output, bool select = false) {
    const std::string log = user_->Home() + "/setup-" + std::to_string(runs_++) + ".log";
    std::vector<std::string> command{Tempora(), "--setup-xscreensaver"};
    if (select) command.push_back("--select");
    const int code = user_->Run(server_.Display(), command, log);
    output = ReadFile(log);
    return code;
  }

  // The number the set-up says to select, 0 when it names none.
  static int NumberIn(const std::string& output) {
    std::smatch match;
    if (!std::regex_search(output, match, std::regex("xscreensaver-command -select ([0-9]+)\n"))) return 0;
    return std::stoi(match[1]);
  }

  // The daemon as the user, up once it answers -version.
  void StartDaemon() {
    user_->Start(server_.Display(), {"xscreensaver", "--no-splash", "--verbose"}, daemonLog_);
    const std::string version = user_->Home() + "/version.log";
    ASSERT_TRUE(WaitUntil(15, [&] {
      return user_->Run(server_.Display(), {"xscreensaver-command", "-version"}, version) == 0;
    })) << ReadFile(daemonLog_);
    EXPECT_NE(ReadFile(version).find("XScreenSaver 6."), std::string::npos) << ReadFile(version);
  }

  // -select N: the daemon runs the program at N in the list it loaded, under
  // itself, drawing the clock into its window.
  void ExpectTemporaSelectedAs(int number) {
    ASSERT_EQ(user_->Run(server_.Display(), {"xscreensaver-command", "-select", std::to_string(number)},
                         daemonLog_),
              0);
    ASSERT_TRUE(WaitUntil(15, [&] { return ProcessesOf(user_->Uid(), "tempora").size() == 1; }))
        << ReadFile(daemonLog_);
    EXPECT_EQ(LinesWith(daemonLog_, "forked \"" + Tempora() + " --root\""), 1) << ReadFile(daemonLog_);
    const pid_t tempora = ProcessesOf(user_->Uid(), "tempora").front();
    const std::vector<pid_t> daemon = ProcessesOf(user_->Uid(), "xscreensaver");
    ASSERT_EQ(daemon.size(), 1u);
    EXPECT_EQ(ParentOf(ParentOf(tempora)), daemon.front()) << "not the daemon's (through its xscreensaver-gfx)";
    EXPECT_TRUE(WaitUntil(10, [&] {
      int w = 0, h = 0;
      const std::vector<uint32_t> pixels = client_->Pixels(client_->Root(), w, h);
      return CountPixels(pixels, w, FacePixel24) >= ClockPixels;
    })) << ReadFile(daemonLog_);
  }

  std::string file_, daemonLog_;
  int runs_ = 0;
};

// The daemon already runs, as it does from the desktop's start, when the user
// first sets Tempora up.
TEST_F(XscreensaverSetupTest, NewUserGetsTheFileAndTheDaemonRunsTemporaByItsNumber) {
  ASSERT_FALSE(std::filesystem::exists(file_)) << "a new user has no such file";
  StartDaemon();
  std::string output;
  ASSERT_EQ(SetUpAsUser(output), 0) << output;
  const int number = NumberIn(output);
  ASSERT_GT(number, 1) << output;
  EXPECT_NE(output.find("Made " + file_ + " from the X screen-saver daemon's defaults "
                        "(/etc/X11/app-defaults/XScreenSaver), with Tempora in its programs list as number " +
                        std::to_string(number) + ": " + Tempora() + " --root\n"),
            std::string::npos)
      << output;
  struct stat info {};
  ASSERT_EQ(stat(file_.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, user_->Uid());
  const std::string made = ReadFile(file_);
  EXPECT_EQ(LinesWith(file_, Tempora() + " --root"), 1) << made;
  ExpectTemporaSelectedAs(number);

  // Run again: Tempora is found, the file stays as it is, no backup.
  ASSERT_EQ(SetUpAsUser(output), 0) << output;
  EXPECT_NE(output.find("Tempora is already number " + std::to_string(number) + " in the programs list of " +
                        file_ + ": nothing changed.\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(ReadFile(file_), made);
  EXPECT_FALSE(std::filesystem::exists(file_ + ".before-tempora"));
  EXPECT_EQ(user_->Run(server_.Display(), {"xscreensaver-command", "-deactivate"}, daemonLog_), 0);
}

// A file of the user's own: three entries (none installed here; the daemon
// lists them all the same), so Tempora is number 4, before the defaults the
// daemon merges in after them; the settings stay.
TEST_F(XscreensaverSetupTest, ExistingFileGetsTemporaAfterItsListAndKeepsItsSettings) {
  const std::string before =
      "timeout:\t0:30:00\nlock:\t\tFalse\nfade:\t\tFalse\nmode:\t\trandom\n"
      "programs:\t\\\n\t\tqix --root\t\\n\\\n-\t\tmaze --root\t\\n\\\n- GL:\t\tsuperquadrics --root\t\\n\n";
  user_->WriteHomeFile(".xscreensaver", before);
  std::string output;
  ASSERT_EQ(SetUpAsUser(output), 0) << output;
  EXPECT_EQ(NumberIn(output), 4) << output;
  EXPECT_EQ(ReadFile(file_ + ".before-tempora"), before);
  EXPECT_EQ(ReadFile(file_).rfind(before.substr(0, before.find("programs:")), 0), 0u) << ReadFile(file_);
  StartDaemon();
  ExpectTemporaSelectedAs(4);
  EXPECT_EQ(user_->Run(server_.Display(), {"xscreensaver-command", "-deactivate"}, daemonLog_), 0);
}

// With --select the daemon, running already, starts Tempora itself when the
// screen goes idle (-activate), of the 250-odd programs in its list.
TEST_F(XscreensaverSetupTest, SelectMakesTheDaemonsIdleStartTempora) {
  StartDaemon();
  std::string output;
  ASSERT_EQ(SetUpAsUser(output, true), 0) << output;
  const int number = NumberIn(output);
  ASSERT_GT(number, 1) << output;
  EXPECT_NE(output.find("Made it the daemon's one saver: mode: one, selected: " + std::to_string(number - 1)),
            std::string::npos)
      << output;
  EXPECT_EQ(LinesWith(file_, "mode:\t\tone"), 1) << ReadFile(file_);
  ASSERT_EQ(user_->Run(server_.Display(), {"xscreensaver-command", "-activate"}, daemonLog_), 0);
  ASSERT_TRUE(WaitUntil(15, [&] { return ProcessesOf(user_->Uid(), "tempora").size() == 1; }))
      << ReadFile(daemonLog_);
  EXPECT_EQ(LinesWith(daemonLog_, "forked \"" + Tempora() + " --root\""), 1) << ReadFile(daemonLog_);
  EXPECT_TRUE(WaitUntil(10, [&] {
    int w = 0, h = 0;
    const std::vector<uint32_t> pixels = client_->Pixels(client_->Root(), w, h);
    return CountPixels(pixels, w, FacePixel24) >= ClockPixels;
  })) << ReadFile(daemonLog_);
  EXPECT_EQ(user_->Run(server_.Display(), {"xscreensaver-command", "-deactivate"}, daemonLog_), 0);
}

TEST_F(XscreensaverSetupTest, HomeTheUserCannotWriteIsNamed) {
  ASSERT_EQ(chmod(user_->Home().c_str(), 0555), 0);
  std::string output;
  EXPECT_EQ(SetUpAsUser(output), 1) << output;
  EXPECT_EQ(output, "tempora: " + file_ + ": cannot write it in " + user_->Home() +
                        ": Permission denied; nothing changed\n");
  EXPECT_FALSE(std::filesystem::exists(file_));
}

}  // namespace
