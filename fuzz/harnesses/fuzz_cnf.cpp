// CNF binary (.cnf) reader.
#include "fuzz/harnesses/fuzz_support.h"
#include "spectra/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A failed read must give a reason; a good one must convert to a CHN the engine takes.
  orvane::fuzz::checkConversion(orvane::spectra::parseCnf(orvane::fuzz::asText(data, size), "fuzz.file"));
  return 0;
}
