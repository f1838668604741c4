/*
 * Turns a text script of timed input into ScriptedEvents, one line at a time. LoadInputScript
 * reads the file, ParseInputScript splits it into lines, and ParseLine takes each line apart with
 * a LineReader. A fault travels upward as a string, empty meaning success, and the callers put the
 * line number and then the path in front. Events keep file order here; HeadlessBackend::SetInput
 * does the stable sort by frame.
 */
#include "platform/backend/headless/input_script.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <sstream>

#include "platform/backend/sdl/keys.h"
#include "platform/backend/windows1252.h"
#include "platform/kernel/whole_file.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Reads words off the front of a line, and what remains of it.
class LineReader {
 public:
  explicit LineReader(const std::string& line) : line_(line) {}
  // Empty at the end of the line. Stops on the blank after the word, which Rest relies on.
  std::string Word() {
    SkipSpace();
    const size_t start = pos_;
    while (pos_ < line_.size() && !IsSpace(line_[pos_])) ++pos_;
    return line_.substr(start, pos_ - start);
  }
  // The rest after one separating space, verbatim.
  std::string Rest() {
    if (pos_ < line_.size() && IsSpace(line_[pos_])) ++pos_;
    return line_.substr(pos_);
  }
  // Leaves the position at the start of what it returns, so AtEnd still answers false after a
  // non-empty result.
  std::string TrimmedRest() {
    SkipSpace();
    size_t end = line_.size();
    while (end > pos_ && IsSpace(line_[end - 1])) --end;
    return line_.substr(pos_, end - pos_);
  }
  bool AtEnd() {
    SkipSpace();
    return pos_ == line_.size();
  }

 private:
  void SkipSpace() {
    while (pos_ < line_.size() && IsSpace(line_[pos_])) ++pos_;
  }
  // Held by reference: the line must outlive the reader.
  const std::string& line_;
  size_t pos_ = 0;
};

// The whole word must be the number: "12x" stops before the end and fails. The type of value sets
// the range, and a number outside it fails too. A minus sign passes for signed types, so callers
// check the lower bound themselves.
template <typename T>
bool ParseInteger(const std::string& word, T& value) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return !word.empty() && ec == std::errc() && ptr == end;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// One line's events, or a fault without the line number.
std::string ParseLine(const std::string& line, int number, std::vector<ScriptedEvent>& out) {
  LineReader reader(line);
  const std::string frameWord = reader.Word();
  int64_t frame = 0;
  if (!ParseInteger(frameWord, frame) || frame < 0)
    return "the frame must be a whole number from 0 up, not " + Quoted(frameWord);
  const std::string kind = reader.Word();
  if (kind.empty()) return "an event must follow the frame";

  // Takes a copy, so a caller can change its event and add it again.
  auto add = [&](InputEvent e) { out.push_back({frame, std::move(e), number}); };
  // Reads both words before judging either, so that the fault can quote the pair.
  auto point = [&](InputEvent& e) -> std::string {
    const std::string xs = reader.Word(), ys = reader.Word();
    if (!ParseInteger(xs, e.x) || !ParseInteger(ys, e.y))
      return kind + " needs a position X Y (whole numbers from -32768 to 32767), not " +
             Quoted(ys.empty() ? xs : xs + " " + ys);
    return "";
  };
  auto finish = [&]() -> std::string {
    if (!reader.AtEnd()) return "unexpected " + Quoted(reader.TrimmedRest()) + " after " + kind;
    return "";
  };

  // "10 click 5 7" gives a move to 5,7, a press and a release, all at frame 10. The move must come
  // first: HeadlessBackend::PollEvent gives button events the pointer's last position.
  if (kind == "move" || kind == "click") {
    InputEvent move;
    move.kind = InputEvent::MouseMove;
    if (std::string fault = point(move); !fault.empty()) return fault;
    if (std::string fault = finish(); !fault.empty()) return fault;
    add(move);
    if (kind == "click") {
      InputEvent e;
      e.button = 0;
      e.kind = InputEvent::ButtonDown;
      add(e);
      e.kind = InputEvent::ButtonUp;
      add(e);
    }
    return "";
  }
  if (kind == "down" || kind == "up") {
    const std::string name = reader.Word();
    InputEvent e;
    e.kind = kind == "down" ? InputEvent::ButtonDown : InputEvent::ButtonUp;
    if (name == "left")
      e.button = 0;
    else if (name == "right")
      e.button = 1;
    else if (name == "middle")
      e.button = 2;
    else
      return kind + " needs left, right or middle, not " + Quoted(name);
    if (std::string fault = finish(); !fault.empty()) return fault;
    add(e);
    return "";
  }
  if (kind == "key" || kind == "keydown" || kind == "keyup") {
    // The rest of the line is the name, so it may hold blanks, and extra words make it an unknown
    // name.
    const std::string name = reader.TrimmedRest();
    if (name.empty()) return kind + " needs a key name";
    InputEvent e;
    e.virtualKey = VirtualKeyForName(name);
    if (e.virtualKey == 0) return "unknown key name " + Quoted(name);
    // A plain "key" passes both tests: a press, then a release in the same frame.
    if (kind != "keyup") {
      e.kind = InputEvent::KeyDown;
      add(e);
    }
    if (kind != "keydown") {
      e.kind = InputEvent::KeyUp;
      add(e);
    }
    return "";
  }
  if (kind == "text") {
    // Blanks count as typing: after "text", only the first is dropped, so two blanks before "hi"
    // type " hi".
    const std::string typed = reader.Rest();
    if (typed.empty()) return "text needs something to type";
    InputEvent e;
    e.kind = InputEvent::Text;
    e.text = Utf8ToWindows1252(typed);
    if (!e.text.empty()) add(e);  // nothing Windows-1252 can show types nothing
    return "";
  }
  if (kind == "close") {
    // The window system's close, as from a title bar or a window manager's key.
    if (!reader.AtEnd()) return "unexpected " + Quoted(reader.TrimmedRest()) + " after close";
    InputEvent e;
    e.kind = InputEvent::Quit;
    e.windowClose = true;
    add(e);
    return "";
  }
  if (kind == "hide" || kind == "show") {
    if (!reader.AtEnd()) return "unexpected " + Quoted(reader.TrimmedRest()) + " after " + kind;
    // The event is left empty because BeginFrame acts on these at once instead of queueing them: a
    // hide takes effect before input of the same frame is polled.
    out.push_back({frame, InputEvent{}, number,
                   kind == "hide" ? ScriptedEvent::Action::Hide : ScriptedEvent::Action::Show});
    return "";
  }
  if (kind == "resize") {
    // The display takes a new size, as a host's window does when it is resized.
    InputEvent e;
    // x and y carry the new width and height.
    e.kind = InputEvent::DisplayChange;
    const std::string ws = reader.Word(), hs = reader.Word();
    if (!ParseInteger(ws, e.x) || !ParseInteger(hs, e.y) || e.x < 1 || e.y < 1 || e.x > 16384 ||
        e.y > 16384)
      return "resize needs a size W H (whole numbers from 1 to 16384), not " +
             Quoted(hs.empty() ? ws : ws + " " + hs);
    if (std::string fault = finish(); !fault.empty()) return fault;
    add(e);
    return "";
  }
  return "unknown event " + Quoted(kind);
}

}  // namespace

// Appends to events and stops at the first fault; events of earlier lines then stay in the vector.
// The faulty line adds none, since ParseLine checks a line fully before adding.
std::string ParseInputScript(const std::string& text, std::vector<ScriptedEvent>& events) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Blank and comment lines count too, so the number matches the file.
    ++number;
    // getline removes only the newline; a carriage return left over would end up in key names and
    // typed text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = 0;
    while (first < line.size() && IsSpace(line[first])) ++first;
    // A # opens a comment only as the first non-blank character: "5 text #1" types "#1".
    if (first == line.size() || line[first] == '#') continue;
    if (std::string fault = ParseLine(line, number, events); !fault.empty())
      return "line " + std::to_string(number) + ": " + fault;
  }
  return "";
}

std::string LoadInputScript(const std::string& path, std::vector<ScriptedEvent>& events) {
  RegularFileRead file = ReadRegularFile(path, MaxInputScriptSize);
  if (!file.cause.empty()) return path + ": cannot read it: " + file.cause;
  if (std::string fault = ParseInputScript(file.bytes, events); !fault.empty())
    return path + ": " + fault;
  return "";
}
