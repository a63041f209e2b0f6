// The decay program's settings file (morvel.inf): read, then written again.
#include "common/text_file.h"
#include "decay/settings.h"
#include "fuzz/harnesses/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvane;
  decay::MorvelSettings s;
  decay::readSettingsLines(splitLines(fuzz::asText(data, size)), s);
  (void)decay::settingsFileLines(s);
  return 0;
}
