/*
 * Owns the run's single backend, which must be set before TheBackend is called, and supplies the
 * message box fallback, which reports the text with carriage returns made line feeds.
 */
#include "platform/backend/backend.h"

#include <algorithm>
#include <cassert>

#include "platform/report.h"

namespace {
std::unique_ptr<Backend> current;
}  // namespace

void SetBackend(std::unique_ptr<Backend> backend) { current = std::move(backend); }
bool HasBackend() { return current != nullptr; }

Backend& TheBackend() {
  assert(current && "no backend was set at start-up");
  return *current;
}

int Backend::MessageBoxNative(const MessageBoxRequest& box) {
  std::string body = box.text;
  std::replace(body.begin(), body.end(), '\r', '\n');
  ReportMessage(box.caption.c_str(), body.c_str());
  return box.defaultId;
}
