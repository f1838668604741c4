#pragma once
// The text of a settings file: [section] headers and key=value lines, parsed
// once when it is made. Every line is kept with its own ending, so the text
// written back is byte for byte the one read but for what a change touches.
//
// Names are given without surrounding blanks and compared without regard to
// case (ASCII letters); values are bytes of the Windows character set, kept
// as they are. A section may come in parts (the same name twice): reads and
// changes of a key go to the first part.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ProfileText {
 public:
  ProfileText() = default;
  // CR LF, LF and a bare CR each end a line, so a file from any editor reads
  // as it shows.
  explicit ProfileText(std::string_view bytes);

  // The key's value without surrounding blanks; nothing when it is absent.
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;

  // key=value: in place when the key is there (all up to its '=' stays),
  // after the section's last key when it is not, in a new section at the end
  // otherwise. Lines added take the text's own line ending (its first; LF
  // when it has none).
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // Every line of the key in the section.
  void RemoveKey(std::string_view section, std::string_view key);
  // Every part of the section; a byte-order mark stays with the text.
  void RemoveSection(std::string_view section);

  std::string Bytes() const;

  // Why a name or value cannot be stored so that it reads back as written
  // ("the key name holds a '=' or a line break"); null when it can. A null
  // key or value is not checked.
  static const char* Unstorable(std::string_view section, const char* key, const char* value);

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    std::string content;  // without its line ending
    std::string ending;   // "\r\n", "\n", "\r", or "" for a last line without one
    Kind kind = Kind::Other;
    size_t nameAt = 0, nameLength = 0;    // the section's or key's name
    size_t valueAt = 0, valueLength = 0;  // a key's value, without blanks
    size_t afterEquals = 0;               // where a key's value begins as written
  };
  // The lines of a section's first part: [header, end).
  struct Range {
    size_t header = 0, end = 0;
  };

  static void Parse(Line& line, bool first);
  static std::string_view Name(const Line& line) {
    return std::string_view(line.content).substr(line.nameAt, line.nameLength);
  }
  std::optional<Range> FindSection(std::string_view section) const;
  size_t FindKey(Range range, std::string_view key) const;
  std::string NewLine() const;
  void JoinLineEnds(size_t at);
  void Append(std::string content, const std::string& newline);

  std::vector<Line> lines_;
};
