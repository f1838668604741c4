#include "platform/backend/backend.h"

#include <cassert>

#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/host/host_backend.h"
#include "platform/backend/sdl/sdl_backend.h"

std::unique_ptr<Backend> MakeBackend(const std::string& name) {
  if (name == "sdl") return std::make_unique<SdlBackend>();
  if (name == "headless") return std::make_unique<HeadlessBackend>();
  if (name == "host") return std::make_unique<HostBackend>();
  return nullptr;
}

namespace {
std::unique_ptr<Backend> current;
}  // namespace

void SetBackend(std::unique_ptr<Backend> backend) { current = std::move(backend); }
bool HasBackend() { return current != nullptr; }

Backend& TheBackend() {
  assert(current && "no backend was set at start-up");
  return *current;
}
