/*
 * Measures one scenario. The expected spectrum is prepared once; each noise realisation drawn from
 * it is analysed by one reused engine runner and tallied against the truth. Peaks with a start
 * offset have their centre marks moved off the true centre, alternately right and left. With
 * showBad, counters are snapshot before each tally, so a spectrum's own lost, split or wild-pull
 * results can be named beside its report. measurementPreamble prints the setup and explains the
 * tables.
 */
#include "tools/fitcheck/measure.h"

#include <cmath>
#include <cstdio>

#include "common/peak_report.h"
#include "tools/fitcheck/engine_run.h"
#include "tools/fitcheck/fit_lines.h"
#include "tools/fitcheck/synthetic_spectrum.h"

namespace orvane::fitcheck {
namespace {

// A strong peak's pull beyond this is shown with --show-bad.
constexpr double kWildPull = 5.0;

}  // namespace

MeasureResult measureScenario(const Measurement& m, const Scenario& scenario, int seeds, bool showBad) {
  MeasureResult result;
  result.outcome.scenario = scenario;
  const Preparation prep = prepareSpectrum(m, scenario);
  // A scenario that cannot be simulated returns with an empty tally and no engine run.
  if (!prep.error.empty()) {
    result.error = prep.error;
    return result;
  }
  // One runner per scenario, since the tail-fit choice is part of its parameters.
  EngineRunner runner(engineSettings(m, scenario.tailFit));
  ScenarioTally& tally = result.outcome.tally;
  std::string report, error;
  std::vector<EngineRunner::StartPosition> starts;
  for (int i = 0; i < seeds; ++i) {
    // Seed i of a scenario is firstSeed + i; this is the number --show-bad prints and --first-seed
    // accepts.
    const auto bytes = spectrumBytes(prep.spectrum, scenario.firstSeed + static_cast<std::uint64_t>(i));
    starts.clear();
    // Even draws move the start right and odd draws left. For example, a peak at channel 700 with
    // offset 1.2 starts at 701.2 for i = 0 and at 698.8 for i = 1.
    const double side = i % 2 == 0 ? 1.0 : -1.0;
    for (const ScenarioPeak& p : scenario.peaks) {
      // Only peaks with a nonzero offset get a start position. The mark search looks within 3
      // channels of the true channel.
      if (p.startOffset != 0.0) starts.push_back({p.truth.channel, p.truth.channel + side * p.startOffset, 3.0});
    }
    if (!runner.analyse(bytes, report, error, starts)) {
      ++tally.failedLoads;
      // A refused spectrum is counted and skipped; only the message of the first refusal is kept.
      if (result.error.empty()) result.error = scenario.name + ": the engine refused a spectrum: " + error;
      continue;
    }
    // Snapshots taken before the tally; the differences afterwards belong to this spectrum alone.
    const long lostBefore = tally.strongLost, splitBefore = tally.all.split;
    const size_t pullsBefore = tally.all.pullStrong.values().size();
    tallySpectrum(tally, scenario, prep.spectrum.truth, parsePeakReport(report), countFitLines(report),
                  runner.centreMarks());
    if (showBad) {
      std::string why;
      if (tally.strongLost > lostBefore) why += " " + std::to_string(tally.strongLost - lostBefore) + " strong lost;";
      if (tally.all.split > splitBefore) why += " " + std::to_string(tally.all.split - splitBefore) + " split;";
      const auto& pulls = tally.all.pullStrong.values();
      // Only the pulls appended by this spectrum are checked.
      for (size_t k = pullsBefore; k < pulls.size(); ++k) {
        if (std::fabs(pulls[k]) > kWildPull) why += " pull " + std::to_string(pulls[k]) + ";";
      }
      // A spectrum is printed only when something was wrong with it; its full report follows the
      // header line with the reasons.
      if (!why.empty()) {
        result.badReports += "---- " + scenario.name + ", seed " +
                             std::to_string(scenario.firstSeed + static_cast<std::uint64_t>(i)) + ":" + why + "\n" +
                             report;
      }
    }
  }
  return result;
}

std::string measurementPreamble(const Measurement& m, int seeds, int scenarios) {
  // snprintf truncates a setup paragraph longer than the buffer instead of writing past it.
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
  // The scenario positions, counts and step sizes here are fixed text, so they do not follow
  // changes made to the scenarios.
  return std::string(setup) +
         "Isolated peaks: four per spectrum, at channels 600, 2400, 4800 and 7200. Doublets: four per spectrum, "
         "centred at channels 1200, 3200, 5200 and 7200, the smaller member on the left at the first and third. "
         "Fraction ('frac'): eight isolated peaks at channels 500.0625 + 900.125·k, so that they lie at every "
         "eighth of a channel. Stepped: strong single peaks of 36,000 counts at channels 700, 1500, 2300, 3100 and "
         "3900 under big peaks of 1.5e6 counts at 4700, 5500, 6300 and 7100; every peak has a background step of 0.004 "
         "of its height, so "
         "the single peaks sit on about 3,800 counts per channel; each single peak's fit is started 0.4 FWHM off its "
         "true centre (its centre mark moved there), to the right in even noise draws and to the left in odd ones "
         "(the first, third and fifth site), the other way round for the second and fourth. "
         "Engine: automatic search, PK find sensitivity 6.0, BKG shape 10.0, energy calibration from the file "
         "(option #6 = 1). Shapes: 'gauss' Gaussian peaks fitted as simple Gaussians (option #3 = 1), 'tail' tailed "
         "peaks fitted with the tail (option #3 = 0); for isolated and stepped peaks also 'gauss-tailfit' (Gaussian "
         "peaks, option #3 = 0) and 'tail-gaussfit' (tailed peaks, option #3 = 1).\n\n"
         "Only the last pass of every fit region counts. A true peak is found when a reported peak lies within one "
         "FWHM of it (pairs one to one: as many pairs as possible, then the least total distance). Pull = (fitted − "
         "true area) / reported area error; '>10σ': true area at least 10 reported errors. Goal: |pull mean| < 0.3 "
         "and 0.9 ≤ pull SD ≤ 1.2 (n/a below 20 peaks). Robust SD = 1.4826 × median absolute deviation. A doublet "
         "is resolved when both members are found as separate peaks. A false peak lies within one FWHM of no true "
         "peak. A split peak is a found peak with further reported peaks within its FWHM that no other true peak "
         "took; its 'sum' adds the pieces' areas, their errors in quadrature; 'summed pull' is the pull of that sum "
         "(the pull itself where the peak is not split). Lost peaks: true peaks whose area is at least 20 counting "
         "errors sqrt(N + B) (N the expected counts within 1.5 FWHM of the peak, B the part of them that is not the "
         "peak) "
         "and that no reported peak stands for; 'inside a raw dump' when a 'Fit miss <a-bch> raw data' region holds "
         "the true position. The position pull uses only position errors of 0.05 "
         "channels and more (the report prints two decimals) and needs 20 of them.\n\n";
}

}  // namespace orvane::fitcheck
