#include "platform/backend/backend.h"

#include <cassert>

#include "platform/backend/headless/headless_backend.h"
#ifdef __EMSCRIPTEN__
#include "platform/backend/web/web_backend.h"
#else
#include "platform/backend/sdl/sdl_backend.h"
#endif

std::unique_ptr<Backend> MakeBackend(const std::string& name) {
#ifdef __EMSCRIPTEN__
  if (name == "web") return std::make_unique<WebBackend>();
#else
  if (name == "sdl") return std::make_unique<SdlBackend>();
#endif
  if (name == "headless") return std::make_unique<HeadlessBackend>();
  return nullptr;
}

std::string DefaultBackendName() {
#ifdef __EMSCRIPTEN__
  return "web";
#else
  return "sdl";
#endif
}

std::string BackendNames() { return DefaultBackendName() + " or headless"; }

namespace {
std::unique_ptr<Backend> current;
}  // namespace

void SetBackend(std::unique_ptr<Backend> backend) { current = std::move(backend); }
bool HasBackend() { return current != nullptr; }

Backend& TheBackend() {
  assert(current && "no backend was set at start-up");
  return *current;
}
