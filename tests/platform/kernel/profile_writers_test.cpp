// The settings file against other writers, other users and earlier failures:
// line ends, unreadable files, concurrent processes, planted links, stale
// temporary files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/kernel/profile.h"
#include "support/deadline.h"
#include "support/file_modes.h"

namespace {

std::string Get(const char* section, const char* key, const std::string& file) {
  char buffer[256];
  int length = GetPrivateProfileString(section, key, "(absent)", buffer, sizeof buffer, file);
  return std::string(buffer, size_t(length));
}

constexpr uid_t Nobody = 65534;

TEST(ProfileLineEnds, BareCarriageReturnEndsALineAsLfAndCrLfDo) {
  TempDir dir;
  std::string file = dir / "CONTROL.INI";
  // An old Macintosh editor's file: the protection it states must hold.
  WriteFile(file, "[Tempora, the Screen Saver]\rPWProtected=1\r[ScreenSaver]\rPassword=SECRET\r");
  EXPECT_EQ(GetPrivateProfileInt("Tempora, the Screen Saver", "PWProtected", 0, file), 1u);
  EXPECT_EQ(Get("ScreenSaver", "Password", file), "SECRET");

  // Written back in its own style, every other byte kept.
  ASSERT_EQ(WritePrivateProfileString("ScreenSaver", "Password", "NEW", file), TRUE);
  ASSERT_EQ(WritePrivateProfileString("ScreenSaver", "Added", "1", file), TRUE);
  EXPECT_EQ(ReadFile(file),
            "[Tempora, the Screen Saver]\rPWProtected=1\r[ScreenSaver]\rPassword=NEW\rAdded=1\r");

  // All three styles in one file; a CR just before LF is one line end.
  WriteFile(file, "[A]\rx=1\r\ny=2\nz=3\r\r\nw=4");
  EXPECT_EQ(Get("A", "x", file), "1");
  EXPECT_EQ(Get("A", "y", file), "2");
  EXPECT_EQ(Get("A", "z", file), "3");
  EXPECT_EQ(Get("A", "w", file), "4");
}

TEST(ProfileRemoval, ASectionRemovedIsGoneThoughItCameInParts) {
  // Found by fuzzing: a later part of the same name took the removed one's place.
  TempDir dir;
  std::string file = dir / "CONTROL.INI";
  WriteFile(file, "\xEF\xBB\xBF[current]\nx=1\n[B]\ny=2\n[CURRENT]\nx=3\n");
  ASSERT_EQ(WritePrivateProfileString("Current", nullptr, nullptr, file), TRUE);
  EXPECT_EQ(Get("current", "x", file), "(absent)");
  EXPECT_EQ(ReadFile(file), "\xEF\xBB\xBF[B]\ny=2\n");
}

TEST(ProfileReadFailure, AnUnreadableFileIsReportedWithItsCause) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  std::string file = dir / "CONTROL.INI";
  WriteFile(file, "[A]\nx=1\n");
  ASSERT_EQ(chmod(file.c_str(), 0200), 0);  // the owner may write it but not read it
  ASSERT_EQ(chown(file.c_str(), Nobody, Nobody), geteuid() == 0 ? 0 : -1);
  // Root reads through permission bits: the read runs as the file's owner.
  pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(Nobody) != 0 || setuid(Nobody) != 0)) _exit(99);
    UINT value = GetPrivateProfileInt("A", "x", 7, file);
    bool reported = LastProfileErrorFile() == file &&
                    LastProfileError() == "Cannot read the settings file " + file +
                                              ": Permission denied.";
    _exit(value == 7 && reported ? 0 : 1);
  }
  const int status = WaitForProcess(child, 30);
  ASSERT_TRUE(status >= 0 && WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "default answered and the cause named";
}

TEST(ProfileWriters, TwoProcessesWritingAtOnceLoseNothing) {
  TempDir dir;
  std::string file = dir / "CONTROL.INI";
  WriteFile(file, "; shared\n[Keep]\nMe=1\n");
  constexpr int Writes = 150;
  auto writer = [&](char name) {
    pid_t pid = fork();
    if (pid == 0) {
      bool all = true;
      for (int i = 0; i < Writes; ++i) {
        std::string key = std::string(1, name) + std::to_string(i);
        all = WritePrivateProfileString("Race", key.c_str(), std::to_string(i).c_str(), file) &&
              all;
      }
      _exit(all ? 0 : 1);
    }
    return pid;
  };
  pid_t a = writer('A'), b = writer('B');
  for (pid_t pid : {a, b}) {
    const int status = WaitForProcess(pid, 60);
    ASSERT_TRUE(status >= 0 && WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a write answered FALSE";
  }
  int lost = 0;
  for (char name : {'A', 'B'})
    for (int i = 0; i < Writes; ++i)
      if (Get("Race", (std::string(1, name) + std::to_string(i)).c_str(), file) !=
          std::to_string(i))
        ++lost;
  EXPECT_EQ(lost, 0) << "of " << 2 * Writes << " keys";
  EXPECT_EQ(Get("Keep", "Me", file), "1");
  EXPECT_EQ(ReadFile(file).rfind("; shared\n[Keep]\nMe=1\n", 0), 0u);
  EXPECT_EQ(EntriesOf(dir.path()), std::vector<std::string>{"CONTROL.INI"});
}

TEST(ProfileLinks, ALinkPlantedByAnotherUserIsNotWrittenThrough) {
  TempDir dir;
  std::string target = dir / "VICTIM";
  WriteFile(target, "[A]\nx=1\n");
  std::string link = dir / "CONTROL.INI";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  if (lchown(link.c_str(), Nobody, Nobody) != 0)
    GTEST_SKIP() << "giving a link to another user needs root";

  EXPECT_EQ(WritePrivateProfileString("A", "x", "2", link), FALSE);
  EXPECT_EQ(LastProfileErrorFile(), link);
  EXPECT_EQ(LastProfileError(), "Cannot save the settings file " + link +
                                    ": it is a symbolic link owned by another user.");
  EXPECT_EQ(ReadFile(target), "[A]\nx=1\n");
  struct stat info {};
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));

  // A link of ours that leads to theirs is refused all the same.
  std::string ours = dir / "OURS.INI";
  ASSERT_EQ(symlink("CONTROL.INI", ours.c_str()), 0);
  EXPECT_EQ(WritePrivateProfileString("A", "x", "2", ours), FALSE);
  EXPECT_EQ(ReadFile(target), "[A]\nx=1\n");

  // Root's links, like our own, are followed.
  ASSERT_EQ(lchown(link.c_str(), 0, 0), 0);
  EXPECT_EQ(WritePrivateProfileString("A", "x", "3", ours), TRUE) << LastProfileError();
  EXPECT_EQ(ReadFile(target), "[A]\nx=3\n");
}

TEST(ProfileTemporaries, AWriteRemovesItsOwnStaleTemporaryFiles) {
  TempDir dir;
  std::string file = dir / "CONTROL.INI";
  WriteFile(file, "[A]\nx=1\n");
  auto plant = [&](const std::string& name, int ageSeconds) {
    WriteFile(dir / name, "half a write");
    timespec times[2] = {{time(nullptr) - ageSeconds, 0}, {time(nullptr) - ageSeconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir / name).c_str(), times, 0), 0);
  };
  plant(".CONTROL.INI.a1B2c3", 120);  // left by a write killed two minutes ago
  plant(".CONTROL.INI.Zz9Yy8", 5);    // may be a write under way right now
  plant(".CONTROL.INI.toolong1", 120);
  plant(".CONTROL.INI.bak", 120);
  plant(".OTHER.INI.a1B2c3", 120);
  plant("CONTROL.INI.a1B2c3", 120);

  ASSERT_EQ(WritePrivateProfileString("A", "x", "2", file), TRUE) << LastProfileError();
  EXPECT_EQ(EntriesOf(dir.path()),
            (std::vector<std::string>{".CONTROL.INI.Zz9Yy8", ".CONTROL.INI.bak",
                                      ".CONTROL.INI.toolong1", ".OTHER.INI.a1B2c3",
                                      "CONTROL.INI", "CONTROL.INI.a1B2c3"}));
}

}  // namespace
