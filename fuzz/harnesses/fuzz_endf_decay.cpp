// The ENDF-6 decay file reader of the nuclide database builder.
#include "fuzz/harnesses/fuzz_support.h"
#include "nuclides/endf_decay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvane;
  const nuclides::EndfReadResult r = nuclides::parseEndfDecay(fuzz::asText(data, size));
  if (!r.ok()) return 0;
  for (const auto& b : r.decay.branches) (void)nuclides::decayModeText(b.rtyp);
  for (const auto& s : r.decay.spectra) {
    for (const auto& l : s.lines) (void)nuclides::decayTypeDigits(l.rtyp);
  }
  return 0;
}
