// Stand-in until the backends land: no backend is ever set.
#include <cstdlib>

#include "platform/backend/backend.h"

std::unique_ptr<Backend> MakeBackend(const std::string&) { return nullptr; }
void SetBackend(std::unique_ptr<Backend>) {}
bool HasBackend() { return false; }
Backend& TheBackend() { std::abort(); }
