/*
 * Keeps a settings file as a list of lines, each with its exact content, its own ending and a
 * classification, so that joining them gives back the same bytes wherever nothing was changed. The
 * constructor splits the bytes, and Parse marks each line as section, key or other and notes where
 * name and value sit in the content. Lookups find the section's range of lines first and then
 * search inside it; edits change the list and keep the classification in step with the text.
 */
#include "platform/kernel/profile_text.h"

#include <cstring>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

bool StartsWithMark(const std::string& content) { return content.compare(0, 3, ByteOrderMark) == 0; }

}  // namespace

ProfileText::ProfileText(std::string_view bytes) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t end = bytes.find_first_of("\r\n", pos);
    Line line;
    if (end == std::string_view::npos) {
      line.content = bytes.substr(pos);
      pos = bytes.size();
    } else {
      line.content = bytes.substr(pos, end - pos);
      // A CR as the last byte has no partner: compare clamps to one character, finds no match, and
      // the CR stands as an ending by itself.
      const bool crLf = bytes.compare(end, 2, "\r\n") == 0;
      line.ending = crLf ? "\r\n" : bytes.substr(end, 1);
      pos = end + line.ending.size();
    }
    Parse(line, lines_.empty());
    lines_.push_back(std::move(line));
  }
}

void ProfileText::Parse(Line& line, bool first) {
  const std::string& content = line.content;
  line.kind = Kind::Other;
  size_t start = 0;
  // A byte-order mark from a Unicode editor would otherwise hide the first section.
  if (first && StartsWithMark(content)) start = ByteOrderMark.size();
  while (start < content.size() && IsBlank(content[start])) ++start;
  if (start == content.size() || content[start] == ';') return;
  const std::string_view text(content);
  // Positions are kept as offsets, which stay right when the line is moved into the list; a view
  // into a short string would not.
  auto name = [&](std::string_view trimmed) {
    line.nameAt = size_t(trimmed.data() - content.data());
    line.nameLength = trimmed.size();
  };
  if (content[start] == '[') {
    const size_t close = content.find(']', start + 1);
    if (close == std::string::npos) return;
    line.kind = Kind::Section;
    name(Trim(text.substr(start + 1, close - start - 1)));
    return;
  }
  const size_t equals = content.find('=', start);
  if (equals == std::string::npos) return;
  const std::string_view key = Trim(text.substr(start, equals - start));
  if (key.empty()) return;
  line.kind = Kind::Key;
  name(key);
  // For " Key = val" the name is at 1 with length 3, afterEquals is 6 and the value is at 7 with
  // length 3. An empty value still gets a valid offset, at the end of the content.
  const std::string_view value = Trim(text.substr(equals + 1));
  line.valueAt = size_t(value.data() - content.data());
  line.valueLength = value.size();
  line.afterEquals = equals + 1;
}

// Only the first header of that name counts; the range runs from it up to, but not including, the
// next header or the end of the lines.
std::optional<ProfileText::Range> ProfileText::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::Section || !SameName(Name(lines_[i]), section)) continue;
    Range range{i, lines_.size()};
    for (size_t j = i + 1; j < lines_.size(); ++j) {
      if (lines_[j].kind == Kind::Section) {
        range.end = j;
        break;
      }
    }
    return range;
  }
  return std::nullopt;
}

// The first line of the key in the range, or range.end.
size_t ProfileText::FindKey(Range range, std::string_view key) const {
  for (size_t i = range.header + 1; i < range.end; ++i)
    if (lines_[i].kind == Kind::Key && SameName(Name(lines_[i]), key)) return i;
  return range.end;
}

std::optional<std::string_view> ProfileText::Find(std::string_view section,
                                                  std::string_view key) const {
  const auto range = FindSection(section);
  if (!range) return std::nullopt;
  const size_t at = FindKey(*range, key);
  if (at == range->end) return std::nullopt;
  const Line& line = lines_[at];
  return std::string_view(line.content).substr(line.valueAt, line.valueLength);
}

std::vector<std::string> ProfileText::SectionNames() const {
  std::vector<std::string> names;
  for (const Line& line : lines_)
    if (line.kind == Kind::Section) names.emplace_back(Name(line));
  return names;
}

std::vector<std::string> ProfileText::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  if (const auto range = FindSection(section))
    for (size_t i = range->header + 1; i < range->end; ++i)
      if (lines_[i].kind == Kind::Key) names.emplace_back(Name(lines_[i]));
  return names;
}

// The first line ending of the text as it stands, so that a text changed
// before adds lines as the same text read afresh would.
std::string ProfileText::NewLine() const {
  for (const Line& line : lines_)
    if (!line.ending.empty()) return line.ending;
  return "\n";
}

// A bare CR line end before an empty LF line reads back as one CR LF: the
// lines become what the bytes read as, so that later changes see what a
// reader of the text would.
void ProfileText::JoinLineEnds(size_t at) {
  if (at + 1 >= lines_.size() || lines_[at].ending != "\r") return;
  const Line& next = lines_[at + 1];
  if (!next.content.empty() || next.ending != "\n") return;
  lines_[at].ending = "\r\n";
  lines_.erase(lines_.begin() + long(at) + 1);
}

void ProfileText::Append(std::string content, const std::string& newline) {
  Line line{std::move(content), newline};
  Parse(line, lines_.empty());
  lines_.push_back(std::move(line));
}

void ProfileText::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string keyLine = std::string(key) + "=" + std::string(value);
  const std::string newline = NewLine();
  const auto range = FindSection(section);
  if (!range) {
    if (!lines_.empty()) {
      const size_t last = lines_.size() - 1;
      if (lines_[last].ending.empty()) lines_[last].ending = newline;
      // A blank line sets the new section apart, unless the text already ends in one.
      if (!Trim(lines_[last].content).empty()) Append("", newline);
      // last still indexes the old final line; if that ends in a bare CR and the added blank line
      // in LF, the two become one.
      JoinLineEnds(last);
    }
    Append("[" + std::string(section) + "]", newline);
    Append(std::move(keyLine), newline);
    return;
  }
  const size_t at = FindKey(*range, key);
  if (at != range->end) {
    Line& line = lines_[at];
    // Everything up to the '=' stays: setting "Key = old" to "new" gives "Key =new", and the
    // blanks around the old value go with it.
    line.content = line.content.substr(0, line.afterEquals) + std::string(value);
    Parse(line, false);  // never the first line: its section's header comes before it
    return;
  }
  // The new key goes right after the section's last key, or after the header if it has none, so
  // blank lines and comments that close the section stay below it.
  size_t after = range->header;
  for (size_t i = range->header + 1; i < range->end; ++i)
    if (lines_[i].kind == Kind::Key) after = i;
  if (lines_[after].ending.empty()) lines_[after].ending = newline;
  Line line{std::move(keyLine), newline};
  Parse(line, false);
  lines_.insert(lines_.begin() + long(after) + 1, std::move(line));
  JoinLineEnds(after + 1);
}

void ProfileText::RemoveKey(std::string_view section, std::string_view key) {
  const auto range = FindSection(section);
  if (!range) return;
  // Backwards, so that an erased line shifts only lines already looked at. Repeats go too, since a
  // second line of the same key would otherwise become the one found. The header is outside the
  // loop, so i - 1 exists.
  for (size_t i = range->end; i-- > range->header + 1;)
    if (lines_[i].kind == Kind::Key && SameName(Name(lines_[i]), key)) {
      lines_.erase(lines_.begin() + long(i));
      JoinLineEnds(i - 1);
    }
}

// Every part goes: with only the first, a later part of the same name would
// take its place for readers.
void ProfileText::RemoveSection(std::string_view section) {
  while (const auto range = FindSection(section)) {
    // Noted now, because the erase takes the mark away with the header.
    const bool mark = range->header == 0 && StartsWithMark(lines_[0].content);
    // No line ends need joining here: the range stops at another header or at the end of the text,
    // never before an empty line.
    lines_.erase(lines_.begin() + long(range->header), lines_.begin() + long(range->end));
    if (range->header != 0) continue;
    if (mark) {
      if (lines_.empty()) lines_.push_back({std::string(ByteOrderMark), ""});
      else lines_[0].content.insert(0, ByteOrderMark);
    }
    // Another line is now the first, and only the first may begin with the mark.
    if (!lines_.empty()) Parse(lines_[0], true);
  }
}

std::string ProfileText::Bytes() const {
  std::string bytes;
  for (const Line& line : lines_) {
    bytes += line.content;
    bytes += line.ending;
  }
  return bytes;
}

// Answers the reason as a text, or null when everything can be stored. A name must survive Parse:
// key "a=b" with value "1" would be written as "a=b=1" and read back as key "a" with value "b=1".
// The section is expected already trimmed, while the key is trimmed here.
const char* ProfileText::Unstorable(std::string_view section, const char* key, const char* value) {
  if (section.empty()) return "the section name is empty";
  if (section.find_first_of("]\r\n") != std::string_view::npos)
    return "the section name holds a ']' or a line break";
  if (key != nullptr) {
    const std::string_view name = Trim(key);
    if (name.empty()) return "the key name is empty";
    if (name.find_first_of("=\r\n") != std::string_view::npos)
      return "the key name holds a '=' or a line break";
    if (name.front() == '[' || name.front() == ';') return "the key name begins with '[' or ';'";
  }
  if (value != nullptr && std::strpbrk(value, "\r\n") != nullptr)
    return "the value holds a line break";
  return nullptr;
}
