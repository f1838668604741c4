// The saver's two stored settings in CONTROL.INI.
#include "settings/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "platform/kernel/profile.h"
#include "settings/scramble.h"
#include "support/file_modes.h"

namespace {

const std::string AppTitle = "Tempora, the Screen Saver";

// Points the settings code at a file inside a directory of the test's own, so that the user's real
// settings stay out of it. The tempora subdirectory is not made here: a test that writes the file
// by hand creates it first, while others leave that to the settings code.
class StoredSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = dir_ / "tempora/CONTROL.INI";
    SetSettingsFile(file_);
  }
  // The path is shared by the whole process, so it must go back to the default, or later tests
  // would still use a path chosen here or by a test's own SetSettingsFile call.
  void TearDown() override { SetSettingsFile(DefaultSettingsFile()); }

  TempDir dir_;
  std::string file_;
};

// The value is read as a leading number, and on means above zero: 7x counts as 7, while abc and an
// empty value are off, and so is -1.
TEST_F(StoredSettings, PasswordProtectedIsAnyNumberButZero) {
  EXPECT_FALSE(ReadPasswordSettings(AppTitle).Protected) << "absent means off";
  const struct {
    const char* value;
    bool on;
  } cases[] = {{"1", true}, {"2", true}, {" 2", true}, {"0", false}, {"-1", false},
               {"abc", false}, {"7x", true}, {"", false}};
  std::filesystem::create_directories(dir_ / "tempora");
  for (const auto& c : cases) {
    // Section and key are in another case than AppTitle and PWProtected, so each row also shows
    // that the lookup ignores case.
    WriteFile(file_, "[TEMPORA, the screen saver]\npwprotected=" + std::string(c.value) + "\n");
    EXPECT_EQ(ReadPasswordSettings(AppTitle).Protected, c.on) << "PWProtected=" << c.value;
  }
}

TEST_F(StoredSettings, WritesPasswordProtectedAsOneOrZero) {
  ASSERT_TRUE(WritePasswordProtected(AppTitle, true)) << LastProfileError();
  EXPECT_EQ(ReadFile(file_), "[Tempora, the Screen Saver]\nPWProtected=1\n");
  EXPECT_TRUE(ReadPasswordSettings(AppTitle).Protected);
  ASSERT_TRUE(WritePasswordProtected(AppTitle, false));
  EXPECT_EQ(ReadFile(file_), "[Tempora, the Screen Saver]\nPWProtected=0\n");
  EXPECT_FALSE(ReadPasswordSettings(AppTitle).Protected);
  // Only the owner may read the file or enter the directory, since the stored password is kept in
  // the same file.
  EXPECT_EQ(ModeOf(file_), 0600u);
  EXPECT_EQ(ModeOf(dir_ / "tempora"), 0700u);
}

TEST_F(StoredSettings, PasswordSourceLoginAsksForTheLoginPassword) {
  EXPECT_FALSE(ReadPasswordSettings(AppTitle).LoginPassword) << "absent means the stored password";
  const struct {
    const char* lines;
    // login is what the setting says; asked also needs PWProtected, so the third row has login
    // true and asked false.
    bool login, asked;
  } cases[] = {
      {"PWProtected=1\nPasswordSource=login\n", true, true},
      {"PWProtected=1\npasswordsource=LOGIN\n", true, true},
      {"PWProtected=0\nPasswordSource=login\n", true, false},
      {"PWProtected=1\nPasswordSource=classic\n", false, false},
      {"PWProtected=1\nPasswordSource=logins\n", false, false},
      {"PWProtected=1\n", false, false},
  };
  std::filesystem::create_directories(dir_ / "tempora");
  for (const auto& c : cases) {
    WriteFile(file_, "[Tempora, the Screen Saver]\n" + std::string(c.lines));
    const PasswordSettings read = ReadPasswordSettings(AppTitle);
    EXPECT_EQ(read.LoginPassword, c.login) << c.lines;
    // Without a stored password only the login source gives a password to ask.
    EXPECT_EQ(read.PasswordAsked(), c.asked) << c.lines;
  }
  // The file still holds the last row, PWProtected=1 alone, and the write adds its key below. A
  // new last row would change the text expected here.
  ASSERT_TRUE(WritePasswordSource(AppTitle, true)) << LastProfileError();
  EXPECT_EQ(ReadFile(file_), "[Tempora, the Screen Saver]\nPWProtected=1\nPasswordSource=login\n");
  ASSERT_TRUE(WritePasswordSource(AppTitle, false));
  EXPECT_EQ(ReadFile(file_), "[Tempora, the Screen Saver]\nPWProtected=1\nPasswordSource=classic\n");
}

TEST_F(StoredSettings, PasswordIsWrittenToTheSectionItIsReadFrom) {
  EXPECT_EQ(ReadPasswordSettings(AppTitle).StoredPassword, "") << "absent means no password";
  std::filesystem::create_directories(dir_ / "tempora");
  WriteFile(file_, "[ScreenSaver]\nPassword=OLD\n[Tempora, the Screen Saver]\nPWProtected=1\n");
  // No title is passed: the password lives in [ScreenSaver], apart from the title's section, which
  // must come through the write unchanged.
  ASSERT_TRUE(WriteStoredPassword("NEW"));
  EXPECT_EQ(ReadFile(file_),
            "[ScreenSaver]\nPassword=NEW\n[Tempora, the Screen Saver]\nPWProtected=1\n");
  EXPECT_EQ(ReadPasswordSettings(AppTitle).StoredPassword, "NEW");
}

TEST_F(StoredSettings, StoredPasswordIsReadIntoFortyCharacters) {
  std::filesystem::create_directories(dir_ / "tempora");
  std::string fifty = "ABCDEFGHIJ0123456789ABCDEFGHIJ0123456789abcdefghij";
  WriteFile(file_, "[screensaver]\npassword=" + fifty + "\n");
  EXPECT_EQ(ReadPasswordSettings(AppTitle).StoredPassword, fifty.substr(0, 40));
}

// Whatever is typed, the stored form reads back exactly as it was written,
// or the saver could never be unlocked again.
TEST_F(StoredSettings, EveryStoredFormReadsBackUnchanged) {
  std::mt19937 pick(11);
  for (int round = 0; round < 300; ++round) {
    // 1 to 39 characters, as pick() % 39 is at most 38. Scramble keeps the length, so each form
    // stays under the forty characters a read keeps.
    std::string typed(1 + pick() % 39, ' ');
    for (char& c : typed) {
      c = char(0x20 + pick() % 0x5F);
      // In every third round about a quarter of the characters become codes 0xA0 to 0xFF; the
      // others are 0x20 to 0x7E.
      if (round % 3 == 0 && pick() % 4 == 0) c = char(0xA0 + pick() % 0x60);
    }
    std::string stored = Scramble(typed);
    ASSERT_TRUE(WriteStoredPassword(stored)) << LastProfileError();
    ASSERT_EQ(ReadPasswordSettings(AppTitle).StoredPassword, stored) << "round " << round;
  }
}

TEST_F(StoredSettings, BothSettingsComeFromOneReadWithItsFailure) {
  std::filesystem::create_directories(dir_ / "tempora");
  const std::string both = "[ScreenSaver]\nPassword=XYZ\n[" + AppTitle + "]\nPWProtected=1\n";
  WriteFile(file_, both);
  PasswordSettings read = ReadPasswordSettings(AppTitle);
  EXPECT_TRUE(read.Protected);
  EXPECT_EQ(read.StoredPassword, "XYZ");
  EXPECT_TRUE(read.PasswordAsked());
  EXPECT_EQ(read.ReadFailure, "");

  // One byte over the limit of 1 MiB: read as no settings, and said why.
  WriteFile(file_, both + std::string(1024 * 1024 + 1 - both.size(), ';'));
  // The same valid settings still head the file, now 1,048,577 bytes long, yet none is taken: an
  // oversized file is refused whole, not read up to the limit.
  read = ReadPasswordSettings(AppTitle);
  EXPECT_FALSE(read.Protected);
  EXPECT_EQ(read.StoredPassword, "");
  EXPECT_FALSE(read.PasswordAsked());
  EXPECT_EQ(read.ReadFailure,
            "Cannot read the settings file " + file_ + ": it is larger than 1 MiB.");

  std::filesystem::remove(file_);
  EXPECT_EQ(ReadPasswordSettings(AppTitle).ReadFailure, "") << "a missing file is no failure";
}

TEST_F(StoredSettings, FailedWritesAreReportedWithTheFile) {
  WriteFile(dir_ / "blocker", "");
  // blocker is a plain file, so no directory can exist under that name and the write fails
  // whatever the user's rights.
  SetSettingsFile(dir_ / "blocker/CONTROL.INI");
  EXPECT_FALSE(WritePasswordProtected(AppTitle, true));
  EXPECT_EQ(LastProfileErrorFile(), dir_ / "blocker/CONTROL.INI");
  EXPECT_FALSE(WriteStoredPassword("ABC"));
  EXPECT_NE(LastProfileError().find(dir_ / "blocker/CONTROL.INI"), std::string::npos);
  // The password never appears in what may be shown to the user.
  EXPECT_EQ(LastProfileError().find("ABC"), std::string::npos);
}

// Sets an environment variable, or unsets it for a null value, and puts the former state back at
// the end of the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before the change, because the pointer from getenv may not survive
    // setenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SettingsFile, DefaultsToTheUsersConfigDirectory) {
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/somewhere/config");
    ScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(DefaultSettingsFile(), "/somewhere/config/tempora/CONTROL.INI");
  }
  {
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(DefaultSettingsFile(), "/home/someone/.config/tempora/CONTROL.INI");
  }
  {
    // A relative XDG_CONFIG_HOME counts as not set, as the XDG base directory rules ask.
    ScopedEnv config("XDG_CONFIG_HOME", "relative/ignored");
    ScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(DefaultSettingsFile(), "/home/someone/.config/tempora/CONTROL.INI");
  }
  SetSettingsFile("/chosen/CONTROL.INI");
  EXPECT_EQ(SettingsFile(), "/chosen/CONTROL.INI");
  SetSettingsFile(DefaultSettingsFile());
}

}  // namespace
