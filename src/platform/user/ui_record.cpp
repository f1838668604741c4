/*
 * Keeps two process-wide lists that grow in call order until ResetUiRecord empties both. The
 * getters return references to the live lists, so later records and resets show through them.
 */
#include "platform/user/ui_record.h"

namespace {
std::vector<std::string> dialogs;
std::vector<MessageBoxRecord> boxes;
}  // namespace

void RecordDialogOpened(const std::string& resource) { dialogs.push_back(resource); }
void RecordMessageBoxShown(const std::string& caption, const std::string& text) {
  boxes.push_back({caption, text});
}
const std::vector<std::string>& DialogsOpened() { return dialogs; }
const std::vector<MessageBoxRecord>& MessageBoxesShown() { return boxes; }
void ResetUiRecord() {
  dialogs.clear();
  boxes.clear();
}
