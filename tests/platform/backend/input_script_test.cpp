// The scripted input of headless runs: every line kind, comments, and faults
// that name their line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/backend/headless/input_script.h"
#include "platform/winuser_codes.h"
#include "support/temp_files.h"

namespace {

// A compact spelling of an event, so a table can say what each line gives.
std::string Describe(const ScriptedEvent& s) {
  const InputEvent& e = s.event;
  std::ostringstream out;
  out << s.frame << ' ';
  // Hide and show are actions of their own, not input, so the event's kind is not looked at for
  // them.
  if (s.action != ScriptedEvent::Action::Input) {
    out << (s.action == ScriptedEvent::Action::Hide ? "hide" : "show");
    return out.str();
  }
  // Indexed by the event's button number: 0 left, 1 right, 2 middle. Another number would read
  // past the array.
  static const char* buttons[] = {"left", "right", "middle"};
  switch (e.kind) {
    case InputEvent::MouseMove: out << "move " << e.x << ' ' << e.y; break;
    case InputEvent::ButtonDown: out << "down " << buttons[e.button]; break;
    case InputEvent::ButtonUp: out << "up " << buttons[e.button]; break;
    // The hex setting needs no reset: the stream is local and the key is the last number written
    // to it.
    case InputEvent::KeyDown: out << "keydown 0x" << std::hex << e.virtualKey; break;
    case InputEvent::KeyUp: out << "keyup 0x" << std::hex << e.virtualKey; break;
    case InputEvent::Text: out << "text [" << e.text << ']'; break;
    case InputEvent::Quit: out << "quit"; break;
    case InputEvent::DisplayChange: out << "resize " << e.x << ' ' << e.y; break;
  }
  return out.str();
}

// With a fault pointer the caller receives the error and judges it; without one, any error fails
// the test. The events parsed are returned in both cases, in the order the parser gave them.
std::vector<std::string> Parse(const std::string& script, std::string* fault = nullptr) {
  std::vector<ScriptedEvent> events;
  std::string error = ParseInputScript(script, events);
  if (fault)
    *fault = error;
  else
    EXPECT_EQ(error, "") << "script:\n" << script;
  std::vector<std::string> out;
  for (const ScriptedEvent& e : events) out.push_back(Describe(e));
  return out;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(InputScript, EveryLineKind) {
  struct Case {
    std::string line;
    Lines events;
  };
  // The lines have no closing newline, so the table also covers a last line that stops at the end
  // of the file. Spaces around a key name are dropped, while text loses only the one space that
  // separates it: two spaces after the word leave one in the event. A lower-case letter names the
  // same key as its capital, so a gives 0x41.
  const Case cases[] = {
      {"0 move 10 20", {"0 move 10 20"}},
      {"3 move -5 32767", {"3 move -5 32767"}},
      {"1 down left", {"1 down left"}},
      {"1 down right", {"1 down right"}},
      {"1 up middle", {"1 up middle"}},
      {"7 click 4 5", {"7 move 4 5", "7 down left", "7 up left"}},
      {"2 key Return", {"2 keydown 0xd", "2 keyup 0xd"}},
      {"2 key Escape", {"2 keydown 0x1b", "2 keyup 0x1b"}},
      {"2 keydown Left Shift", {"2 keydown 0x10"}},
      {"2 keyup   Left Shift  ", {"2 keyup 0x10"}},
      {"2 keydown a", {"2 keydown 0x41"}},
      {"9 text Hello, world", {"9 text [Hello, world]"}},
      {"9 text  two  spaces ", {"9 text [ two  spaces ]"}},  // the rest of the line, verbatim
      {"9 text caf\xC3\xA9 \xE2\x82\xAC", {"9 text [caf\xE9 \x80]"}},  // UTF-8 in, Windows-1252 out
      {"9 text \xE2\x98\x83", {}},  // nothing Windows-1252 can show types nothing
      {"  12\tmove 1 2", {"12 move 1 2"}},
      {"4 move 1 2\r", {"4 move 1 2"}},  // files from Windows
      {"300 hide", {"300 hide"}},
      {"1500 show ", {"1500 show"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.line), c.events) << "line: " << c.line;
}

TEST(InputScript, KeepsFileOrderAndSkipsBlankLinesAndComments) {
  // Frame 2 stands between two lines of frame 5 and stays there: parsing does not sort by frame. A
  // # starts a comment only as the first thing on a line, blanks aside; after the text event it is
  // something to type.
  const std::string script =
      "# a saver run that ends by a key\n"
      "\n"
      "5 move 3 4\n"
      "   # indented comment\n"
      "   \n"
      "2 text #not a comment\n"
      "5 key Space\n";
  EXPECT_EQ(Parse(script),
            (Lines{"5 move 3 4", "2 text [#not a comment]", "5 keydown 0x20", "5 keyup 0x20"}));
}

TEST(InputScript, AMalformedLineIsAFaultNamingItsNumber) {
  struct Case {
    std::string line, fault;
  };
  // A fault quotes the part that could not be used. If either number of a position is bad, the
  // whole rest is quoted, as in "1 40000"; if both are good, only the surplus is, so "4 move 1 2
  // 3" names just "3". Event names must match in case, and a frame too large for 64 bits is
  // refused like one that is no number.
  const Case cases[] = {
      {"move 1 2", "the frame must be a whole number from 0 up, not \"move\""},
      {"-1 move 1 2", "the frame must be a whole number from 0 up, not \"-1\""},
      {"1.5 move 1 2", "the frame must be a whole number from 0 up, not \"1.5\""},
      {"99999999999999999999 move 1 2",
       "the frame must be a whole number from 0 up, not \"99999999999999999999\""},
      {"4", "an event must follow the frame"},
      {"4 jump", "unknown event \"jump\""},
      {"4 Move 1 2", "unknown event \"Move\""},
      {"4 move 1", "move needs a position X Y (whole numbers from -32768 to 32767), not \"1\""},
      {"4 move x 2", "move needs a position X Y (whole numbers from -32768 to 32767), not \"x 2\""},
      {"4 move 1 40000", "move needs a position X Y (whole numbers from -32768 to 32767), not \"1 40000\""},
      {"4 move 1 2 3", "unexpected \"3\" after move"},
      {"4 click 1", "click needs a position X Y (whole numbers from -32768 to 32767), not \"1\""},
      {"4 down", "down needs left, right or middle, not \"\""},
      {"4 up centre", "up needs left, right or middle, not \"centre\""},
      {"4 down left now", "unexpected \"now\" after down"},
      {"4 key", "key needs a key name"},
      {"4 key Enterr", "unknown key name \"Enterr\""},
      {"4 keydown   ", "keydown needs a key name"},
      {"4 text", "text needs something to type"},
      {"4 hide now", "unexpected \"now\" after hide"},
      {"4 show 1", "unexpected \"1\" after show"},
  };
  for (const Case& c : cases) {
    // The bad line comes third, after a comment and a good line.
    std::string fault;
    // The good line after the bad one must not clear or replace the fault. Passing the pointer
    // also keeps Parse from failing the test over the error it is meant to produce.
    Parse("# header\n0 move 1 1\n" + c.line + "\n1 key A\n", &fault);
    EXPECT_EQ(fault, "line 3: " + c.fault) << "line: " << c.line;
  }
}

TEST(InputScript, FileFaultsNameTheFile) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "tempora_input_script_test.txt";
  {
    // The inner scope closes the stream, so the text is on disk before it is loaded.
    std::ofstream out(path);
    out << "0 move 1 1\n\n0 kee A\n";
  }
  std::vector<ScriptedEvent> events;
  EXPECT_EQ(LoadInputScript(path.string(), events), path.string() + ": line 3: unknown event \"kee\"");
  std::filesystem::remove(path);

  // The directory itself is absent. A file that cannot be read is named with the system's reason
  // and no line number, unlike a fault in its text.
  const std::string missing = (std::filesystem::temp_directory_path() / "no-such-dir/x.txt").string();
  EXPECT_EQ(LoadInputScript(missing, events), missing + ": cannot read it: No such file or directory");
}

TEST(InputScript, OnlyARegularFileOfSensibleSizeIsRead) {
  TempDir dir;
  // Exactly at the limit is read: 1 MiB of comment lines of 64 bytes.
  const std::string line = "#" + std::string(62, '-') + "\n";
  std::string atLimit;
  // 1048576 / 64 = 16384 copies, each of a #, 62 dashes and a newline, make exactly 1 MiB.
  for (int i = 0; i < 1024 * 1024 / 64; ++i) atLimit += line;
  WriteFile(dir / "at-limit.txt", atLimit + "");
  std::vector<ScriptedEvent> events;
  EXPECT_EQ(LoadInputScript(dir / "at-limit.txt", events), "");
  // One byte over the limit. A bare newline is valid in a script, so only the size can be the
  // cause of the refusal.
  WriteFile(dir / "over-limit.txt", atLimit + "\n");

  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);  // nobody writes: a plain open would block
  const struct {
    std::string path, cause;
  } refused[] = {
      {dir / "over-limit.txt", "it is larger than 1 MiB"},
      {dir.path(), "it is not a regular file"},
      {dir / "fifo", "it is not a regular file"},
      {"/dev/zero", "it is not a regular file"},  // would grow without end
      {dir / "absent.txt", "No such file or directory"},
  };
  // The kind of file has to be settled before its content is read: the fifo has no writer and
  // /dev/zero has no end, so a mistake there may show as a hang and not as a failed check.
  for (const auto& r : refused) {
    events.clear();
    EXPECT_EQ(LoadInputScript(r.path, events), r.path + ": cannot read it: " + r.cause);
    EXPECT_TRUE(events.empty());
  }
}
