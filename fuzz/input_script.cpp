// The scripted input of headless runs: any text is taken or refused with a
// fault naming its line, and what is taken is well formed.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/headless/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<ScriptedEvent> events;
  const std::string fault =
      ParseInputScript(std::string(reinterpret_cast<const char*>(data), size), events);
  if (!fault.empty() && fault.rfind("line ", 0) != 0) std::abort();
  for (const ScriptedEvent& e : events)
    if (e.frame < 0 || e.line < 1) std::abort();
  return 0;
}
