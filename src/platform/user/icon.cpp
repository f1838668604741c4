// Icons: the 16 standard colours, the icon text format, and the system's own
// message-box icons, drawn.
#include "platform/user/resource.h"

namespace {

// Value of a hex digit in either case, or -1, which callers must check before narrowing to a
// pixel.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The system's own icons for message boxes, drawn on a 32 x 32 grid: a disc
// with a black rim and a white sign.
IconImage SystemIcon(const std::string& name, uint8_t disc, uint8_t sign, char kind) {
  IconImage icon;
  icon.name = name;
  icon.width = icon.height = 32;
  // Pixels outside the disc stay transparent, so the corners show what lies behind.
  icon.pixels.assign(32 * 32, IconImage::Transparent);
  auto set = [&](int x, int y, uint8_t v) {
    if (x >= 0 && y >= 0 && x < 32 && y < 32) icon.pixels[size_t(y) * 32 + x] = v;
  };
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // The centre lies between pixels 15 and 16, so doubling keeps the offsets whole. The radii
      // are doubled too: 30 means 15 pixels and 27 means 13.5. In row 15, columns 1 and 2 become
      // rim and column 3 is the first of the disc.
      const int dx = 2 * x - 31, dy = 2 * y - 31;  // twice the offset from the centre
      const int d2 = dx * dx + dy * dy;
      if (d2 <= 30 * 30) set(x, y, 0);
      // Must follow the black fill, as it paints over all but the rim.
      if (d2 <= 27 * 27) set(x, y, disc);
    }
  // Right and bottom are exclusive: box(14, 6, 18, 20) fills columns 14 to 17 and rows 6 to 19.
  auto box = [&](int l, int t, int r, int b) {
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) set(x, y, sign);
  };
  switch (kind) {
    case 'x':  // stop: a cross
      // Each row gets two strokes three pixels wide, mirrored about the centre: row 9 fills
      // columns 8 to 10 and 21 to 23.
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

}  // namespace

RGBColour StandardColour(int index) {
  static const RGBColour colours[16] = {
      {0, 0, 0},     {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
      {128, 0, 0},   {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
      {128, 128, 128}, {0, 0, 255}, {0, 255, 0},   {0, 255, 255},
      {255, 0, 0},   {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
  // The mask keeps the index in range by wrapping it: 16 gives colour 0.
  return colours[index & 15];
}

// Answers an empty string on success, else a message to show. On failure `out` may hold the rows
// read so far.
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
    // Counted before blank and "#" lines are skipped, so faults give the line number in the file.
    ++line;
    // The \r goes first, or blanks before it would not be trimmed.
    if (!row.empty() && row.back() == '\r') row.pop_back();
    while (!row.empty() && (row.back() == ' ' || row.back() == '\t')) row.pop_back();
    if (row.empty() || row[0] == '#') continue;
    if (out.width == 0) out.width = int(row.size());
    // Equal rows keep the pixel list at exactly width times height, row by row.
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

const IconImage* FindSystemIcon(const std::string& name) {
  // Built once, on the first call, and never changed, so the pointers handed out stay valid. The
  // numbers are StandardColour indices for disc and sign: the exclamation icon is yellow with a
  // black sign, the others have a white one.
  static const std::vector<IconImage> icons = {
      SystemIcon("IDI_HAND", 12, 15, 'x'), SystemIcon("IDI_QUESTION", 2, 15, '?'),
      SystemIcon("IDI_EXCLAMATION", 14, 0, '!'), SystemIcon("IDI_ASTERISK", 1, 15, 'i')};
  for (const IconImage& i : icons)
    if (i.name == name) return &i;
  return nullptr;
}
