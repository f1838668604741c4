/*
 * Draws the pieces dialogs and their controls are made of: filled, framed and dotted boxes, text
 * with an underlined letter, wrapped text blocks, icons, and the frame and caption of a top-level
 * window. The box and frame painting comes down to FillBox, which takes its brushes from one
 * shared cache. Text goes through ParseMnemonic first, so that widths are measured on what is
 * shown and not on the raw string. Rectangles are half-open throughout: right and bottom lie one
 * past the last pixel.
 */
#include "platform/user/control_paint.h"

#include <map>

#include "platform/gdi/dc.h"
#include "platform/user/window.h"

namespace {

// Solid brushes live for the run: the dialog look has a handful of colours.
HBRUSH Brush(COLORREF colour) {
  static std::map<COLORREF, HBRUSH> brushes;
  // Indexing inserts a null entry for a new colour, so the brush is made on first use and found
  // from then on. Callers share the handle and must not delete it.
  HBRUSH& b = brushes[colour];
  if (!b) b = CreateSolidBrush(colour);
  return b;
}

}  // namespace

HDC GetControlDC(HWND control) {
  HDC dc = GetDC(control);
  if (!dc) return nullptr;
  const RECT own = ClientRectOnScreen(control);
  // Each step up the chain cuts the clip region by one more parent, shifted into the control's own
  // client coordinates. With a parent's client area starting at (100, 100) and the control's at
  // (120, 150), the parent's corner becomes (-20, -50). A window without WS_CHILD ends the walk.
  for (HWND child = control; child && (child->style & WS_CHILD) && child->parent;
       child = child->parent) {
    const RECT p = ClientRectOnScreen(child->parent);
    IntersectClipRect(dc, p.left - own.left, p.top - own.top, p.right - own.left,
                      p.bottom - own.top);
  }
  return dc;
}

void ClientSize(HWND window, int& width, int& height) {
  const RECT r = ClientRectOnScreen(window);
  width = r.right - r.left;
  height = r.bottom - r.top;
}

void FillBox(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  // Empty and inverted boxes draw nothing, so callers may pass computed edges unchecked. The casts
  // below keep 16 bits, so the edges must fit in int16_t.
  if (right <= left || bottom <= top) return;
  RECT r{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
  FillRect(dc, &r, Brush(colour));
}

void FrameBox(HDC dc, int left, int top, int right, int bottom, COLORREF colour, int thickness) {
  for (int i = 0; i < thickness; ++i) {
    const int l = left + i, t = top + i, r = right - i, b = bottom - i;
    // Each pass draws a ring one pixel further in, and stops once nothing is left inside. A box 5
    // pixels wide and at least as high takes three rings, however large the thickness.
    if (r <= l || b <= t) return;
    FillBox(dc, l, t, r, t + 1, colour);
    FillBox(dc, l, b - 1, r, b, colour);
    FillBox(dc, l, t, l + 1, b, colour);
    FillBox(dc, r - 1, t, r, b, colour);
  }
}

void DottedFrame(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  if (right <= left || bottom <= top) return;
  for (int x = left; x < right; ++x) {
    if ((x - left) % 2 == 0) SetPixel(dc, x, top, colour);
    // The parity counts from the top-left corner on all four sides, so the dots agree where two
    // sides meet. In a 4 x 3 box the bottom row lights columns 0 and 2, and the right column
    // lights row 1.
    if ((x - left + bottom - 1 - top) % 2 == 0) SetPixel(dc, x, bottom - 1, colour);
  }
  for (int y = top; y < bottom; ++y) {
    if ((y - top) % 2 == 0) SetPixel(dc, left, y, colour);
    if ((right - 1 - left + y - top) % 2 == 0) SetPixel(dc, right - 1, y, colour);
  }
}

MnemonicText ParseMnemonic(const std::string& text) {
  MnemonicText m;
  for (size_t i = 0; i < text.size(); ++i) {
    // An ampersand at the very end has nothing to mark and is kept as text.
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      // The index is taken before the character is appended, so it points at that character: "Save
      // &As" gives "Save As" and 5. The first mark wins; later ones are only removed. "R&&D" gives
      // "R&D" and -1.
      if (text[i] != '&' && m.underlined < 0) m.underlined = int(m.shown.size());
    }
    m.shown += text[i];
  }
  return m;
}

char MnemonicChar(const std::string& text) {
  MnemonicText m = ParseMnemonic(text);
  if (m.underlined < 0) return 0;
  char c = m.shown[size_t(m.underlined)];
  // Only a to z are raised; other characters come back unchanged.
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

int TextWidth(HDC dc, const std::string& text) {
  // The extent packs the width in the low word and the height in the high word.
  return LOWORD(GetTextExtent(dc, text.data(), int(text.size())));
}

int FontHeight(HDC dc) { return HIWORD(GetTextExtent(dc, "X", 1)); }

void DrawMnemonicText(HDC dc, int x, int y, const std::string& text, COLORREF colour,
                      bool mnemonics) {
  // Without mnemonics the text is drawn as it stands, ampersands included.
  MnemonicText m = mnemonics ? ParseMnemonic(text) : MnemonicText{text, -1};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  TextOut(dc, x, y, m.shown.data(), int(m.shown.size()));
  if (m.underlined >= 0) {
    // The underline starts where the text before the marked letter ends, so that part is measured
    // in the DC's current font.
    const int start = x + TextWidth(dc, m.shown.substr(0, size_t(m.underlined)));
    const int width = TextWidth(dc, m.shown.substr(size_t(m.underlined), 1));
    // Two pixels below the baseline, inside the cell's descent.
    const int ascent = LiveDC(dc) ? LiveDC(dc)->font->ascent : FontHeight(dc) - 3;
    FillBox(dc, start, y + ascent + 1, start + width, y + ascent + 2, colour);
  }
}

std::vector<std::string> BreakLines(HDC dc, const std::string& text, int width) {
  // Trailing spaces and mnemonic marks do not count towards the width, since neither shows at the
  // end of a line.
  auto shownWidth = [dc](const std::string& s) {
    std::string trimmed = s;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    return TextWidth(dc, ParseMnemonic(trimmed).shown);
  };
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    // A word with the spaces after it goes on the line while it fits; a word
    // wider than the line stands alone. A broken line loses its trailing spaces.
    std::string line;
    size_t pos = 0;
    while (pos < paragraph.size()) {
      // With no space left, find gives npos, the outer search gives npos too, and the word runs to
      // the end of the paragraph.
      size_t next = paragraph.find_first_not_of(' ', paragraph.find(' ', pos));
      if (next == std::string::npos) next = paragraph.size();
      const std::string word = paragraph.substr(pos, next - pos);
      // The test for an empty line lets an overlong word through; otherwise an empty line would be
      // pushed ahead of it.
      if (!line.empty() && shownWidth(line + word) > width) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
        line.clear();
      }
      line += word;
      pos = next;
    }
    // Runs for an empty paragraph too, so blank lines keep their height: "a\n" gives "a" and an
    // empty line, and an empty text gives one empty line.
    lines.push_back(line);
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

void DrawTextBlock(HDC dc, int left, int top, int width, const std::string& text, TextAlign align,
                   COLORREF colour, bool mnemonics) {
  const int height = FontHeight(dc);
  int y = top;
  for (const std::string& line : BreakLines(dc, text, width)) {
    const int w = TextWidth(dc, mnemonics ? ParseMnemonic(line).shown : line);
    int x = left;
    // A line wider than the block sticks out on both sides: 70 pixels in 50 start at left - 10.
    if (align == TextAlign::Centre) x = left + (width - w) / 2;
    if (align == TextAlign::Right) x = left + width - w;
    DrawMnemonicText(dc, x, y, line, colour, mnemonics);
    y += height;
  }
}

void DrawIcon(HDC dc, int x, int y, const IconImage& icon) {
  for (int row = 0; row < icon.height; ++row)
    for (int col = 0; col < icon.width; ++col) {
      // Pixels are colour indices stored row by row, top row first, with no padding between rows.
      const uint8_t v = icon.pixels[size_t(row) * icon.width + col];
      if (v == IconImage::Transparent) continue;
      const RGBColour c = StandardColour(v);
      SetPixel(dc, x + col, y + row, RGB(c.r, c.g, c.b));
    }
}

namespace {

constexpr int CaptionHeight = 18;  // with the line below it

// The system-menu box: a bar like a space bar, as on Windows 3.1.
void PaintSystemMenuBox(HDC dc, int left, int top) {
  FillBox(dc, left, top, left + CaptionHeight, top + CaptionHeight - 1, look::Face);
  // The separating line makes the whole box CaptionHeight + 1 wide, the amount PaintWindowFrame
  // takes off the title's room.
  FillBox(dc, left + CaptionHeight, top, left + CaptionHeight + 1, top + CaptionHeight - 1,
          look::Frame);
  FillBox(dc, left + 4, top + 7, left + 14, top + 10, look::Highlight);
  FrameBox(dc, left + 3, top + 6, left + 15, top + 11, look::Frame);
  FillBox(dc, left + 5, top + 11, left + 16, top + 12, look::Shadow);
  FillBox(dc, left + 15, top + 7, left + 16, top + 12, look::Shadow);
}

// A raised grey box with a black triangle pointing down.
void PaintMinimizeBox(HDC dc, int right, int top) {
  const int left = right - CaptionHeight;
  FillBox(dc, left - 1, top, left, top + CaptionHeight - 1, look::Frame);
  FillBox(dc, left, top, right, top + CaptionHeight - 1, look::Face);
  FillBox(dc, left, top, right - 1, top + 1, look::Highlight);
  FillBox(dc, left, top, left + 1, top + CaptionHeight - 2, look::Highlight);
  // The shadow is painted after the highlight and covers its ends at the bottom-left and top-right
  // corners.
  FillBox(dc, left, top + CaptionHeight - 3, right, top + CaptionHeight - 1, look::Shadow);
  FillBox(dc, right - 2, top, right, top + CaptionHeight - 1, look::Shadow);
  // The triangle's four rows are 7, 5, 3 and 1 pixels wide, all centred on cx.
  const int cx = left + CaptionHeight / 2 - 1;
  for (int i = 0; i < 4; ++i)
    FillBox(dc, cx - 3 + i, top + 6 + i, cx + 4 - i, top + 7 + i, look::Frame);
}

}  // namespace

void PaintWindowFrame(HWND w) {
  if (!IsWindow(w) || (w->style & WS_CHILD)) return;
  const DWORD style = w->style;
  int l, t, r, b;
  FrameInsets(style, l, t, r, b);
  if (l == 0 && t == 0) return;
  // A screen DC is used because the frame lies outside the client area; the window's rect supplies
  // the coordinates as they are.
  HDC dc = GetDC(nullptr);
  const int left = w->rect.left, top = w->rect.top, right = w->rect.right,
            bottom = w->rect.bottom;
  // The left inset serves as the border's thickness on all four sides.
  const int frame = l;
  if (style & WS_THICKFRAME) {
    // Black lines either side of a grey band, cut by the notches of the corners.
    FrameBox(dc, left, top, right, bottom, look::Frame);
    // With a frame of 4 this gives one black line, two grey ones, and the inner black line drawn
    // next.
    FrameBox(dc, left + 1, top + 1, right - 1, bottom - 1, look::Border, frame - 2);
    FrameBox(dc, left + frame - 1, top + frame - 1, right - frame + 1, bottom - frame + 1,
             look::Frame);
    const int corner = CaptionHeight + frame;
    // Notches are drawn only where two corners fit on each side: with a frame of 4 a corner is 22,
    // so both dimensions must exceed 44.
    if (right - left > 2 * corner && bottom - top > 2 * corner) {
      for (int x : {left + corner, right - corner - 1}) {
        FillBox(dc, x, top, x + 1, top + frame, look::Frame);
        FillBox(dc, x, bottom - frame, x + 1, bottom, look::Frame);
      }
      for (int y : {top + corner, bottom - corner - 1}) {
        FillBox(dc, left, y, left + frame, y + 1, look::Frame);
        FillBox(dc, right - frame, y, right, y + 1, look::Frame);
      }
    }
  } else if (frame > 1) {
    // A dialog frame: a black line round a band of the caption's colour.
    FrameBox(dc, left, top, right, bottom, look::Frame);
    FrameBox(dc, left + 1, top + 1, right - 1, bottom - 1, look::Caption, frame - 1);
  } else {
    FrameBox(dc, left, top, right, bottom, look::Frame);
  }
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be compared; a plain test
  // would give a caption to a window with just one of them.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    const int cl = left + frame, ct = top + frame, cr = right - frame;
    FillBox(dc, cl, ct, cr, ct + CaptionHeight - 1, look::Caption);
    FillBox(dc, cl, ct + CaptionHeight - 1, cr, ct + CaptionHeight, look::Frame);
    int textLeft = cl, textRight = cr;
    if (style & WS_SYSMENU) {
      PaintSystemMenuBox(dc, cl, ct);
      textLeft += CaptionHeight + 1;
    }
    if (style & WS_MINIMIZEBOX) {
      PaintMinimizeBox(dc, cr, ct);
      textRight -= CaptionHeight + 1;
    }
    const int width = TextWidth(dc, w->title);
    int x = textLeft + (textRight - textLeft - width) / 2;
    // A title too long for its room starts at the left edge, so its beginning stays readable and
    // its end is clipped.
    if (x < textLeft) x = textLeft;
    // The title gets a DC of its own, so the clipping to the room between the boxes applies to
    // nothing else.
    HDC clipped = GetDC(nullptr);
    IntersectClipRect(clipped, textLeft, ct, textRight, ct + CaptionHeight - 1);
    const int y = ct + (CaptionHeight - 1 - FontHeight(clipped)) / 2;
    DrawMnemonicText(clipped, x, y, w->title, look::CaptionText, false);
    ReleaseDC(nullptr, clipped);
  }
  ReleaseDC(nullptr, dc);
}
