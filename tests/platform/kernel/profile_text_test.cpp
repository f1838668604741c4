// The settings file's text, parsed once and changed in memory: what it finds
// after each change, and the bytes it gives back.
#include "platform/kernel/profile_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::string Found(const ProfileText& text, const char* section, const char* key) {
  const auto value = text.Find(section, key);
  return value ? std::string(*value) : "(absent)";
}

TEST(ProfileText, GivesBackTheBytesItWasMadeFrom) {
  for (const char* bytes : {"", "\n", "\r", "\r\n\r\n", "[A]", "[A]\rx=1\r\ny=2\nz=3\r\r\nw=4",
                            "\xEF\xBB\xBF[A]\n x = 1 ;c\n\n; note\n[A\nno key\n=1\n"}) {
    EXPECT_EQ(ProfileText(bytes).Bytes(), bytes);
  }
  const std::string zeros("[A]\0\nx=\0y\n", 10);  // zero bytes are bytes like any other
  EXPECT_EQ(ProfileText(zeros).Bytes(), zeros);
}

// One text through a run of changes: each finds what the ones before it left,
// without the text being read again.
TEST(ProfileText, ChangesBuildOnOneAnother) {
  ProfileText text("\xEF\xBB\xBF[A]\r\nx = 1 ; old\r\n\r\n[B]\r\ny=2\r\n[a]\r\nx=9\r\n");
  const struct {
    const char* what;
    std::function<void()> change;
    const char* bytes;
    const char* section;
    const char* key;
    const char* found;
  } steps[] = {
      {"in place: up to the '=' stays", [&] { text.Set("a", "X", " 5 "); },
       "\xEF\xBB\xBF[A]\r\nx = 5 \r\n\r\n[B]\r\ny=2\r\n[a]\r\nx=9\r\n", "A", "x", "5"},
      {"a new key after the last key, before the blank line", [&] { text.Set("A", "z", "6"); },
       "\xEF\xBB\xBF[A]\r\nx = 5 \r\nz=6\r\n\r\n[B]\r\ny=2\r\n[a]\r\nx=9\r\n", "A", "z", "6"},
      {"every part of the section, the mark kept", [&] { text.RemoveSection("a"); },
       "\xEF\xBB\xBF[B]\r\ny=2\r\n", "B", "y", "2"},
      {"the header behind the mark is still found", [&] { text.Set("B", "y", "3"); },
       "\xEF\xBB\xBF[B]\r\ny=3\r\n", "b", "Y", "3"},
      {"a new section at the end after a blank line", [&] { text.Set("A", "k", "v"); },
       "\xEF\xBB\xBF[B]\r\ny=3\r\n\r\n[A]\r\nk=v\r\n", "A", "k", "v"},
      {"the key removed, its section kept", [&] { text.RemoveKey("b", "y"); },
       "\xEF\xBB\xBF[B]\r\n\r\n[A]\r\nk=v\r\n", "B", "y", "(absent)"},
      {"a key into the section without keys goes after its header", [&] { text.Set("B", "n", ""); },
       "\xEF\xBB\xBF[B]\r\nn=\r\n\r\n[A]\r\nk=v\r\n", "B", "n", ""},
      {"the last section, the mark alone left after the first",
       [&] {
         text.RemoveSection("B");
         text.RemoveSection("A");
       },
       "\xEF\xBB\xBF", "A", "k", "(absent)"},
      {"into the mark alone, with no line end left to follow: LF, as the same bytes read",
       [&] { text.Set("C", "c", "1"); }, "\xEF\xBB\xBF\n\n[C]\nc=1\n", "C", "c", "1"},
  };
  for (const auto& step : steps) {
    step.change();
    EXPECT_EQ(text.Bytes(), step.bytes) << step.what;
    EXPECT_EQ(Found(text, step.section, step.key), step.found) << step.what;
  }
}

// Found by fuzzing: lines added take the text's first line end as it stands
// now, not as it was read, so a change gives what it gives to the same bytes
// read afresh.
TEST(ProfileText, LinesAddedTakeTheLineEndOfTheTextAsItStands) {
  ProfileText text("[A]\r\nx=1\r\n[B]\ny=2\n");
  text.RemoveSection("A");
  text.Set("B", "z", "3");
  EXPECT_EQ(text.Bytes(), "[B]\ny=2\nz=3\n");

  // The key's removal leaves "[A]\r\n", which reads as one line with a CR LF end.
  ProfileText joined("[A]\rx=1\n\n");
  joined.RemoveKey("A", "x");
  joined.Set("A", "y", "2");
  EXPECT_EQ(joined.Bytes(), "[A]\r\ny=2\r\n");
}

TEST(ProfileText, ListsSectionsOfEveryPartAndKeysOfTheFirst) {
  const ProfileText text("k=before\n[One]\nA=1\n; b=commented\nb = 2\n[Two]\n[one]\nC=3\n[Three\n");
  EXPECT_EQ(text.SectionNames(), (std::vector<std::string>{"One", "Two", "one"}));
  EXPECT_EQ(text.KeyNames("ONE"), (std::vector<std::string>{"A", "b"}));
  EXPECT_EQ(text.KeyNames("Two"), std::vector<std::string>{});
  EXPECT_EQ(text.KeyNames("Absent"), std::vector<std::string>{});
  EXPECT_EQ(Found(text, "one", "c"), "(absent)") << "a later part is not read";
}

}  // namespace
