/*
 * Ends the program through one path: RunError makes a text from its caller's address, reports it,
 * shows it through the message hook if one is set, then goes to Halt, which lets the exit hook
 * change the code.
 */
#include "platform/kernel/runtime.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <utility>

#include "platform/kernel/runtime_hooks.h"
#include "platform/report.h"

namespace {
std::function<int(int)> exitHook;
std::function<void(const std::string&, const std::string&)> fatalMessageHook;
}  // namespace

void SetExitHook(std::function<int(int)> hook) { exitHook = std::move(hook); }
void SetFatalMessageHook(std::function<void(const std::string&, const std::string&)> hook) {
  fatalMessageHook = std::move(hook);
}

std::string RunErrorText(int code, uintptr_t place) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.", code,
                unsigned((place >> 16) & 0xFFFF), unsigned(place & 0xFFFF));
  return text;
}

[[noreturn]] void Halt(int code) {
  if (exitHook) {
    // Emptied before the call, so a Halt from inside the hook goes straight to the exit.
    auto hook = std::move(exitHook);
    exitHook = nullptr;
    code = hook(code);
  }
  // _Exit flushes no streams and runs no static destructors, so buffered output is written here.
  std::fflush(nullptr);
  std::_Exit(code);
}

[[noreturn]] void RunError(int code) {
  auto place = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
  std::string text = RunErrorText(code, place);
  ReportFailure(nullptr, "%s", text.c_str());
  if (fatalMessageHook) fatalMessageHook(text, "Error");
  Halt(code);
}

namespace {
// Out of memory ends the program as the runtime's heap-overflow error.
void OutOfMemory() { RunError(203); }
}  // namespace

void InstallOutOfMemoryHandler() { std::set_new_handler(OutOfMemory); }
