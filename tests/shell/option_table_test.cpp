// The table of options against what it feeds: --help and the manual name
// every option, and every option a monitor's copy is given reaches the copy's
// command line and reads back there as it was given.
#include "shell/option_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

std::vector<std::string> Spellings(const OptionRow& row) {
  std::vector<std::string> spellings{row.name};
  std::istringstream aliases(row.aliases);
  for (std::string alias; aliases >> alias;) spellings.push_back(alias);
  return spellings;
}

// Whether `text` names the option `word` as a word of its own.
bool Names(const std::string& text, const std::string& word) {
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const char before = at ? text[at - 1] : ' ';
    const size_t end = at + word.size();
    const char after = end < text.size() ? text[end] : '\n';
    if (std::string(" (\"\n").find(before) != std::string::npos &&
        std::string("=[ ,.)\"\n").find(after) != std::string::npos)
      return true;
  }
  return false;
}

// As roff writes it: every hyphen a minus sign.
std::string Roff(const std::string& word) {
  std::string roff;
  for (char c : word) roff += c == '-' ? std::string("\\-") : std::string(1, c);
  return roff;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

TEST(OptionTable, TheHelpAndTheManualNameEverySpellingOfEveryOption) {
  const std::string help = HelpText();
  std::ifstream file(TEMPORA_SOURCE_DIR "/docs/tempora.6");
  ASSERT_TRUE(file) << "docs/tempora.6";
  const std::string manual{std::istreambuf_iterator<char>(file), {}};
  std::set<std::string> seen;
  for (const OptionRow& row : OptionTable()) {
    for (const std::string& spelling : Spellings(row)) {
      EXPECT_TRUE(seen.insert(spelling).second) << spelling << " is the spelling of two options";
      EXPECT_EQ(FindOption(spelling), &row) << spelling;
      // Only the program writes a copy's own options; the manual says them all.
      if (row.section != HelpSection::None) {
        EXPECT_TRUE(Names(help, spelling)) << spelling << " is in no line of --help";
      }
      EXPECT_TRUE(Names(manual, Roff(spelling))) << spelling << " is not in docs/tempora.6";
    }
  }
}

TEST(OptionTable, EveryOptionACopyIsGivenReachesItsCommandLineAndReadsBackAsGiven) {
  // A value for each option copies are given as this run was: none the default.
  const std::map<std::string, std::string> runsOwn = {{"--depth", "8"}, {"--pattern", "SPIRALS"}, {"--fps", "15"}};
  CopyOptions window;
  window.window = 0x400008;
  window.scale = 2;
  CopyOptions output;
  output.output = "DP-2";
  output.scale = 3;
  CopyOptions headless;
  headless.headless = true;
  headless.width = 320;
  headless.height = 200;
  headless.startDate = {2026, 12, 23, 0};
  headless.startTime = {9, 30, 0, 5};
  headless.frameStep = 7;
  headless.frames = 50;
  headless.png = "monitor1.png";
  headless.stateDump = "monitor1.json";
  const CopyOptions kinds[] = {window, output, headless};

  for (const auto& [name, value] : runsOwn) {
    const OptionRow* row = FindOption(name);
    ASSERT_TRUE(row) << name;
    EXPECT_EQ(row->copied, Copied::AsThisRun) << name;
  }
  for (const OptionRow& row : OptionTable()) {
    if (row.copied != Copied::AsThisRun) continue;
    const auto sample = runsOwn.find(row.name);
    ASSERT_NE(sample, runsOwn.end()) << row.name << " is given to copies: add a value for it here";
    Options run;
    ASSERT_EQ(ParseOptions({row.name + ("=" + sample->second)}, run), "") << row.name;
    ASSERT_FALSE(CopiedOptions(run) == CopiedOptions()) << row.name << "=" << sample->second;
    for (const CopyOptions& kind : kinds) {
      const std::vector<std::string> words = run.backend.copyArguments(kind);
      Options copy;
      ASSERT_EQ(ParseOptions(words, copy), "") << Joined(words);
      EXPECT_TRUE(CopiedOptions(copy) == CopiedOptions(run)) << row.name << ": " << Joined(words);
    }
  }

  // What each kind of copy is given of its own: options that say so, and
  // every one of them in some kind's command line.
  std::set<std::string> written;
  for (const CopyOptions& kind : kinds) {
    for (const std::string& word : CopyCommandLine(kind)) {
      if (word == "/s") continue;
      const std::string name = word.substr(0, word.find('='));
      const OptionRow* row = FindOption(name);
      ASSERT_TRUE(row) << word;
      EXPECT_NE(row->copied, Copied::No) << word << ": a copy is given an option the table says it is not";
      written.insert(name);
    }
  }
  for (const OptionRow& row : OptionTable()) {
    if (row.copied == Copied::PerCopy) {
      EXPECT_TRUE(written.count(row.name)) << row.name << " reaches no copy's command line";
    }
  }
}

}  // namespace
