// The settings-file functions on real files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/kernel/profile.h"
#include "support/deadline.h"
#include "support/file_modes.h"

using namespace std::string_literals;

namespace {

// Tests that write a settings file spell this header out in full, so changing the name here alone
// would make their lookups miss the section.
const char* const Section = "Tempora, the Screen Saver";

// The buffer is one byte longer than the size the call is told, and starts out filled with 'X': a
// missing terminator or a write past the end both show. `size` must be at least 1, since with 0
// there is no room for the terminator checked here; the zero-size case calls the function
// directly.
std::string GetString(const char* section, const char* key, const char* defaultValue,
                      const std::string& file, int size = 256) {
  std::vector<char> buffer(size_t(size) + 1, 'X');
  int length = GetPrivateProfileString(section, key, defaultValue, buffer.data(), size, file);
  EXPECT_EQ(buffer[size_t(length)], '\0') << "no terminating zero after " << length;
  EXPECT_EQ(buffer[size_t(size)], 'X') << "wrote past the buffer";
  return std::string(buffer.data(), size_t(length));
}

// Root writes through permission bits, so there the case runs in a child
// process as the unprivileged "nobody"; it answers through the exit code.
int AsOrdinaryUser(const std::function<int()>& action) {
  // Without root the action runs in this process. With root it runs in a forked child, where a
  // failed EXPECT would never reach the parent's results, so the action has to put its verdict in
  // the number it returns. 99 means the switch of user failed, -1 that the child was killed or
  // overran 30 seconds.
  if (geteuid() != 0) return action();
  pid_t child = fork();
  if (child == 0) {
    // The group goes first: once the user id is no longer root, setgid would be refused.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
    // _exit skips the destructors and exit handlers the child inherited, which belong to the
    // parent's run.
    _exit(action());
  }
  const int status = WaitForProcess(child, 30);
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PrivateProfile, ReadsValuesAsWindowsDoes) {
  struct Case {
    const char* line;  // the PWProtected line, or nullptr for none
    UINT number;       // GetPrivateProfileInt with default 7
    const char* text;  // GetPrivateProfileString with default "none"
  };
  // The number is read from the leading digits after any blanks, so "12 34" gives 12, and a value
  // too large for a UINT is held at UINT_MAX instead of wrapping. The text loses the blanks at
  // both ends but keeps those inside. The default appears only when the key is not there at all.
  const Case cases[] = {
      {"PWProtected=1", 1, "1"},
      {"PWProtected=2", 2, "2"},
      {"PWProtected= 2", 2, "2"},
      {"PWProtected=0", 0, "0"},
      {"PWProtected=-1", 0, "-1"},  // no leading digit: Windows 3.1 answers 0 below zero
      {"PWProtected=+1", 0, "+1"},
      {"PWProtected=abc", 0, "abc"},
      {"PWProtected=7x", 7, "7x"},
      {"PWProtected=", 0, ""},  // present but empty: 0, not the default
      {"PWProtected", 7, "none"},  // no '=': not a key
      {"PWProtected=99999999999", UINT_MAX, "99999999999"},
      {"  PWProtected  =  12 34  ", 12, "12 34"},
      {"\tPWProtected\t=\t5\t", 5, "5"},
      {"pwprotected=3", 3, "3"},
      {"; PWProtected=1", 7, "none"},
      {"Other=1", 7, "none"},
      {nullptr, 7, "none"},
  };
  TempDir dir;
  std::string file = dir / "CONTROL.INI";
  for (const auto& c : cases) {
    std::string bytes = "[Tempora, the Screen Saver]\n";
    if (c.line != nullptr) bytes += std::string(c.line) + "\n";
    // The same key in the following section catches a search that runs on past the end of its own:
    // it would answer 9 where the default 7 is due.
    WriteFile(file, bytes + "[Next]\nPWProtected=9\n");
    SCOPED_TRACE(c.line != nullptr ? c.line : "(no line)");
    EXPECT_EQ(GetPrivateProfileInt(Section, "PWProtected", 7, file), c.number);
    EXPECT_EQ(GetString(Section, "PWProtected", "none", file), c.text);
    // A key that is absent or not a number is an ordinary answer and leaves no error behind.
    EXPECT_EQ(LastProfileError(), "");
  }
}

TEST(PrivateProfile, FindsSectionsAndKeysWithoutRegardToCase) {
  TempDir dir;
  std::string file = dir / "CONTROL.INI";
  // Each line but "password = first" is a decoy: a key above any header, one in a section whose
  // name merely starts alike, one commented out, a duplicate key and a duplicate section. The
  // right header also has blanks inside its brackets and a comment after them.
  WriteFile(file,
            "Password=before any section\n"
            "[ScreenSaver.Other]\n"
            "Password=wrong section\n"
            "  [ SCREENSAVER ]  ; a comment after the header\n"
            ";Password=commented out\n"
            "password = first\n"
            "PASSWORD=second\n"
            "[screensaver]\n"
            "Password=a later section of the same name\n");
  EXPECT_EQ(GetString("ScreenSaver", "Password", "", file), "first");
  EXPECT_EQ(GetString("Screensaver", "PassWord", "", file), "first");
  EXPECT_EQ(GetString("screensaver.other", "password", "", file), "wrong section");
  EXPECT_EQ(GetString("Absent", "Password", "default", file), "default");
  // A null default counts as an empty string.
  EXPECT_EQ(GetString("ScreenSaver", "Absent", nullptr, file), "");
}

TEST(PrivateProfile, MissingOrEmptyFileGivesDefaults) {
  TempDir dir;
  // Here the directory is missing as well as the file, and that too must count as nothing to read.
  std::string missing = dir / "absent/CONTROL.INI";
  EXPECT_EQ(GetPrivateProfileInt(Section, "PWProtected", 0, missing), 0u);
  EXPECT_EQ(GetPrivateProfileInt(Section, "PWProtected", 4, missing), 4u);
  EXPECT_EQ(GetString("ScreenSaver", "Password", "", missing), "");
  EXPECT_EQ(LastProfileError(), "") << "a missing file is no failure";

  std::string empty = dir / "EMPTY.INI";
  WriteFile(empty, "");
  EXPECT_EQ(GetPrivateProfileInt(Section, "PWProtected", 4, empty), 4u);
  EXPECT_EQ(GetString("ScreenSaver", "Password", "dflt", empty), "dflt");
}

TEST(PrivateProfile, ReadsCrLfAndKeepsEightBitBytes) {
  TempDir dir;
  std::string file = dir / "CONTROL.INI";
  // Three bytes of UTF-8 byte order mark stand before the first header, which must still be
  // recognised. The last line ends in a lone carriage return with no line feed, and that must not
  // end up in the value.
  WriteFile(file,
            "\xEF\xBB\xBF[ScreenSaver]\r\n"
            "Password=\x91\xE9\xFF \x92\r\n"
            "Plain=x\r\n"
            "Last=no line end\r");
  EXPECT_EQ(GetString("ScreenSaver", "Password", "", file), "\x91\xE9\xFF \x92");
  EXPECT_EQ(GetString("ScreenSaver", "Plain", "", file), "x");
  EXPECT_EQ(GetString("ScreenSaver", "Last", "", file), "no line end");
}

TEST(PrivateProfile, CutsValuesToTheBuffer) {
  TempDir dir;
  std::string file = dir / "CONTROL.INI";
  std::string longValue(5000, 'v');
  longValue += "end";
  WriteFile(file, "[ScreenSaver]\nPassword=" + longValue + "\n");
  // Of the 5003 characters, a buffer of 41 takes 40 and the terminator; a buffer of 1 takes the
  // terminator alone. The default is cut by the same rule: 5 bytes hold "0123".
  EXPECT_EQ(GetString("ScreenSaver", "Password", "", file, 41), std::string(40, 'v'));
  EXPECT_EQ(GetString("ScreenSaver", "Password", "", file, 1), "");
  EXPECT_EQ(GetString("ScreenSaver", "Absent", "0123456789", file, 5), "0123");

  char untouched = 'X';
  // With size 0 not even a terminator may be written, so the one byte handed over must keep its
  // 'X'.
  EXPECT_EQ(GetPrivateProfileString("ScreenSaver", "Password", "", &untouched, 0, file), 0);
  EXPECT_EQ(untouched, 'X');
}

TEST(PrivateProfile, ListsSectionAndKeyNames) {
  TempDir dir;
  std::string file = dir / "CONTROL.INI";
  WriteFile(file, "[One]\nA=1\nb=2\n[Two]\n");
  char buffer[32];
  // A null key asks for the section's key names, each ended by a zero, with one more zero after
  // the last. The length leaves out that final zero: "A\0b\0" is 4, hence the comparison over
  // length + 1 bytes.
  int length = GetPrivateProfileString("one", nullptr, "", buffer, sizeof buffer, file);
  EXPECT_EQ(std::string(buffer, size_t(length) + 1), std::string("A\0b\0\0", 5));
  length = GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, file);
  EXPECT_EQ(std::string(buffer, size_t(length) + 1), std::string("One\0Two\0\0", 9));
  // Cut short, the list still ends in two zeros.
  length = GetPrivateProfileString(nullptr, nullptr, "", buffer, 6, file);
  // Six bytes less the two closing zeros leave 4, just enough for "One" and its own zero. The
  // buffer still holds the full list from the call before, so the zeros at 4 and 5 must really be
  // written over the start of "Two".
  EXPECT_EQ(length, 4);
  EXPECT_EQ(std::string(buffer, 6), std::string("One\0\0\0", 6));
}

TEST(PrivateProfile, SurvivesFilesThatAreNoSettingsFile) {
  TempDir dir;
  // Enormous: refused with a reason, defaults answered, nothing changed by a write.
  std::string huge = dir / "HUGE.INI";
  {
    int fd = open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // Extending by ftruncate sets the size without writing 50 MiB of data.
    ASSERT_EQ(ftruncate(fd, 50 * 1024 * 1024), 0);
    close(fd);
  }
  EXPECT_EQ(GetPrivateProfileInt(Section, "PWProtected", 3, huge), 3u);
  EXPECT_NE(LastProfileError().find(huge), std::string::npos) << LastProfileError();
  EXPECT_NE(LastProfileError().find("larger than"), std::string::npos) << LastProfileError();
  // A write has to keep the rest of the file, so one too large to read must be refused, not
  // replaced by the new key alone.
  EXPECT_EQ(WritePrivateProfileString(Section, "PWProtected", "1", huge), FALSE);
  struct stat info {};
  ASSERT_EQ(stat(huge.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 50 * 1024 * 1024);

  // A pipe nobody writes to would block a plain open.
  std::string fifo = dir / "FIFO.INI";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(GetString("ScreenSaver", "Password", "dflt", fifo), "dflt");
  EXPECT_NE(LastProfileError(), "");
  // A directory given as the file also answers the default.
  EXPECT_EQ(GetString("ScreenSaver", "Password", "dflt", dir.path()), "dflt");

  // Binary: read without harm, and a write keeps every byte of it.
  std::string binary = dir / "BINARY.INI";
  // A fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 bytes(20240601);
  std::string noise;
  for (int i = 0; i < 256 * 1024; ++i) {
    char c = char(bytes() & 0xFF);
    noise += c == '\r' ? '\0' : c;  // keeps the file's line ends plain LF
  }
  // The `s` suffix keeps the zero byte and what follows it; a plain literal would end there.
  noise += "\n[ScreenSaver]\nPassword=\0after\n"s;
  WriteFile(binary, noise);
  // The value starts with a zero byte, so it reads as empty, yet the key was found: "dflt" would
  // mean the section after the noise had been missed.
  EXPECT_EQ(GetString("ScreenSaver", "Password", "dflt", binary), "");
  ASSERT_EQ(WritePrivateProfileString("Tempora", "Key", "1", binary), TRUE) << LastProfileError();
  std::string written = ReadFile(binary);
  EXPECT_EQ(written.substr(0, noise.size()), noise);
  EXPECT_EQ(written.substr(noise.size()), "\n[Tempora]\nKey=1\n");
}

// The file used by the write tests: comments, blank lines, odd spacing, other
// sections and a Windows character, all of which must survive a write.
std::string Original(const std::string& nl) {
  // The text is built with the line end under test. A comment line ends in "[ScreenSaver]" just
  // above the real header, so a search for the bare name anywhere in a line would go wrong.
  return "; CONTROL.INI of a well-used machine" + nl +
         "[current]" + nl +
         "color schemes=Windows Default" + nl +
         nl +
         "[Tempora, the Screen Saver]" + nl +
         "  PWProtected = 0   ; kept from an old version" + nl +
         "Other=\x91quoted\x92" + nl +
         nl +
         "; the next one belongs to [ScreenSaver]" + nl +
         "[ScreenSaver]" + nl +
         "Password=OLD" + nl;
}

TEST(PrivateProfile, WritesKeepEverythingElseByteForByte) {
  for (std::string nl : {"\n", "\r\n"}) {
    SCOPED_TRACE(nl == "\n" ? "LF" : "CRLF");
    TempDir dir;
    std::string file = dir / "CONTROL.INI";
    // `expected` is carried through the whole loop body: each write is mirrored by one edit to it,
    // so the steps depend on their order.
    std::string expected = Original(nl);
    WriteFile(file, expected);

    // In place: everything up to the '=' stays.
    ASSERT_EQ(WritePrivateProfileString(Section, "pwprotected", "1", file), TRUE);
    // What follows the '=' is all value, the "; kept" remark included, so it goes with the old 0.
    // The key keeps the file's spelling although the call says "pwprotected".
    expected.replace(expected.find("  PWProtected = 0   ; kept"),
                     std::strlen("  PWProtected = 0   ; kept from an old version"),
                     "  PWProtected =1");
    EXPECT_EQ(ReadFile(file), expected);

    // A new key goes after the last key of its section, before the blank line.
    ASSERT_EQ(WritePrivateProfileString("tempora, THE screen saver", "New", "v", file), TRUE);
    const std::string other = "Other=\x91quoted\x92" + nl;
    expected.insert(expected.find(other) + other.size(), "New=v" + nl);
    EXPECT_EQ(ReadFile(file), expected);

    // The section read as "ScreenSaver" and written as "Screensaver" is one.
    ASSERT_EQ(WritePrivateProfileString("Screensaver", "Password", "NEW", file), TRUE);
    // 12 is the length of "Password=OLD"; the line end after it stays as it was.
    expected.replace(expected.find("Password=OLD"), 12, "Password=NEW");
    EXPECT_EQ(ReadFile(file), expected);

    // A new section goes at the end after a blank line.
    ASSERT_EQ(WritePrivateProfileString("Fresh", "Key", " spaced ", file), TRUE);
    expected += nl + "[Fresh]" + nl + "Key= spaced " + nl;
    EXPECT_EQ(ReadFile(file), expected);
    // The blanks were written as given, but reading trims them, so the value comes back as
    // "spaced".
    EXPECT_EQ(GetString("fresh", "key", "", file), "spaced");

    // The same value again changes nothing.
    ASSERT_EQ(WritePrivateProfileString("Fresh", "Key", " spaced ", file), TRUE);
    EXPECT_EQ(ReadFile(file), expected);

    // The flush with three nulls answers TRUE and touches nothing.
    EXPECT_EQ(WritePrivateProfileString(nullptr, nullptr, nullptr, file), TRUE);
    EXPECT_EQ(ReadFile(file), expected);
    // No temporary file may be left beside it after all these writes.
    EXPECT_EQ(EntriesOf(dir.path()), std::vector<std::string>{"CONTROL.INI"});
  }
}

TEST(PrivateProfile, AddsLineEndsWhereTheFileHasNone) {
  TempDir dir;
  std::string file = dir / "CONTROL.INI";
  // The last line has no end, so one must be added before the new key, or the two would run
  // together as "Password=XExtra=1". It follows the CRLF used above; in the second case there is
  // no line end to copy and LF is used.
  WriteFile(file, "[ScreenSaver]\r\nPassword=X");
  ASSERT_EQ(WritePrivateProfileString("ScreenSaver", "Extra", "1", file), TRUE);
  EXPECT_EQ(ReadFile(file), "[ScreenSaver]\r\nPassword=X\r\nExtra=1\r\n");

  WriteFile(file, "[ScreenSaver]");
  ASSERT_EQ(WritePrivateProfileString("ScreenSaver", "Password", "Y", file), TRUE);
  EXPECT_EQ(ReadFile(file), "[ScreenSaver]\nPassword=Y\n");
}

TEST(PrivateProfile, NullValueRemovesKeyAndNullKeyRemovesSection) {
  TempDir dir;
  std::string file = dir / "CONTROL.INI";
  // Removing "X" takes both x=1 and X=3, as case does not count and duplicates all go; otherwise
  // the later one would come to light on the next read. The x of section B stays.
  WriteFile(file, "[A]\nx=1\ny=2\nX=3\n[B]\nx=4\n");
  ASSERT_EQ(WritePrivateProfileString("a", "X", nullptr, file), TRUE);
  EXPECT_EQ(ReadFile(file), "[A]\ny=2\n[B]\nx=4\n");
  ASSERT_EQ(WritePrivateProfileString("A", nullptr, nullptr, file), TRUE);
  EXPECT_EQ(ReadFile(file), "[B]\nx=4\n");
  // Removing what is not there succeeds and changes nothing.
  ASSERT_EQ(WritePrivateProfileString("Absent", nullptr, nullptr, file), TRUE);
  EXPECT_EQ(ReadFile(file), "[B]\nx=4\n");

  std::string never = dir / "NEVER.INI";
  ASSERT_EQ(WritePrivateProfileString("B", "x", nullptr, never), TRUE);
  EXPECT_EQ(access(never.c_str(), F_OK), -1) << "removing from nothing made a file";
}

TEST(PrivateProfile, RefusesWhatWouldNotReadBack) {
  TempDir dir;
  std::string file = dir / "CONTROL.INI";
  WriteFile(file, "[A]\nx=1\n");
  // Each row would read back as something else: a line break splits the entry, '=' ends the key
  // early, '[' makes a header, ';' a comment, and ']' closes the section name too soon. A null
  // section is refused here because a key is given; only with all three null is it the flush.
  const struct {
    const char *section, *key, *value;
  } refused[] = {
      {"A", "x", "two\nlines"}, {"A", "x", "cr\r"},   {"A", "k=v", "1"}, {"A", "[k]", "1"},
      {"A", ";k", "1"},         {"A", " ", "1"},      {"A]", "x", "1"},  {"", "x", "1"},
      {"Two\nlines", "x", "1"}, {nullptr, "x", "1"},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(WritePrivateProfileString(r.section, r.key, r.value, file), FALSE)
        << (r.section ? r.section : "(null)") << " / " << r.key;
    EXPECT_NE(LastProfileError(), "");
  }
  EXPECT_EQ(ReadFile(file), "[A]\nx=1\n");
}

TEST(PrivateProfile, NewFilesAndDirectoriesArePrivate) {
  TempDir dir;
  // Both directory levels are missing, so the write must make each of them, and each with mode
  // 0700.
  std::string file = dir / "config/tempora/CONTROL.INI";
  ASSERT_EQ(WritePrivateProfileString("Screensaver", "Password", "ABC", file), TRUE)
      << LastProfileError();
  EXPECT_EQ(ReadFile(file), "[Screensaver]\nPassword=ABC\n");
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(ModeOf(dir / "config/tempora"), 0700u);
  EXPECT_EQ(ModeOf(dir / "config"), 0700u);
  EXPECT_EQ(EntriesOf(dir / "config/tempora"), std::vector<std::string>{"CONTROL.INI"});
}

TEST(PrivateProfile, WritesKeepTheFilesPermissionsAndLinks) {
  TempDir dir;
  std::string file = dir / "CONTROL.INI";
  WriteFile(file, "[A]\nx=1\n");
  // 0640 differs from the 0600 a new file gets, so a write that makes a fresh file without
  // carrying the mode over is noticed.
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(WritePrivateProfileString("A", "x", "2", file), TRUE);
  EXPECT_EQ(ModeOf(file), 0640u);

  std::string link = dir / "LINK.INI";
  ASSERT_EQ(symlink("CONTROL.INI", link.c_str()), 0);
  ASSERT_EQ(WritePrivateProfileString("A", "x", "3", link), TRUE);
  struct stat info {};
  // lstat looks at the link itself; stat would follow it and find a regular file either way.
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced by a file";
  EXPECT_EQ(ReadFile(file), "[A]\nx=3\n");
  EXPECT_EQ(ModeOf(file), 0640u);
}

TEST(PrivateProfile, FailedWriteReportsAndKeepsTheOldFile) {
  TempDir dir;
  // A directory that cannot be made: its parent is a file.
  std::string blocker = dir / "blocker";
  // A path through a regular file fails for root too, so this case needs no change of user.
  WriteFile(blocker, "not a directory");
  std::string file = blocker + "/tempora/CONTROL.INI";
  EXPECT_EQ(WritePrivateProfileString("A", "x", "1", file), FALSE);
  EXPECT_EQ(LastProfileErrorFile(), file);
  EXPECT_NE(LastProfileError().find(file), std::string::npos) << LastProfileError();
  EXPECT_EQ(ReadFile(blocker), "not a directory");

  // A full disk, as the file-size limit makes it look: stops root too.
  std::string full = dir / "FULL.INI";
  std::string old = "[A]\nx=1\n; some more text to go over the limit\n";
  WriteFile(full, old);
  rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit tiny = saved;
  // Only the soft limit is lowered, since raising it again up to the hard limit needs no
  // privilege.
  tiny.rlim_cur = 8;
  // By default SIGXFSZ would end the test process at the limit; ignored, it lets the write fail
  // with an error instead.
  auto oldSignal = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  BOOL written = WritePrivateProfileString("A", "x", "2", full);
  // Limit and signal are put back before anything is checked, so that neither the reporting nor
  // later tests run under an 8-byte limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(written, FALSE);
  EXPECT_NE(LastProfileError().find(full), std::string::npos) << LastProfileError();
  EXPECT_EQ(ReadFile(full), old);
  EXPECT_EQ(EntriesOf(dir.path()), (std::vector<std::string>{"FULL.INI", "blocker"}));
}

TEST(PrivateProfile, ReadOnlyDirectoryAndFileAreReportedAsFailures) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);  // so that "nobody" may reach it
  std::string old = "[A]\nx=1\n";

  // The file may be written, the directory it lives in may not.
  std::string readOnlyDir = dir / "ro";
  ASSERT_EQ(mkdir(readOnlyDir.c_str(), 0755), 0);
  std::string inReadOnlyDir = readOnlyDir + "/CONTROL.INI";
  // The file goes in while its directory can still be written; after the chmod to 0555 an ordinary
  // user could not create it.
  WriteFile(inReadOnlyDir, old);
  ASSERT_EQ(chmod(inReadOnlyDir.c_str(), 0666), 0);
  ASSERT_EQ(chmod(readOnlyDir.c_str(), 0555), 0);

  // The directory may be written, the file may not.
  std::string writableDir = dir / "rw";
  ASSERT_EQ(mkdir(writableDir.c_str(), 0777), 0);
  // mkdir's mode is narrowed by the umask, so it is set again to let "nobody" write here.
  ASSERT_EQ(chmod(writableDir.c_str(), 0777), 0);
  std::string readOnlyFile = writableDir + "/CONTROL.INI";
  WriteFile(readOnlyFile, old);
  // Replacing a file by renaming needs only the directory's permission, so this case checks that
  // the file's own read-only mode is respected as well.
  ASSERT_EQ(chmod(readOnlyFile.c_str(), 0444), 0);

  for (const std::string& file : {inReadOnlyDir, readOnlyFile}) {
    SCOPED_TRACE(file);
    // The error text is examined inside the action because, when run as root, it is set in the
    // child's memory and lost when that exits.
    int answer = AsOrdinaryUser([&] {
      BOOL ok = WritePrivateProfileString("A", "x", "2", file);
      bool named = LastProfileErrorFile() == file &&
                   LastProfileError().find(file) != std::string::npos;
      return ok == FALSE && named ? 0 : 1;
    });
    EXPECT_EQ(answer, 0) << "the write did not fail with a message naming the file";
    EXPECT_EQ(ReadFile(file), old);
  }
  // Neither failed attempt may leave a temporary file, least of all in the directory where one
  // could be made.
  EXPECT_EQ(EntriesOf(readOnlyDir), std::vector<std::string>{"CONTROL.INI"});
  EXPECT_EQ(EntriesOf(writableDir), std::vector<std::string>{"CONTROL.INI"});
}

}  // namespace
