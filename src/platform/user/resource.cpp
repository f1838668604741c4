#include "platform/user/resource.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "platform/user/dialog.h"

namespace {

struct EmbeddedFile {
  const char* name;
  const unsigned char* bytes;
  size_t size;
};
#include "embedded_resources.inc"

constexpr const char* ModuleScript = "tempora.rc";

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

struct Token {
  enum Kind { Word, Number, String, Comma, Bar, End } kind = End;
  std::string text;
  long value = 0;
  int line = 0;
};

class Lexer {
 public:
  explicit Lexer(const std::string& text) : text_(text) {}

  // The next token, or a fault.
  std::string Next(Token& t) {
    SkipBlanks();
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

  std::string ReadString(Token& t) {
    ++pos_;
    t.kind = Token::String;
    while (pos_ < text_.size()) {
      char c = text_[pos_++];
      if (c == '"') return "";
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

  std::string ReadNumber(Token& t) {
    size_t start = pos_;
    if (text_[pos_] == '-') ++pos_;
    while (pos_ < text_.size() && std::isalnum(uint8_t(text_[pos_]))) ++pos_;
    std::string word = text_.substr(start, pos_ - start);
    const bool negative = word[0] == '-';
    std::string digits = negative ? word.substr(1) : word;
    int base = 10;
    if (digits.size() > 2 && (digits.compare(0, 2, "0x") == 0 || digits.compare(0, 2, "0X") == 0)) {
      digits = digits.substr(2);
      base = 16;
    }
    long value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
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

class Parser {
 public:
  Parser(const std::string& text, const std::string& fileName, const ResourceFileReader& read,
         ResourceSet& out)
      : lexer_(text), fileName_(fileName), read_(read), out_(out) {}

  std::string Run() {
    if (std::string f = Advance(); !f.empty()) return f;
    while (token_.kind != Token::End) {
      if (std::string f = Resource(); !f.empty()) return f;
    }
    return "";
  }

 private:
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
    if (token_.value < INT16_MIN || token_.value > INT16_MAX)
      return Fault(token_.text + " does not fit in 16 bits");
    v = int16_t(token_.value);
    return Advance();
  }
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
    for (int16_t* v : {&x, &y, &cx, &cy}) {
      if (v != &x)
        if (std::string f = TakeComma(); !f.empty()) return f;
      if (std::string f = TakeInt16(*v); !f.empty()) return f;
    }
    return "";
  }

  std::string Resource() {
    const int line = token_.line;
    std::string name, kind;
    if (std::string f = TakeWord(name); !f.empty()) return f;
    if (std::string f = TakeWord(kind); !f.empty()) return f;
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
    if (!read_ || !read_(file, contents)) {
      token_.line = line;
      return Fault("cannot read the icon file \"" + file + "\"");
    }
    IconImage icon;
    if (std::string f = ParseIconText(contents, file, icon); !f.empty()) return f;
    icon.name = name;
    out_.icons.push_back(std::move(icon));
    return "";
  }

  std::string Dialog(const std::string& name) {
    DialogTemplate d;
    d.name = name;
    if (std::string f = TakeRect(d.x, d.y, d.cx, d.cy); !f.empty()) return f;
    for (;;) {
      if (token_.kind != Token::Word) return Fault("expected BEGIN, found " + Describe(token_));
      const std::string statement = token_.text;
      if (statement == "BEGIN") break;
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
      if (token_.kind == Token::End) return Fault("the dialog " + name + " has no END");
      if (std::string f = Control(d); !f.empty()) return f;
    }
    if ((d.style & DS_SETFONT) && d.fontFace.empty()) return Fault("DS_SETFONT without a FONT");
    out_.dialogs.push_back(std::move(d));
    return Advance();
  }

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
    item.style = WS_CHILD | WS_VISIBLE | it->second.style | style;
    d.items.push_back(std::move(item));
    return "";
  }

  Lexer lexer_;
  Token token_;
  std::string fileName_;
  const ResourceFileReader& read_;
  ResourceSet& out_;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

RGBColour StandardColour(int index) {
  static const RGBColour colours[16] = {
      {0, 0, 0},     {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
      {128, 0, 0},   {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
      {128, 128, 128}, {0, 0, 255}, {0, 255, 0},   {0, 255, 255},
      {255, 0, 0},   {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
  return colours[index & 15];
}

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
  return Parser(text, fileName, readFile, out).Run();
}

std::string ParseIconText(const std::string& text, const std::string& fileName, IconImage& out) {
  out = IconImage{};
  size_t pos = 0;
  int line = 0;
  auto fault = [&](const std::string& what) {
    return fileName + ":" + std::to_string(line) + ": " + what;
  };
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string row = text.substr(pos, end - pos);
    pos = end + 1;
    ++line;
    if (!row.empty() && row.back() == '\r') row.pop_back();
    while (!row.empty() && (row.back() == ' ' || row.back() == '\t')) row.pop_back();
    if (row.empty() || row[0] == '#') continue;
    if (out.width == 0) out.width = int(row.size());
    if (int(row.size()) != out.width)
      return fault("a row of " + std::to_string(row.size()) + " pixels; the first row has " +
                   std::to_string(out.width));
    for (char c : row) {
      if (c == '.') {
        out.pixels.push_back(IconImage::Transparent);
      } else {
        const int v = HexDigit(c);
        if (v < 0) return fault(std::string("'") + c + "' is neither a hex digit nor \".\"");
        out.pixels.push_back(uint8_t(v));
      }
    }
    ++out.height;
  }
  if (out.height == 0) return fileName + ": the icon has no rows";
  return "";
}

bool ReadEmbeddedFile(const std::string& name, std::string& contents) {
  for (const EmbeddedFile* f = embeddedFiles; f->name; ++f)
    if (name == f->name) {
      contents.assign(reinterpret_cast<const char*>(f->bytes), f->size);
      return true;
    }
  return false;
}

namespace {
std::string moduleError;
}

const ResourceSet& ModuleResources() {
  static const ResourceSet resources = [] {
    ResourceSet set;
    std::string script;
    if (!ReadEmbeddedFile(ModuleScript, script)) {
      moduleError = std::string(ModuleScript) + " is not built into the program";
    } else {
      moduleError = ParseResourceScript(script, ModuleScript, ReadEmbeddedFile, set);
    }
    if (!moduleError.empty()) {
      std::fprintf(stderr, "tempora: resources: %s\n", moduleError.c_str());
      set = ResourceSet{};
    }
    return set;
  }();
  return resources;
}

const std::string& ModuleResourceError() {
  ModuleResources();
  return moduleError;
}

const DialogTemplate* FindDialogResource(const std::string& name) {
  return ModuleResources().FindDialog(name);
}

namespace {

// The system's own icons for message boxes, drawn on a 32 x 32 grid: a disc
// with a black rim and a white sign.
IconImage SystemIcon(const std::string& name, uint8_t disc, uint8_t sign, char kind) {
  IconImage icon;
  icon.name = name;
  icon.width = icon.height = 32;
  icon.pixels.assign(32 * 32, IconImage::Transparent);
  auto set = [&](int x, int y, uint8_t v) {
    if (x >= 0 && y >= 0 && x < 32 && y < 32) icon.pixels[size_t(y) * 32 + x] = v;
  };
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int dx = 2 * x - 31, dy = 2 * y - 31;  // twice the offset from the centre
      const int d2 = dx * dx + dy * dy;
      if (d2 <= 30 * 30) set(x, y, 0);
      if (d2 <= 27 * 27) set(x, y, disc);
    }
  auto box = [&](int l, int t, int r, int b) {
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) set(x, y, sign);
  };
  switch (kind) {
    case 'x':  // stop: a cross
      for (int i = 9; i <= 22; ++i)
        for (int w = -1; w <= 1; ++w) {
          set(i + w, i, sign);
          set(31 - i + w, i, sign);
        }
      break;
    case '!':
      box(14, 6, 18, 20);
      box(14, 23, 18, 27);
      break;
    case 'i':
      box(14, 6, 18, 10);
      box(14, 13, 18, 26);
      box(12, 13, 14, 15);
      box(12, 24, 20, 26);
      break;
    case '?':
      box(11, 7, 21, 10);
      box(10, 9, 13, 13);
      box(19, 9, 22, 15);
      box(16, 14, 20, 17);
      box(14, 16, 18, 20);
      box(14, 23, 18, 27);
      break;
  }
  return icon;
}

const IconImage* FindSystemIcon(const std::string& name) {
  static const std::vector<IconImage> icons = {
      SystemIcon("IDI_HAND", 12, 15, 'x'), SystemIcon("IDI_QUESTION", 2, 15, '?'),
      SystemIcon("IDI_EXCLAMATION", 14, 0, '!'), SystemIcon("IDI_ASTERISK", 1, 15, 'i')};
  for (const IconImage& i : icons)
    if (i.name == name) return &i;
  return nullptr;
}

}  // namespace

const IconImage* FindIconResource(const std::string& name) {
  if (const IconImage* icon = ModuleResources().FindIcon(name)) return icon;
  return FindSystemIcon(name);
}
