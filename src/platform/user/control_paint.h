#pragma once
// Drawing for dialogs and their controls in the Windows 3.1 look: white
// dialogs, grey bevelled push buttons with black borders, black text, dotted
// focus rectangles, sizing and dialog frames with navy captions.
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/user/resource.h"
#include "platform/user/user.h"

namespace look {
constexpr COLORREF Window = RGB(255, 255, 255);
constexpr COLORREF Text = RGB(0, 0, 0);
constexpr COLORREF Frame = RGB(0, 0, 0);
constexpr COLORREF Face = RGB(192, 192, 192);
constexpr COLORREF Shadow = RGB(128, 128, 128);
constexpr COLORREF Highlight = RGB(255, 255, 255);
constexpr COLORREF GreyText = RGB(128, 128, 128);
constexpr COLORREF Caption = RGB(0, 0, 128);
constexpr COLORREF CaptionText = RGB(255, 255, 255);
constexpr COLORREF Border = RGB(192, 192, 192);  // the band of a sizing frame
}  // namespace look

// A context for a child window, clipped to the client areas of its parents
// as Windows clips children. Release with ReleaseDC.
HDC GetControlDC(HWND control);
// The window's client area size.
void ClientSize(HWND window, int& width, int& height);

void FillBox(HDC dc, int left, int top, int right, int bottom, COLORREF colour);
// A rectangle's outline, `thickness` pixels inwards from [left, right) x [top, bottom).
void FrameBox(HDC dc, int left, int top, int right, int bottom, COLORREF colour, int thickness = 1);
// Every other pixel of the outline, starting at the top-left corner.
void DottedFrame(HDC dc, int left, int top, int right, int bottom, COLORREF colour);

// "&" marks the next character as the mnemonic ("&&" is an ampersand).
struct MnemonicText {
  std::string shown;
  int underlined = -1;  // index into shown, or -1
};
MnemonicText ParseMnemonic(const std::string& text);
// The mnemonic character, upper-cased, or 0.
char MnemonicChar(const std::string& text);

int TextWidth(HDC dc, const std::string& text);
int FontHeight(HDC dc);
// Draws the text with its mnemonic underlined, the cell's top-left at (x, y), no background.
void DrawMnemonicText(HDC dc, int x, int y, const std::string& text, COLORREF colour,
                      bool mnemonics = true);

enum class TextAlign { Left, Centre, Right };
// Lines of a text as a static control breaks them: at line feeds, and between
// words where a line would be wider than `width`.
std::vector<std::string> BreakLines(HDC dc, const std::string& text, int width);
void DrawTextBlock(HDC dc, int left, int top, int width, const std::string& text, TextAlign align,
                   COLORREF colour, bool mnemonics = true);

void DrawIcon(HDC dc, int x, int y, const IconImage& icon);

// The frame and caption of a top-level window as its styles give them, drawn
// around its client area.
void PaintWindowFrame(HWND window);
