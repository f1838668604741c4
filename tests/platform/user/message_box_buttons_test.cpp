// The buttons of each message box type, as a backend is asked to show them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/message_box_buttons.h"

namespace {

struct Shown {
  int id;
  std::string label;
  bool operator==(const Shown&) const = default;
};

std::vector<Shown> Buttons(const MessageBoxRequest& r) {
  std::vector<Shown> shown;
  for (const MessageBoxButton& b : r.buttons) shown.push_back({b.id, b.label});
  return shown;
}

TEST(MessageBoxButtons, ARequestCarriesTheTypesButtonsLeftToRightAndItsDefault) {
  const MessageBoxRequest yesNoCancel =
      MessageBoxRequestFor("Save?", "Tempora", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
  EXPECT_EQ(yesNoCancel.text, "Save?");
  EXPECT_EQ(yesNoCancel.caption, "Tempora");
  EXPECT_EQ(yesNoCancel.flags, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
  EXPECT_EQ(Buttons(yesNoCancel),
            (std::vector<Shown>{{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}}));
  EXPECT_EQ(yesNoCancel.defaultId, IDNO);  // MB_DEFBUTTON2: the second from the left

  const MessageBoxRequest retry = MessageBoxRequestFor("", "", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3);
  EXPECT_EQ(Buttons(retry),
            (std::vector<Shown>{{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}}));
  EXPECT_EQ(retry.defaultId, IDIGNORE);

  // A default the box lacks falls back to the first button.
  const MessageBoxRequest ok = MessageBoxRequestFor("", "", MB_OK | MB_DEFBUTTON2);
  EXPECT_EQ(Buttons(ok), (std::vector<Shown>{{IDOK, "OK"}}));
  EXPECT_EQ(ok.defaultId, IDOK);
}

}  // namespace
