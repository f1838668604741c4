#pragma once
// The module's resources: dialog templates and icons, read from a resource
// script (a .rc-style text file) that is built into the program.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/display.h"
#include "platform/windef.h"

struct DialogItemTemplate {
  std::string className;  // "Button", "Static", "Edit"
  std::string text;       // for an icon control, the icon's resource name
  int16_t id = -1;
  int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  DWORD style = 0;                       // WS_CHILD | WS_VISIBLE and the control's own
};

struct DialogTemplate {
  std::string name;
  int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units; the size is the client area's
  DWORD style = 0;
  std::string className;  // empty: the dialog manager's own class
  std::string caption;
  std::string fontFace;  // with DS_SETFONT
  int fontPointSize = 0;
  std::vector<DialogItemTemplate> items;  // template order is tab order
  bool pixelUnits = false;                // built in code (message boxes): pixels, not dialog units
};

// An icon of 16 colours: one entry a pixel, row by row; 0..15 index the
// standard colours, Transparent lets the background show.
struct IconImage {
  static constexpr uint8_t Transparent = 0xFF;
  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

// The 16 standard colours of a Windows 3.x display, by index.
RGBColour StandardColour(int index);

struct ResourceSet {
  std::vector<DialogTemplate> dialogs;
  std::vector<IconImage> icons;
  const DialogTemplate* FindDialog(const std::string& name) const;
  const IconImage* FindIcon(const std::string& name) const;
};

// Reads a file the script names (an icon); false when there is none.
using ResourceFileReader = std::function<bool(const std::string& name, std::string& contents)>;

// Adds the script's resources to `out`. Answers "" or the first fault,
// naming the file and line ("tempora.rc:12: unknown style \"WS_FOO\"").
std::string ParseResourceScript(const std::string& text, const std::string& fileName,
                                const ResourceFileReader& readFile, ResourceSet& out);
// An icon in its text form: lines of hex digits (one a pixel, "." transparent),
// "#" comment lines. Answers "" or the fault, naming the file and line.
std::string ParseIconText(const std::string& text, const std::string& fileName, IconImage& out);

// A file of resources/ as built into the program.
bool ReadEmbeddedFile(const std::string& name, std::string& contents);
// The program's resources, from the built-in tempora.rc. A fault in the
// script is reported on stderr once, and the resources are then empty.
const ResourceSet& ModuleResources();
// The fault ModuleResources met, or "".
const std::string& ModuleResourceError();
const DialogTemplate* FindDialogResource(const std::string& name);
// The program's icons, then the system's.
const IconImage* FindIconResource(const std::string& name);
// The system's icons, drawn: "IDI_HAND", "IDI_QUESTION", "IDI_EXCLAMATION"
// and "IDI_ASTERISK"; nullptr for another name.
const IconImage* FindSystemIcon(const std::string& name);
