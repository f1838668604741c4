// The resource-script parser: a .rc-style text of dialog templates and icons.
#include <cctype>
#include <charconv>
#include <map>

#include "platform/user/dialog.h"
#include "platform/user/resource.h"

namespace {

// The style words a script may use, matched with their case. A style that is not listed can still
// be given as a number, see TakeStyle.
const std::map<std::string, DWORD>& StyleNames() {
  static const std::map<std::string, DWORD> names = {
      {"WS_OVERLAPPED", WS_OVERLAPPED}, {"WS_POPUP", WS_POPUP},
      {"WS_CHILD", WS_CHILD},           {"WS_MINIMIZE", WS_MINIMIZE},
      {"WS_VISIBLE", WS_VISIBLE},       {"WS_DISABLED", WS_DISABLED},
      {"WS_CAPTION", WS_CAPTION},       {"WS_BORDER", WS_BORDER},
      {"WS_DLGFRAME", WS_DLGFRAME},     {"WS_SYSMENU", WS_SYSMENU},
      {"WS_THICKFRAME", WS_THICKFRAME}, {"WS_GROUP", WS_GROUP},
      {"WS_TABSTOP", WS_TABSTOP},       {"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
      {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
      {"DS_ABSALIGN", DS_ABSALIGN},     {"DS_SYSMODAL", DS_SYSMODAL},
      {"DS_SETFONT", DS_SETFONT},       {"DS_MODALFRAME", DS_MODALFRAME},
      {"BS_PUSHBUTTON", BS_PUSHBUTTON}, {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
      {"BS_CHECKBOX", BS_CHECKBOX},     {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
      {"BS_GROUPBOX", BS_GROUPBOX},     {"SS_LEFT", SS_LEFT},
      {"SS_CENTER", SS_CENTER},         {"SS_RIGHT", SS_RIGHT},
      {"SS_ICON", SS_ICON},             {"ES_LEFT", ES_LEFT},
      {"ES_PASSWORD", ES_PASSWORD},     {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
  };
  return names;
}

// What a control keyword stands for: the window class, the style it implies, and whether a text
// comes before the id in its statement.
struct ControlKind {
  const char* className;
  DWORD style;
  bool hasText;
};

const std::map<std::string, ControlKind>& ControlKinds() {
  static const std::map<std::string, ControlKind> kinds = {
      {"DEFPUSHBUTTON", {"Button", BS_DEFPUSHBUTTON, true}},
      {"PUSHBUTTON", {"Button", BS_PUSHBUTTON, true}},
      {"CHECKBOX", {"Button", BS_CHECKBOX, true}},
      {"AUTOCHECKBOX", {"Button", BS_AUTOCHECKBOX, true}},
      {"GROUPBOX", {"Button", BS_GROUPBOX, true}},
      {"LTEXT", {"Static", SS_LEFT, true}},
      {"RTEXT", {"Static", SS_RIGHT, true}},
      {"CTEXT", {"Static", SS_CENTER, true}},
      {"ICON", {"Static", SS_ICON, true}},
      {"EDITTEXT", {"Edit", ES_LEFT, false}},
  };
  return kinds;
}

// `text` holds a number as it was written, for use in faults, and `value` its meaning. `line` is
// where the token starts. A default token is End.
struct Token {
  enum Kind { Word, Number, String, Comma, Bar, End } kind = End;
  std::string text;
  long value = 0;
  int line = 0;
};

// Cuts the script into tokens, one for each call of Next, and counts lines for the faults. It
// keeps a reference to the text, which must outlive it.
class Lexer {
 public:
  explicit Lexer(const std::string& text) : text_(text) {}

  // The next token, or a fault.
  std::string Next(Token& t) {
    SkipBlanks();
    // The caller reuses one token, and ReadString appends to its text, so it is cleared here. At
    // the end of the text it simply stays an End token.
    t = Token{};
    t.line = line_;
    if (pos_ >= text_.size()) return "";
    const char c = text_[pos_];
    if (c == ',') {
      ++pos_;
      t.kind = Token::Comma;
      t.text = ",";
      return "";
    }
    if (c == '|') {
      ++pos_;
      t.kind = Token::Bar;
      t.text = "|";
      return "";
    }
    if (c == '"') return ReadString(t);
    if (c == '-' || std::isdigit(uint8_t(c))) return ReadNumber(t);
    if (std::isalpha(uint8_t(c)) || c == '_') {
      size_t start = pos_;
      while (pos_ < text_.size() && (std::isalnum(uint8_t(text_[pos_])) || text_[pos_] == '_'))
        ++pos_;
      t.kind = Token::Word;
      t.text = text_.substr(start, pos_ - start);
      return "";
    }
    return std::string("unexpected character '") + c + "'";
  }
  int Line() const { return line_; }

 private:
  // Skips white space and // comments. A comment is skipped up to its newline but not over it, so
  // that the newline branch counts the line.
  void SkipBlanks() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (text_.compare(pos_, 2, "//") == 0) {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        return;
      }
    }
  }

  // Reads a quoted string and undoes its escapes: the text gets the characters meant, without the
  // quotes.
  std::string ReadString(Token& t) {
    ++pos_;
    t.kind = Token::String;
    while (pos_ < text_.size()) {
      char c = text_[pos_++];
      if (c == '"') return "";
      // A string must close on its own line. Otherwise a forgotten quote would swallow the
      // statements after it, and the fault would appear far from its cause.
      if (c == '\n') return "a string runs past the end of its line";
      if (c == '\\') {
        if (pos_ >= text_.size()) break;
        const char e = text_[pos_++];
        switch (e) {
          case 'n': c = '\n'; break;
          case 't': c = '\t'; break;
          case '"': c = '"'; break;
          case '\\': c = '\\'; break;
          default: return std::string("unknown escape \\") + e + " in a string";
        }
      }
      t.text += c;
    }
    return "a string runs past the end of the file";
  }

  // Takes the whole run of letters and digits before judging it, so 12abc is one bad number and
  // not 12 followed by a word.
  std::string ReadNumber(Token& t) {
    size_t start = pos_;
    if (text_[pos_] == '-') ++pos_;
    while (pos_ < text_.size() && std::isalnum(uint8_t(text_[pos_]))) ++pos_;
    std::string word = text_.substr(start, pos_ - start);
    const bool negative = word[0] == '-';
    // The sign is taken off first so that the 0x test sees the prefix: -0x10 becomes 0x10, then 10
    // in base 16, then -16.
    std::string digits = negative ? word.substr(1) : word;
    int base = 10;
    if (digits.size() > 2 && (digits.compare(0, 2, "0x") == 0 || digits.compare(0, 2, "0X") == 0)) {
      digits = digits.substr(2);
      base = 16;
    }
    long value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // Rejects a lone minus, a value too large for long, and digits with something left over, such
    // as a bare 0x.
    if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size())
      return "\"" + word + "\" is not a number";
    t.kind = Token::Number;
    t.text = word;
    t.value = negative ? -value : value;
    return "";
  }

  const std::string& text_;
  size_t pos_ = 0;
  int line_ = 1;
};

// A recursive-descent parser with one token of lookahead in token_. Each Take method checks the
// current token, stores its value and advances, so on success token_ is the first one not yet
// used. Methods answer "" or a complete fault, which callers pass straight up; parsing stops at
// the first one.
class Parser {
 public:
  Parser(const std::string& text, const std::string& fileName, const ResourceFileReader& read,
         ResourceSet& out)
      : lexer_(text), fileName_(fileName), read_(read), out_(out) {}

  std::string Run() {
    // Loads the first token, which the other methods expect to be in place.
    if (std::string f = Advance(); !f.empty()) return f;
    while (token_.kind != Token::End) {
      if (std::string f = Resource(); !f.empty()) return f;
    }
    return "";
  }

 private:
  // Uses the line of the current token. Callers that have already moved on put the statement's
  // line back into token_ first.
  std::string Fault(const std::string& what) const {
    return fileName_ + ":" + std::to_string(token_.line) + ": " + what;
  }
  std::string Advance() {
    std::string fault = lexer_.Next(token_);
    if (!fault.empty()) {
      token_.line = lexer_.Line();
      return Fault(fault);
    }
    return "";
  }
  static std::string Describe(const Token& t) {
    switch (t.kind) {
      case Token::End: return "the end of the file";
      case Token::String: return "\"" + t.text + "\"";
      default: return "\"" + t.text + "\"";
    }
  }
  std::string Expect(Token::Kind kind, const char* what) {
    if (token_.kind != kind) return Fault(std::string("expected ") + what + ", found " + Describe(token_));
    return "";
  }
  std::string TakeWord(std::string& word) {
    if (std::string f = Expect(Token::Word, "a name"); !f.empty()) return f;
    word = token_.text;
    return Advance();
  }
  std::string TakeString(std::string& s) {
    if (std::string f = Expect(Token::String, "a string"); !f.empty()) return f;
    s = token_.text;
    return Advance();
  }
  std::string TakeComma() {
    if (std::string f = Expect(Token::Comma, "\",\""); !f.empty()) return f;
    return Advance();
  }
  std::string TakeInt16(int16_t& v) {
    if (std::string f = Expect(Token::Number, "a number"); !f.empty()) return f;
    // Checked before narrowing, so 40000 is a fault instead of wrapping round to a negative
    // position.
    if (token_.value < INT16_MIN || token_.value > INT16_MAX)
      return Fault(token_.text + " does not fit in 16 bits");
    v = int16_t(token_.value);
    return Advance();
  }
  // Reads words and numbers joined by bars, such as WS_BORDER | 0x10, and ORs them together. It
  // ends at the first token that is not a bar; a bar must be followed by another style.
  std::string TakeStyle(DWORD& style) {
    style = 0;
    for (;;) {
      if (token_.kind == Token::Number) {
        style |= DWORD(token_.value);
      } else if (token_.kind == Token::Word) {
        auto it = StyleNames().find(token_.text);
        if (it == StyleNames().end()) return Fault("unknown style \"" + token_.text + "\"");
        style |= it->second;
      } else {
        return Fault("expected a style, found " + Describe(token_));
      }
      if (std::string f = Advance(); !f.empty()) return f;
      if (token_.kind != Token::Bar) return "";
      if (std::string f = Advance(); !f.empty()) return f;
    }
  }
  // x, y, cx, cy
  std::string TakeRect(int16_t& x, int16_t& y, int16_t& cx, int16_t& cy) {
    // Commas stand between the four numbers only, so a comma after the last is left for the
    // caller. Control uses that to see whether a style follows.
    for (int16_t* v : {&x, &y, &cx, &cy}) {
      if (v != &x)
        if (std::string f = TakeComma(); !f.empty()) return f;
      if (std::string f = TakeInt16(*v); !f.empty()) return f;
    }
    return "";
  }

  // Reads one resource, which starts with its name and then its kind, and hands the rest to Icon
  // or Dialog.
  std::string Resource() {
    // Kept because the Take calls move token_ on, perhaps to a later line, and the fault should
    // name the line of the resource.
    const int line = token_.line;
    std::string name, kind;
    if (std::string f = TakeWord(name); !f.empty()) return f;
    if (std::string f = TakeWord(kind); !f.empty()) return f;
    // Dialogs and icons share one set of names, and what `out` held before this script counts too.
    if (out_.FindDialog(name) || out_.FindIcon(name)) {
      token_.line = line;
      return Fault("a second resource named " + name);
    }
    if (kind == "ICON") return Icon(name);
    if (kind == "DIALOG") return Dialog(name);
    token_.line = line;
    return Fault("unknown resource kind \"" + kind + "\"");
  }

  std::string Icon(const std::string& name) {
    std::string file;
    const int line = token_.line;
    if (std::string f = TakeString(file); !f.empty()) return f;
    std::string contents;
    // The reader may be an empty function, and calling that would throw, so it is tested first.
    if (!read_ || !read_(file, contents)) {
      token_.line = line;
      return Fault("cannot read the icon file \"" + file + "\"");
    }
    IconImage icon;
    // This fault already names the icon file and its line, so it isn't wrapped in one that names
    // the script.
    if (std::string f = ParseIconText(contents, file, icon); !f.empty()) return f;
    icon.name = name;
    out_.icons.push_back(std::move(icon));
    return "";
  }

  // Reads the rectangle, then the optional statements in any order up to BEGIN, then the controls
  // up to END. When a statement is repeated, the last one wins.
  std::string Dialog(const std::string& name) {
    DialogTemplate d;
    d.name = name;
    if (std::string f = TakeRect(d.x, d.y, d.cx, d.cy); !f.empty()) return f;
    for (;;) {
      if (token_.kind != Token::Word) return Fault("expected BEGIN, found " + Describe(token_));
      const std::string statement = token_.text;
      if (statement == "BEGIN") break;
      // Steps over the keyword, so the Take calls below start at its first argument.
      if (std::string f = Advance(); !f.empty()) return f;
      std::string fault;
      if (statement == "STYLE") {
        fault = TakeStyle(d.style);
      } else if (statement == "CLASS") {
        fault = TakeString(d.className);
      } else if (statement == "CAPTION") {
        fault = TakeString(d.caption);
      } else if (statement == "FONT") {
        int16_t size = 0;
        // FONT gives the point size first, then the face. Each step runs only if the one before it
        // succeeded.
        fault = TakeInt16(size);
        if (fault.empty()) fault = TakeComma();
        if (fault.empty()) fault = TakeString(d.fontFace);
        d.fontPointSize = size;
      } else {
        return Fault("unknown dialog statement \"" + statement + "\"");
      }
      if (!fault.empty()) return fault;
    }
    if (std::string f = Advance(); !f.empty()) return f;
    while (!(token_.kind == Token::Word && token_.text == "END")) {
      // Tested here so that a missing END is named as such; Control would only complain that it
      // expected a name.
      if (token_.kind == Token::End) return Fault("the dialog " + name + " has no END");
      if (std::string f = Control(d); !f.empty()) return f;
    }
    // Can be checked only now, since FONT may come after STYLE.
    if ((d.style & DS_SETFONT) && d.fontFace.empty()) return Fault("DS_SETFONT without a FONT");
    // The dialog is added only when complete; a fault earlier on leaves nothing of it in out_.
    out_.dialogs.push_back(std::move(d));
    return Advance();
  }

  // Reads one control: keyword, text if its kind has one, id, rectangle, and an optional style.
  // PUSHBUTTON "OK", 1, 10, 10, 40, 14 has all but the style.
  std::string Control(DialogTemplate& d) {
    std::string keyword;
    const int line = token_.line;
    if (std::string f = TakeWord(keyword); !f.empty()) return f;
    auto it = ControlKinds().find(keyword);
    if (it == ControlKinds().end()) {
      token_.line = line;
      return Fault("unknown control \"" + keyword + "\"");
    }
    DialogItemTemplate item;
    item.className = it->second.className;
    if (it->second.hasText) {
      if (std::string f = TakeString(item.text); !f.empty()) return f;
      if (std::string f = TakeComma(); !f.empty()) return f;
    }
    if (std::string f = TakeInt16(item.id); !f.empty()) return f;
    if (std::string f = TakeComma(); !f.empty()) return f;
    if (std::string f = TakeRect(item.x, item.y, item.cx, item.cy); !f.empty()) return f;
    DWORD style = 0;
    if (token_.kind == Token::Comma) {
      if (std::string f = Advance(); !f.empty()) return f;
      if (std::string f = TakeStyle(style); !f.empty()) return f;
    }
    // The styles are only added together, so a script can't take WS_VISIBLE or the keyword's own
    // style away.
    item.style = WS_CHILD | WS_VISIBLE | it->second.style | style;
    d.items.push_back(std::move(item));
    return "";
  }

  Lexer lexer_;
  Token token_;
  std::string fileName_;
  // References only: the reader and the result belong to the caller and must outlive the parser.
  const ResourceFileReader& read_;
  ResourceSet& out_;
};

}  // namespace

// The pointer leads into the vector, so adding another dialog can make it invalid. Names are
// matched with their case.
const DialogTemplate* ResourceSet::FindDialog(const std::string& name) const {
  for (const DialogTemplate& d : dialogs)
    if (d.name == name) return &d;
  return nullptr;
}

const IconImage* ResourceSet::FindIcon(const std::string& name) const {
  for (const IconImage& i : icons)
    if (i.name == name) return &i;
  return nullptr;
}

std::string ParseResourceScript(const std::string& text, const std::string& fileName,
                                const ResourceFileReader& readFile, ResourceSet& out) {
  // The parser lives only for this expression, so the references it holds stay valid throughout.
  return Parser(text, fileName, readFile, out).Run();
}
