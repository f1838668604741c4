#include "platform/backend/backend.h"

#include <cassert>

namespace {
std::unique_ptr<Backend> current;
}  // namespace

void SetBackend(std::unique_ptr<Backend> backend) { current = std::move(backend); }
bool HasBackend() { return current != nullptr; }

Backend& TheBackend() {
  assert(current && "no backend was set at start-up");
  return *current;
}
