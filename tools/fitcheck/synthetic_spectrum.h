#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/fitcheck/matching.h"
#include "tools/fitcheck/scenarios.h"
#include "tools/specsim/chn_writer.h"

namespace orvane::fitcheck {

// A scenario turned into what every one of its spectra shares: the expected counts per channel, the CHN record
// without counts, and the truth (areas as the simulator puts them inside the spectrum).
struct PreparedSpectrum {
  std::vector<double> expected;
  specsim::ChnRecord record;
  std::vector<TruePeak> truth;  // in the order of the scenario's peaks
};

struct Preparation {
  PreparedSpectrum spectrum;
  std::string error;  // empty on success
};

Preparation prepareSpectrum(const Measurement& m, const Scenario& s);

// The CHN file of one noise realisation.
std::vector<std::uint8_t> spectrumBytes(const PreparedSpectrum& p, std::uint64_t seed);

}  // namespace orvane::fitcheck
