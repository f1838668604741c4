// The resource script built into the program, and how faults in a script are named.
#include "platform/user/resource.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/user/dialog.h"

namespace {

// Checks the resource script parser from two sides: the script built into the program must yield
// the expected dialogs and icon, and small scripts written here must yield exact fault texts or a
// parsed icon. Expected controls are Item rows, which ExpectItems compares by position with a
// parsed template. ParseResourceScript gets its icon files through a callback, so the fault cases
// need no files on disk. An empty fault string means success.
struct Item {
  const char* className;
  DWORD kindStyle;
  const char* text;
  int id, x, y, cx, cy;
  DWORD style;  // beyond the kind and WS_CHILD | WS_VISIBLE
};

// Order counts: row i is compared with control i. On a size mismatch the ASSERT returns from this
// helper before the loop can index past the parsed items, but the calling test carries on.
void ExpectItems(const DialogTemplate& d, const std::vector<Item>& want) {
  ASSERT_EQ(d.items.size(), want.size()) << d.name;
  for (size_t i = 0; i < want.size(); ++i) {
    const DialogItemTemplate& got = d.items[i];
    const Item& w = want[i];
    SCOPED_TRACE(d.name + " control " + std::to_string(i) + " \"" + w.text + "\"");
    EXPECT_EQ(got.className, w.className);
    EXPECT_EQ(got.text, w.text);
    EXPECT_EQ(got.id, w.id);
    EXPECT_EQ(got.x, w.x);
    EXPECT_EQ(got.y, w.y);
    EXPECT_EQ(got.cx, w.cx);
    EXPECT_EQ(got.cy, w.cy);
    // Rows leave out the bits common to all controls. An OK row with BS_DEFPUSHBUTTON and
    // WS_TABSTOP must come out as those two plus child and visible, with no further bit set.
    EXPECT_EQ(got.style, WS_CHILD | WS_VISIBLE | w.kindStyle | w.style);
  }
}

TEST(ModuleResources, ParsesTheThreeDialogsOfTheResourceScript) {
  // A fault in the built-in script could make the lookups below fail; checking here first stops
  // the test with the fault's own text.
  ASSERT_EQ(ModuleResourceError(), "");
  const DialogTemplate* config = FindDialogResource("CONFIG_DLG");
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->x, 7);
  EXPECT_EQ(config->y, 15);
  EXPECT_EQ(config->cx, 213);
  EXPECT_EQ(config->cy, 89);
  EXPECT_EQ(config->style, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                               WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT);
  EXPECT_EQ(config->className, "ScreenSaveDialog");
  EXPECT_EQ(config->caption, "Configure Screen Saver");
  EXPECT_EQ(config->fontFace, "System");
  EXPECT_EQ(config->fontPointSize, 10);
  ASSERT_EQ(config->items.size(), 7u);
  // The centred text at the end is ours: the program's name and credits.
  EXPECT_EQ(config->items[6].className, "Static");
  EXPECT_EQ(config->items[6].style, WS_CHILD | WS_VISIBLE | SS_CENTER);
  std::vector<Item> configItems = {
      {"Button", BS_DEFPUSHBUTTON, "OK", 1, 157, 6, 50, 15, WS_TABSTOP},
      {"Button", BS_PUSHBUTTON, "Cancel", 2, 157, 23, 50, 15, WS_TABSTOP},
      {"Button", BS_AUTOCHECKBOX, "&Password Protected", 201, 18, 56, 82, 11, WS_GROUP | WS_TABSTOP},
      {"Button", BS_PUSHBUTTON, "&Set Password...", 200, 103, 54, 73, 14, WS_GROUP | WS_TABSTOP},
      {"Static", SS_ICON, "ICON_1", -1, 10, 7, 16, 16, WS_BORDER},
      {"Button", BS_GROUPBOX, "Password Options", -1, 10, 47, 185, 26, 0},
  };
  // The text is taken from the parsed template itself, so rewording the credits does not break the
  // test; id, place, size and style are still compared.
  configItems.push_back({"Static", SS_CENTER, config->items[6].text.c_str(), -1, 30, 7, 122, 32, 0});
  ExpectItems(*config, configItems);

  const DialogTemplate* check = FindDialogResource("PASSCHECK_DLG");
  ASSERT_NE(check, nullptr);
  // Coordinates are signed: the -63 must survive parsing, as must the -24 of a label in the next
  // dialog.
  EXPECT_EQ(check->x, -63);
  EXPECT_EQ(check->y, 8);
  EXPECT_EQ(check->cx, 223);
  EXPECT_EQ(check->cy, 47);
  EXPECT_EQ(check->style, WS_POPUP | WS_THICKFRAME);
  EXPECT_EQ(check->className, "");
  EXPECT_EQ(check->caption, "Enter Password");
  ExpectItems(*check,
              {{"Static", SS_LEFT,
                "Password protected.  \nGive the password \nto turn off the screen saver.", -1, 10,
                2, 95, 31, WS_GROUP},
               {"Edit", ES_LEFT, "", 100, 109, 8, 80, 14, WS_BORDER | WS_TABSTOP | ES_PASSWORD},
               {"Button", BS_DEFPUSHBUTTON, "OK", 1, 62, 31, 40, 14, WS_TABSTOP},
               {"Button", BS_PUSHBUTTON, "Cancel", 2, 119, 31, 40, 14, WS_TABSTOP}});

  const DialogTemplate* get = FindDialogResource("PASSGET_DLG");
  ASSERT_NE(get, nullptr);
  EXPECT_EQ(get->x, 55);
  EXPECT_EQ(get->y, 24);
  EXPECT_EQ(get->cx, 153);
  EXPECT_EQ(get->cy, 38);
  EXPECT_EQ(get->style, WS_POPUP | WS_THICKFRAME);
  EXPECT_EQ(get->caption, "Screen Saver");
  ExpectItems(*get, {{"Static", SS_RIGHT, "Type password:", -1, -24, 4, 80, 14, WS_GROUP},
                     {"Edit", ES_LEFT, "", 100, 62, 3, 80, 14, WS_BORDER | WS_TABSTOP | ES_PASSWORD},
                     {"Button", BS_DEFPUSHBUTTON, "OK", 1, 25, 22, 40, 14, WS_TABSTOP},
                     {"Button", BS_PUSHBUTTON, "Cancel", 2, 88, 22, 40, 14, WS_TABSTOP}});
  // The count is exact, so a dialog added to the script has to be added here too.
  EXPECT_EQ(ModuleResources().dialogs.size(), 3u);
}

TEST(ModuleResources, TheIconIs32By32In16Colours) {
  const IconImage* icon = FindIconResource("ICON_1");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->width, 32);
  EXPECT_EQ(icon->height, 32);
  std::map<uint8_t, int> used;
  for (uint8_t p : icon->pixels) ++used[p];
  for (const auto& [value, count] : used)
    EXPECT_TRUE(value < 16 || value == IconImage::Transparent) << int(value);
  // At least four different values must occur.
  EXPECT_GT(used.size(), 3u) << "a picture, not a blank";
}

TEST(ResourceScript, FaultsNameTheFileAndLine) {
  const auto icons = [](const std::string& name, std::string& contents) {
    if (name == "good.txt") {
      contents = "# two rows\n0F\nF.\n";
      return true;
    }
    if (name == "ragged.txt") {
      contents = "00\n\n000\n";
      return true;
    }
    if (name == "letters.txt") {
      contents = "0G\n";
      return true;
    }
    return false;
  };
  const std::string head = "D DIALOG 0, 0, 10, 10\nBEGIN\n";
  const struct {
    std::string script, fault;
  } cases[] = {
      {"I ICON \"good.txt\"\n" + head + "  LTEXT \"a\", -1, 0, 0, 5, 5, WS_GROUP\nEND\n", ""},
      {head + "  LTEXT \"a\", -1, 0, 0, 5, 5, WS_FOO\nEND\n", "t.rc:3: unknown style \"WS_FOO\""},
      {head + "  SLIDER \"a\", -1, 0, 0, 5, 5\nEND\n", "t.rc:3: unknown control \"SLIDER\""},
      {head + "  LTEXT \"a\", -1, 0, 0, 5\nEND\n", "t.rc:4: expected \",\", found \"END\""},
      {head + "  LTEXT \"a\", 70000, 0, 0, 5, 5\nEND\n", "t.rc:3: 70000 does not fit in 16 bits"},
      {head + "  LTEXT \"a, -1, 0, 0, 5, 5\nEND\n", "t.rc:3: a string runs past the end of its line"},
      {head + "  LTEXT \"a\", -1, 0, 0, 5, 5\n", "t.rc:4: the dialog D has no END"},
      {"\n\nD DIALOG 0, 0, 1, 1\nSTYLE DS_SETFONT\nBEGIN\nEND\n", "t.rc:6: DS_SETFONT without a FONT"},
      {"D DIALOG 0, 0, 1, 1\nBEGIN\nEND\n// again\nD DIALOG 0, 0, 1, 1\nBEGIN\nEND\n",
       "t.rc:5: a second resource named D"},
      {"D MENU\n", "t.rc:1: unknown resource kind \"MENU\""},
      {"I ICON \"missing.txt\"\n", "t.rc:1: cannot read the icon file \"missing.txt\""},
      {"I ICON \"ragged.txt\"\n", "ragged.txt:3: a row of 3 pixels; the first row has 2"},
      {"I ICON \"letters.txt\"\n", "letters.txt:1: 'G' is neither a hex digit nor \".\""},
  };
  for (const auto& c : cases) {
    ResourceSet set;
    EXPECT_EQ(ParseResourceScript(c.script, "t.rc", icons, set), c.fault) << c.script;
  }
  ResourceSet set;
  ASSERT_EQ(ParseResourceScript(cases[0].script, "t.rc", icons, set), "");
  const IconImage* icon = set.FindIcon("I");
  ASSERT_NE(icon, nullptr);
  // Rows are joined top to bottom: "0F" gives 0 and 15, "F." gives 15 and the transparent value.
  // The "#" line adds no pixels.
  EXPECT_EQ(icon->pixels, (std::vector<uint8_t>{0, 15, 15, IconImage::Transparent}));
}

}  // namespace
