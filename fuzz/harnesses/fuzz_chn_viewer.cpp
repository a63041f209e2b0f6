// The CHN reader of the viewer and of `orvane convert` (data file type 1).
#include "fuzz/harnesses/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvane::spectra::ChnTrailer trailer{};
  orvane::fuzz::checkConversion(orvane::spectra::parseChn(orvane::fuzz::asText(data, size), "fuzz.chn", &trailer));
  return 0;
}
