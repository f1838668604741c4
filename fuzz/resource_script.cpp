// The resource script and icon text: any text is taken or refused without
// harm, and an icon taken has a pixel for every place of its rows.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "platform/user/resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string icon = in.ConsumeRandomLengthString(4096);
  const std::string script = in.ConsumeRemainingBytesAsString();
  ResourceSet set;
  // Every file the script names holds the icon text.
  ParseResourceScript(
      script, "fuzz.rc",
      [&](const std::string&, std::string& contents) {
        contents = icon;
        return true;
      },
      set);
  IconImage image;
  if (ParseIconText(icon, "icon.txt", image).empty() &&
      image.pixels.size() != size_t(image.width) * size_t(image.height))
    std::abort();
  return 0;
}
