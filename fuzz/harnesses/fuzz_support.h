#pragma once

// What the harnesses share: the input as text, a broken invariant reported as a crash, and the check that a
// spectrum that reads can be converted into a CHN file that the engine takes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calibration.h"
#include "engine/chn_loader.h"
#include "engine/run_parameters.h"
#include "engine/spectrum_store.h"
#include "engine/text_out.h"
#include "spectra/chn_file.h"
#include "spectra/spectrum.h"

namespace orvane::fuzz {

inline std::string_view asText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A broken promise of a reader: said on stderr and ended like a crash, so that libFuzzer keeps the input.
[[noreturn]] inline void broken(const std::string& what) {
  std::fprintf(stderr, "broken invariant: %s\n", what.c_str());
  std::abort();
}

// The engine's spectrum store is large; one serves every input.
inline engine::SpectrumStore& sharedStore() {
  static engine::SpectrumStore store;
  return store;
}

// The engine taking a CHN file with the settings' calibration (option #6 = 0) or the file's (1).
inline bool engineTakes(const std::vector<uint8_t>& bytes, int energyOption, std::string& said) {
  engine::RunParameters p;
  p.options[5] = energyOption;
  const engine::Calibration cal = engine::deriveCalibration(p);
  engine::AnalysisRange range{p.firstChannel, p.lastChannel};
  engine::StringOut console;
  const bool ok = engine::parseChn(bytes, "converted.chn", p, cal, range, sharedStore(), console);
  said = console.text();
  return ok;
}

// What the front end does with a spectrum that read: it writes a CHN file. The writer may refuse (with a reason),
// but what it writes, the engine must take; and nothing that reads may carry a number that is not finite.
inline void checkConversion(const spectra::ReadResult& r) {
  if (!r.ok) {
    if (r.message.empty()) broken("a read failed without saying why");
    return;
  }
  const spectra::EnergyCalibration& c = r.spectrum.calibration;
  if (!spectra::calibrationProblem(c, r.spectrum.channels()).empty())
    broken("a spectrum read with " + spectra::calibrationText(c));
  const spectra::ChnBytes chn = spectra::encodeChn(r.spectrum);
  if (!chn.ok) {
    if (chn.message.empty()) broken("the CHN writer refused without saying why");
    return;
  }
  const std::vector<uint8_t> bytes(chn.bytes.begin(), chn.bytes.end());
  std::string said;
  if (!engineTakes(bytes, 0, said)) broken("the engine refuses a converted spectrum: " + said);
}

}  // namespace orvane::fuzz
