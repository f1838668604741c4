// Tempora in ~/.xscreensaver: the file made from the daemon's defaults, an
// existing file changed once and kept as a backup, and the errors naming the
// file at fault. The real daemon reading the result is in tests/hosts/.
#include "shell/xscreensaver_setup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "support/file_modes.h"
#include "support/temp_files.h"

namespace {

// Laid out as the daemon's app-defaults are: Xt's names, comments, a directive,
// three programs, one of them disabled and for GL.
const std::string Defaults =
    "! the daemon's defaults\n"
    "#error Do not run app-defaults files through xrdb!\n"
    "*mode:\t\t\trandom\n"
    "*programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
    "\t\t\t\tqix --root\t\t\t\t    \\n\n"
    "*hacks.maze.name: Maze\n";

// The three, then Tempora: number 4.
const std::string DefaultsList =
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
    "\t\t\t\tqix --root\t\t\t\t    \\n\\\n";

// The line an entry is added as.
const std::string Added = "\t\t\t\ttempora --root\t\t\t    \\n\n";

// Each test gets a directory of its own with the defaults in it and no user file yet. Several
// tests compare the directory's whole listing, so a stray temporary file or an unexpected backup
// fails them as well.
class XscreensaverSetupTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(dir_ / "XScreenSaver", Defaults); }

  // The user file is a parameter so that a test can point it at a directory that does not exist.
  // The select argument is left out here; the test for it calls SetUpXscreensaver itself.
  XscreensaverSetupResult Run(const std::string& userFile) {
    return SetUpXscreensaver({userFile, dir_ / "XScreenSaver", "tempora --root"});
  }

  TempDir dir_;
  // Must stay declared after dir_: members are initialised in the order of their declaration, and
  // this path is built from the directory's.
  const std::string user_ = dir_ / ".xscreensaver";
};

TEST_F(XscreensaverSetupTest, NewFileIsTheDefaultListWithTemporaAfterIt) {
  const XscreensaverSetupResult result = Run(user_);
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_TRUE(result.changed);
  // Numbers count from 1 and include disabled entries: maze 1, superquadrics 2 despite its leading
  // dash, qix 3, so the new entry is 4.
  EXPECT_EQ(result.number, 4);
  EXPECT_EQ(result.backup, "") << "nothing to back up";
  EXPECT_EQ(ReadFile(user_),
            "# XScreenSaver Preferences File\n"
            "# Made by tempora --setup-xscreensaver from the X screen-saver daemon's\n"
            "# defaults, " + dir_.path() + "/XScreenSaver: their programs list with Tempora\n"
            "# added. Every other setting stays the default until xscreensaver-settings\n"
            "# saves this file.\n\n" + DefaultsList + Added);
  EXPECT_EQ(result.message, "Made " + user_ + " from the X screen-saver daemon's defaults (" + dir_.path() +
                                "/XScreenSaver), with Tempora in its programs list as number 4: tempora --root");
  // The mask can only be read by setting another, so it is put back on the next line. With a mask
  // of 022 the mode expected below is 0644.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(ModeOf(user_), 0666u & ~mask) << "as the daemon's own settings program makes it";
  EXPECT_EQ(EntriesOf(dir_.path()), (std::vector<std::string>{".xscreensaver", "XScreenSaver"}));
}

// Whole file texts are compared, so a change outside the programs list fails too. The entry before
// the new one must end in \n and a continuation backslash, or the list would stop there; where a
// one-line list lacks them, both are expected to be added. A file without a final newline gets one
// before the list is appended.
TEST_F(XscreensaverSetupTest, ExistingFileGetsTemporaOnceAndKeepsTheRest) {
  struct Case {
    const char* what;
    std::string before, after;
    // The position from 1 in the list that counts. With two lists only the last one does: qix is 1
    // there and Tempora 2, not 3 as it would be over both.
    int number;
  } cases[] = {
      {"a list as the settings program writes it: Tempora after its last entry",
       "mode:\t\tone\nselected:\t1\nprograms:\t\\\n\t\t\t\tmaze --root\t\\n\\\n-\t\tGL: superquadrics --root\t\\n\n\nfade:\t\tFalse\n",
       "mode:\t\tone\nselected:\t1\nprograms:\t\\\n\t\t\t\tmaze --root\t\\n\\\n-\t\tGL: superquadrics --root\t\\n\\\n" +
           Added + "\nfade:\t\tFalse\n",
       3},
      {"a list of one line, with no \\n of its own",
       "programs: maze --root\nlock: True\n", "programs: maze --root \\n\\\n" + Added + "lock: True\n", 2},
      {"a commented-out Tempora is not in the list",
       "# programs: tempora --root\nprograms: qix --root \\n\n",
       "# programs: tempora --root\nprograms: qix --root \\n\\\n" + Added, 2},
      {"the last of two lists is the one the daemon takes, in any case of its name",
       "Programs: maze --root\nPROGRAMS: qix --root\n",
       "Programs: maze --root\nPROGRAMS: qix --root \\n\\\n" + Added, 2},
      {"no list: the defaults' list goes at the end, so the numbers stay",
       "timeout: 0:05:00", "timeout: 0:05:00\n\n" + DefaultsList + Added, 4},
      {"an empty list runs the defaults' list: it takes that list's place",
       "programs:\nlock: False\n", DefaultsList + Added + "lock: False\n", 4},
  };
  for (const Case& c : cases) {
    WriteFile(user_, c.before);
    // Group-readable but closed to others, which is not what a fresh file gets under a common mask
    // such as 022 (0644). The checks below can thus tell a mode carried over to the file and its
    // backup from a default one.
    chmod(user_.c_str(), 0640);
    const XscreensaverSetupResult result = Run(user_);
    ASSERT_TRUE(result.ok) << c.what << ": " << result.message;
    EXPECT_TRUE(result.changed) << c.what;
    EXPECT_EQ(result.number, c.number) << c.what;
    EXPECT_EQ(ReadFile(user_), c.after) << c.what;
    EXPECT_EQ(ModeOf(user_), 0640u) << c.what;
    EXPECT_EQ(result.backup, user_ + ".before-tempora") << c.what;
    EXPECT_EQ(ReadFile(result.backup), c.before) << c.what;
    EXPECT_EQ(ModeOf(result.backup), 0640u) << c.what;
    EXPECT_NE(result.message.find("The file as it was is kept in " + result.backup + "."), std::string::npos)
        << result.message;

    // Once is enough: the second run finds it and changes nothing.
    std::filesystem::remove(result.backup);
    // The backup was removed just before, so the listing below shows whether this run wrote one
    // again.
    const XscreensaverSetupResult again = Run(user_);
    EXPECT_TRUE(again.ok) << c.what;
    EXPECT_FALSE(again.changed) << c.what;
    EXPECT_EQ(again.number, c.number) << c.what;
    EXPECT_EQ(ReadFile(user_), c.after) << c.what;
    EXPECT_EQ(EntriesOf(dir_.path()), (std::vector<std::string>{".xscreensaver", "XScreenSaver"})) << c.what;
  }
}

// --select: Tempora added as without it, and made the daemon's one saver, its
// entry counted from 0; the rest of the file as it was.
TEST_F(XscreensaverSetupTest, SelectMakesItTheOneSaver) {
  struct Case {
    const char* what;
    // Empty optional and empty string would be different cases: without a value the file is not
    // written at all, and no backup is expected afterwards.
    std::optional<std::string> before;  // none: no file yet
    std::string after;
    int number;
  } cases[] = {
      {"a new user: the defaults' list, Tempora number 4, selected 3", std::nullopt,
       "# XScreenSaver Preferences File\n"
       "# Made by tempora --setup-xscreensaver from the X screen-saver daemon's\n"
       "# defaults, " + dir_.path() + "/XScreenSaver: their programs list with Tempora\n"
       "# added. Every other setting stays the default until xscreensaver-settings\n"
       "# saves this file.\n\n" + DefaultsList + Added + "mode:\t\tone\nselected:\t3\n",
       4},
      {"a random mode and another selection replaced where they stand",
       "mode:\t\trandom\nselected:\t0\nprograms: maze --root\nlock: True\n",
       "mode:\t\tone\nselected:\t1\nprograms: maze --root \\n\\\n" + Added + "lock: True\n", 2},
      {"Tempora already listed: only the mode and the selection change",
       "programs: tempora --root \\n\\\n qix --root \\n\nmode: blank\n",
       "programs: tempora --root \\n\\\n qix --root \\n\nmode:\t\tone\nselected:\t0\n", 1},
  };
  for (const Case& c : cases) {
    // All cases share one directory, so what the last one left goes first; otherwise the case
    // without a file would find one. Removing a path that does not exist is no error, which the
    // first round relies on.
    std::filesystem::remove(user_);
    std::filesystem::remove(user_ + ".before-tempora");
    if (c.before) WriteFile(user_, *c.before);
    const XscreensaverSetupResult result =
        SetUpXscreensaver({user_, dir_ / "XScreenSaver", "tempora --root", true});
    ASSERT_TRUE(result.ok) << c.what << ": " << result.message;
    // True even for the case that already lists Tempora: there the list stays as it is, and the
    // new mode and selected lines alone make the change.
    EXPECT_TRUE(result.changed) << c.what;
    EXPECT_EQ(result.number, c.number) << c.what;
    EXPECT_EQ(ReadFile(user_), c.after) << c.what;
    EXPECT_EQ(result.backup, c.before ? user_ + ".before-tempora" : "") << c.what;
    if (c.before) {
      EXPECT_EQ(ReadFile(result.backup), *c.before) << c.what;
    }
    // The message gives both ways of counting: for the second case the entry is number 2 and the
    // selection is 1.
    EXPECT_NE(result.message.find("Made it the daemon's one saver: mode: one, selected: " +
                                  std::to_string(c.number - 1) + " (number " + std::to_string(c.number) + ")."),
              std::string::npos)
        << result.message;

    // Again: already so, nothing changed.
    std::filesystem::remove(user_ + ".before-tempora");
    // Select is passed again, so this run has to find the entry, the mode and the selection all as
    // wanted before it may leave the file alone.
    const XscreensaverSetupResult again = SetUpXscreensaver({user_, dir_ / "XScreenSaver", "tempora --root", true});
    EXPECT_TRUE(again.ok) << c.what;
    EXPECT_FALSE(again.changed) << c.what << ": " << again.message;
    EXPECT_EQ(ReadFile(user_), c.after) << c.what;
    EXPECT_FALSE(std::filesystem::exists(user_ + ".before-tempora")) << c.what;
  }
}

TEST_F(XscreensaverSetupTest, TemporaAlreadyThereUnderAnyGuiseChangesNothing) {
  // Disabled, for a visual, with a name and a directory of its own: still Tempora, number 2.
  const std::string before =
      "programs: \\\n  qix --root \\n\\\n - GL: \"Tempora\" /opt/t/bin/tempora --root --depth=8 \\n\n";
  WriteFile(user_, before);
  // The listed command has another path and one more option than the one Run passes, so comparing
  // whole commands would miss it and add a second entry.
  const XscreensaverSetupResult result = Run(user_);
  EXPECT_TRUE(result.ok);
  EXPECT_FALSE(result.changed);
  EXPECT_EQ(result.number, 2);
  EXPECT_EQ(result.message, "Tempora is already number 2 in the programs list of " + user_ + ": nothing changed.");
  EXPECT_EQ(ReadFile(user_), before);
  EXPECT_EQ(EntriesOf(dir_.path()), (std::vector<std::string>{".xscreensaver", "XScreenSaver"}));
}

TEST_F(XscreensaverSetupTest, LinkedFileChangesAtItsTarget) {
  std::filesystem::create_directory(dir_ / "dotfiles");
  WriteFile(dir_ / "dotfiles/xscreensaver", "programs: qix --root \\n\n");
  // A relative target is resolved from the link's own directory, not from the working directory of
  // the test.
  std::filesystem::create_symlink("dotfiles/xscreensaver", user_);
  const XscreensaverSetupResult result = Run(user_);
  ASSERT_TRUE(result.ok) << result.message;
  // is_symlink looks at the link itself, while ReadFile below follows it. Together they show that
  // the target's contents changed and the link survived.
  EXPECT_TRUE(std::filesystem::is_symlink(user_)) << "the link was replaced";
  EXPECT_EQ(ReadFile(user_), "programs: qix --root \\n\\\n" + Added);
  // The backup belongs beside the real file, not beside the link.
  EXPECT_EQ(result.backup, dir_ / "dotfiles/xscreensaver.before-tempora");
  EXPECT_EQ(ReadFile(result.backup), "programs: qix --root \\n\n");
}

TEST_F(XscreensaverSetupTest, FailuresNameTheFileAndChangeNothing) {
  // No defaults, and defaults without a list.
  XscreensaverSetupResult result = SetUpXscreensaver({user_, dir_ / "none", "tempora --root"});
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, dir_ / "none" + ": cannot read the X screen-saver daemon's defaults: "
                                             "No such file or directory (is xscreensaver installed?); nothing changed");
  WriteFile(dir_ / "listless", "*mode: random\n");
  result = SetUpXscreensaver({user_, dir_ / "listless", "tempora --root"});
  EXPECT_EQ(result.message, dir_ / "listless" + ": the X screen-saver daemon's defaults have no programs list; "
                                                 "nothing changed");
  // Covers both failures above: neither may leave a user file behind.
  EXPECT_FALSE(std::filesystem::exists(user_));

  // A home that is gone.
  result = Run(dir_ / "gone/.xscreensaver");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, dir_ / "gone/.xscreensaver" + ": cannot write it in " + dir_ / "gone" +
                                ": No such file or directory; nothing changed");

  // Something that is not a file where the file should be.
  std::filesystem::create_directory(user_);
  result = Run(user_);
  EXPECT_EQ(result.message, user_ + ": cannot read it: it is not a regular file; nothing changed");
  std::filesystem::remove(user_);

  // Without its backup the file is not touched.
  WriteFile(user_, "programs: qix --root \\n\n");
  // A directory under the backup's name blocks the write even for root, whom permission bits would
  // not stop.
  std::filesystem::create_directory(user_ + ".before-tempora");
  result = Run(user_);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, user_ + ".before-tempora: cannot write the backup in " + dir_.path() +
                                ": Is a directory; nothing changed");
  EXPECT_EQ(ReadFile(user_), "programs: qix --root \\n\n");
  // The order matters in this comparison: capitals sort before small letters, so XScreenSaver
  // precedes listless, which is left from the second failure above. A temporary file left by the
  // failed backup would show up here.
  EXPECT_EQ(EntriesOf(dir_.path()),
            (std::vector<std::string>{".xscreensaver", ".xscreensaver.before-tempora", "XScreenSaver", "listless"}));
}

TEST(TemporaHackCommand, TheDaemonsOwnTemporaByNameAnyOtherByItsPath) {
  TempDir dir;
  std::filesystem::create_directories(dir / "usr/bin");
  std::filesystem::create_directories(dir / "usr/libexec/xscreensaver");
  WriteFile(dir / "usr/bin/tempora", "");
  // Resolved from the link's directory, two levels up is usr, so the link leads to
  // usr/bin/tempora.
  std::filesystem::create_symlink("../../bin/tempora", dir / "usr/libexec/xscreensaver/tempora");
  std::filesystem::create_directories(dir / "my build");
  WriteFile(dir / "my build/tempora", "");
  WriteFile(dir / "tempora", "");
  const std::string hacks = dir / "usr/libexec/xscreensaver";
  // The path given is not in the daemon's directory, but the link there leads to the same file, so
  // the bare name will do.
  EXPECT_EQ(TemporaHackCommand(dir / "usr/bin/tempora", hacks), "tempora --root");
  // The daemon's directory has a tempora here too, but it is a different file. Going by the name
  // alone would start the wrong program.
  EXPECT_EQ(TemporaHackCommand(dir / "tempora", hacks), dir / "tempora --root");
  // The daemon runs the line with sh.
  EXPECT_EQ(TemporaHackCommand(dir / "my build/tempora", hacks), "'" + dir / "my build/tempora' --root");
  // A daemon directory that does not exist is no error: the answer falls back to the program's own
  // path.
  EXPECT_EQ(TemporaHackCommand(dir / "tempora", dir / "none"), dir / "tempora --root");
}

}  // namespace
