#include "tools/fitcheck/measure.h"

#include <cstdio>

#include "tools/fitcheck/engine_run.h"
#include "common/peak_report.h"
#include "tools/fitcheck/synthetic_spectrum.h"

namespace orvane::fitcheck {

MeasureResult measureScenario(const Measurement& m, const Scenario& scenario, int seeds) {
  MeasureResult result;
  result.outcome.scenario = scenario;
  const Preparation prep = prepareSpectrum(m, scenario);
  if (!prep.error.empty()) {
    result.error = prep.error;
    return result;
  }
  EngineRunner runner(engineSettings(m, scenario.tailFit));
  ScenarioTally& tally = result.outcome.tally;
  std::string report, error;
  for (int i = 0; i < seeds; ++i) {
    const auto bytes = spectrumBytes(prep.spectrum, scenario.firstSeed + static_cast<std::uint64_t>(i));
    if (!runner.analyse(bytes, report, error)) {
      ++tally.failedLoads;
      if (result.error.empty()) result.error = scenario.name + ": the engine refused a spectrum: " + error;
      continue;
    }
    tallySpectrum(tally, scenario, prep.spectrum.truth, parsePeakReport(report));
  }
  return result;
}

std::string measurementPreamble(const Measurement& m, int seeds, int scenarios) {
  char setup[1536];
  std::snprintf(
      setup, sizeof setup,
      "## Peak areas on synthetic spectra with known truth\n\n"
      "%d scenarios, %d noise realisations each (seeds fixed per scenario). Spectra: %d channels, "
      "E = %g + %g·ch + %g·ch² keV, live time %g s, continuum %g·exp(−ch/%g) + %g counts per channel, "
      "FWHM %g channels at channel %g to %g at channel %g (the engine's FWHM calibration is the same), tailed peaks "
      "with the low-energy tail T = %g FWHM, no step. ",
      scenarios, seeds, m.channels, m.e0, m.e1, m.e2, m.liveSeconds, m.expAmplitude, m.expLength, m.constant, m.fwhmLow,
      m.fwhmLowChannel, m.fwhmHigh, m.fwhmHighChannel, m.tailPerFwhm);
  return std::string(setup) +
         "Isolated peaks: four per spectrum, at channels 600, 2400, 4800 and 7200. Doublets: four per spectrum, "
         "centred at channels 1200, 3200, 5200 and 7200, the smaller member on the left at the first and third. "
         "Engine: automatic search, PK find sensitivity 6.0, BKG shape 10.0, energy calibration from the file "
         "(option #6 = 1). Shapes: 'gauss' Gaussian peaks fitted as simple Gaussians (option #3 = 1), 'tail' tailed "
         "peaks fitted with the tail (option #3 = 0); for isolated peaks also 'gauss-tailfit' (Gaussian peaks, "
         "option #3 = 0) and 'tail-gaussfit' (tailed peaks, option #3 = 1).\n\n"
         "Only the last pass of every fit region counts. A true peak is found when a reported peak lies within one "
         "FWHM of it (pairs one to one: as many pairs as possible, then the least total distance). Pull = (fitted − "
         "true area) / reported area error; '>10σ': true area at least 10 reported errors. Goal: |pull mean| < 0.3 "
         "and 0.9 ≤ pull SD ≤ 1.2 (n/a below 20 peaks). Robust SD = 1.4826 × median absolute deviation. A doublet "
         "is resolved when both members are found as separate peaks. A false peak lies within one FWHM of no true "
         "peak. A split peak is a found peak with further reported peaks within its FWHM that no other true peak "
         "took; its 'sum' adds the pieces' areas, their errors in quadrature; 'summed pull' is the pull of that sum "
         "(the pull itself where the peak is not split). The position pull uses only position errors of 0.05 "
         "channels and more (the report prints two decimals) and needs 20 of them.\n\n";
}

}  // namespace orvane::fitcheck
