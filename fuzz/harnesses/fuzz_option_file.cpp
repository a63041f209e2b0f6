// The front end's reading of its settings file and option parameter files (.opa), and writing them back.
#include "common/text_file.h"
#include "frontend/settings.h"
#include "frontend/settings_file.h"
#include "fuzz/harnesses/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvane;
  frontend::FrontEndSettings s;
  frontend::setDefaults(s);
  frontend::readSettingsLines(splitLines(fuzz::asText(data, size)), s);
  // Whatever was read can be written again, and what is written reads back to the same lines.
  const std::vector<std::string> lines = frontend::settingsFileLines(s);
  frontend::FrontEndSettings again;
  frontend::setDefaults(again);
  frontend::readSettingsLines(lines, again);
  if (frontend::settingsFileLines(again) != lines) fuzz::broken("an option file does not read back as written");
  return 0;
}
