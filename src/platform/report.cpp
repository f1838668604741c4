/*
 * Formats messages for stderr; of these only the unsupported requests are remembered, so that each
 * is printed once.
 */
#include "platform/report.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>

void ReportUnsupported(const char* call, const char* what) {
  // Once per kind of request: a frame loop repeating it would drown everything else.
  static std::set<std::string> reported;
  std::string line = std::string(call) + ": " + what;
  if (reported.insert(line).second)
    std::fprintf(stderr, "tempora: %s (not supported)\n", line.c_str());
}

void ReportFailure(const char* call, const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  // Measuring uses up the first list, so the text is formatted from a copy. A failed measure
  // counts as length 0 and leaves the cause empty.
  va_copy(again, args);
  std::string cause(size_t(std::max(0, std::vsnprintf(nullptr, 0, format, args))), '\0');
  std::vsnprintf(cause.data(), cause.size() + 1, format, again);
  va_end(again);
  va_end(args);
  if (call)
    std::fprintf(stderr, "tempora: %s: %s\n", call, cause.c_str());
  else
    std::fprintf(stderr, "tempora: %s\n", cause.c_str());
}

void ReportMessage(const char* caption, const char* text) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
}
