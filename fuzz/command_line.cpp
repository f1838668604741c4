// The command line: any words are taken or refused with a message, and a
// start time taken is a real date and time.
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The words, as the shell passes them: separated by zero bytes.
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) args.emplace_back();
    else args.back() += char(data[i]);
  }
  Options options;
  const std::string error = ParseOptions(args, options);
  if (!error.empty()) return 0;
  // Given or not, the start is a real date and time.
  const DateOfDay& d = options.backend.startDate;
  const TimeOfDay& t = options.backend.startTime;
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.year < 1980 || d.year > 2099 || d.month < 1 || d.month > 12 || d.day < 1 ||
      d.day > days[d.month - 1] || t.hour > 23 || t.minute > 59 || t.second > 59 ||
      t.hundredths > 99)
    std::abort();
  if (options.width < 0 || options.height < 0 || options.depth < 0) std::abort();
  ChooseMode(options.rest);
  return 0;
}
