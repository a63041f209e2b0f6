// The viewer's settings file (lumeck.inf): read, then written again.
#include "common/text_file.h"
#include "fuzz/harnesses/fuzz_support.h"
#include "viewer/viewer_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvane;
  viewer::ViewerSettings s;
  viewer::readSettingsLines(splitLines(fuzz::asText(data, size)), s);
  (void)viewer::settingsFileLines(s);
  return 0;
}
