// The password scramble: its stored forms must never change.
#include "settings/scramble.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Every character a mix may give, written out: 0x21 to 0x7E without '=', '['
// and ']', then the two quotation marks 0x91 and 0x92.
const std::string AllowedCharacters =
    "!\"#$%&'()*+,-./0123456789:;<>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ\\^_`abcdefghijklmnopqrstuvwxyz{|}~\x91\x92";

bool Listed(uint8_t c) { return AllowedCharacters.find(char(c)) != std::string::npos; }

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return s;
}

// MixChar(t, 0) gives t when t is allowed and leaves the 0 otherwise (0 itself is refused).
TEST(Scramble, AllowedCharactersAndTheirBoundaries) {
  const struct {
    uint8_t code;
    bool allowed;
  } cases[] = {
      {0x00, false}, {0x20, false},  // controls and space
      {0x21, true},  {0x3C, true},  {0x3D, false}, {0x3E, true},   // '!' first, '=' refused
      {0x5A, true},  {0x5B, false}, {0x5C, true},  {0x5D, false}, {0x5E, true},  // '[' and ']' refused
      {0x7E, true},  {0x7F, false}, {0x90, false},                // '~' last printable
      {0x91, true},  {0x92, true},  {0x93, false}, {0xFF, false},  // the two quotation marks alone
  };
  for (const auto& c : cases)
    EXPECT_EQ(uint8_t(MixChar(c.code, '\0')), c.allowed ? c.code : 0) << "code 0x" << std::hex << int(c.code);
  ASSERT_EQ(AllowedCharacters.size(), 93u);  // 94 printable less three, and the two quotes
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(uint8_t(MixChar(uint8_t(code), '\0')), Listed(uint8_t(code)) ? code : 0)
        << "code 0x" << std::hex << code;
}

TEST(Scramble, MixCharKeepsCharactersWhoseMixingIsNotAllowed) {
  struct Case {
    uint8_t value;
    char c, expected;
  };
  const Case cases[] = {
      {0x00, 'A', 'A'},       {0x01, 'A', '@'},       {0x60, 'A', '!'},  // 0x21, first allowed
      {0x3F, 'A', '~'},                                                  // 0x7E, last allowed
      {0x61, 'A', 'A'},                                                  // space
      {0x41, 'A', 'A'},                                                  // zero
      {0x7C, 'A', 'A'},                                                  // '='
      {0x1A, 'A', 'A'},                                                  // '['
      {0x1C, 'A', 'A'},                                                  // ']'
      {0x3E, 'A', 'A'},                                                  // 0x7F
      {0xD0, 'A', '\x91'},    {0xD3, 'A', '\x92'},                       // the two quotes
      {0xD1, 'A', 'A'},                                                  // 0x90
      {0xD2, 'A', 'A'},                                                  // 0x93
      {0xB0, '\x91', '!'},    {0x5A, ' ', 'z'},       {0x5A, '\xFF', '\xFF'},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MixChar(c.value, c.c), c.expected)
        << "MixChar(0x" << std::hex << int(c.value) << ", 0x" << int(uint8_t(c.c)) << ")";
}

// "AB", worked by hand with ScrambleConstant 0x5A (n = 2):
//   forward  s1: 'A'^2 = 'C'; 'C'^0x5A = 0x19 not allowed    -> 'C'
//            s2: 'B'^2 = '@'; '@'^1 = 'A'; 'A'^'C' = 0x02 no  -> 'A'    "CA"
//   backward s2: 'A'^2 = 'C'; 'C'^0x5A = 0x19 no              -> 'C'
//            s1: 'C'^2 = 'A'; 'A'^0 = 'A'; 'A'^'C' = 0x02 no  -> 'A'    "AC"
TEST(Scramble, TwoLettersPassForwardThenBackward) {
  EXPECT_EQ(ScrambleForward("AB"), "CA");
  EXPECT_EQ(ScrambleBackward("CA"), "AC");
  EXPECT_EQ(Scramble("AB"), "AC");
}

// Stored passwords depend on these: never change an entry.
TEST(Scramble, StoredFormsStayTheSame) {
  const struct {
    const char *text, *stored;
  } cases[] = {
      {"", ""},
      {"a", "@"},
      {"ab", "AC"},
      {"tempora", "TEMPORG"},
      {"Password", "PAYXSORC"},
      {"secret 1", "&u0s!d0A"},
      {"  ", "z{"},
      {"xyzzy", "XXXZX"},
      {"p@ss w0rd!", "P@QSS)0;Ur"},
      {"the quick brown fox jumps over", "THYL(\"EphBkVegJ7z<s+_lpZ(96^ds"},
      {"012345678901234567890123456789012345678", "1|x7II1z|9MI?p~7E)EK%hl#II-fh-M\\>QbVcUb"},
      {"=[]", "gZ_"},
      {"\x91\x92", "\x91\x92"},
      {"caf\xE9", "CAF\xE9"},
      {"\xFF", "\xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(Scramble(c.text), c.stored) << "Scramble(\"" << c.text << "\")";
}

TEST(Scramble, OneCharacterGetsTheForwardPassOnly) {
  for (int c = 0; c < 256; ++c) {
    std::string one(1, char(c));
    EXPECT_EQ(Scramble(one), ScrambleForward(Upper(one))) << "character 0x" << std::hex << c;
  }
  EXPECT_EQ(ScrambleForward(""), "");
  EXPECT_EQ(ScrambleBackward(""), "");
}

TEST(Scramble, IgnoresTheCaseOfAToZOnly) {
  EXPECT_EQ(Scramble("tempora"), Scramble("TEMPORA"));
  EXPECT_EQ(Scramble("TeMpOrA 42"), Scramble("tEmPoRa 42"));
  // Only a..z fold: '{' is not a lower-case '['.
  EXPECT_NE(Scramble("{"), Scramble("["));
  EXPECT_NE(Scramble("caf\xE9"), Scramble("caf\xC9"));
}

// Each character is either mixed into an allowed one or left as typed; the
// length is kept; and the ends never come out blank, which the settings file
// would trim when reading the stored form back.
TEST(Scramble, OutputIsAllowedOrOriginalCharacters) {
  std::mt19937 pick(7);
  for (int round = 0; round < 5000; ++round) {
    std::string text(pick() % 40, ' ');
    for (char& c : text) c = char(round % 2 == 0 ? pick() % 256 : 0x20 + pick() % 0x5F);
    std::string stored = Scramble(text);
    std::string typed = Upper(text);
    ASSERT_EQ(stored.size(), text.size());
    for (size_t i = 0; i < stored.size(); ++i)
      ASSERT_TRUE(Listed(uint8_t(stored[i])) || stored[i] == typed[i])
          << "round " << round << ", character " << i;
    if (!stored.empty()) {
      for (char end : {stored.front(), stored.back()})
        ASSERT_TRUE(end != ' ' && end != '\t') << "round " << round;
    }
    ASSERT_EQ(Scramble(text), stored);
  }
}

}  // namespace
