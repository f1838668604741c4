#pragma once
// What the user was shown during a run, in order: dialog resources opened and
// message boxes. Headless state dumps report it.
#include <string>
#include <vector>

struct MessageBoxRecord {
  std::string caption, text;
};

void RecordDialogOpened(const std::string& resource);
void RecordMessageBoxShown(const std::string& caption, const std::string& text);
const std::vector<std::string>& DialogsOpened();
const std::vector<MessageBoxRecord>& MessageBoxesShown();
void ResetUiRecord();
