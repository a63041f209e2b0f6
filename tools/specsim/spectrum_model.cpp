#include "tools/specsim/spectrum_model.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace orvane::specsim {

namespace {

// Electron rest energy in keV.
constexpr double kElectronMass = 510.99895;

struct Shelf {
  double level;  // counts per channel below the edge
  double edge;   // channel of the Compton edge
  double k;      // sqrt of the edge's width parameter
};

// The Compton shelves of all peaks whose edge lies above channel 0. Fails when the energy calibration cannot place
// an edge.
Result<std::vector<Shelf>> comptonShelves(const SpectrumModel& model) {
  using R = Result<std::vector<Shelf>>;
  std::vector<Shelf> shelves;
  if (model.continuum.comptonRatio <= 0.0) return R::success(shelves);
  for (const Peak& p : model.peaks) {
    const double edgeEnergy = comptonEdgeEnergy(p.energy);
    const auto edge = model.calibration.channelOf(edgeEnergy);
    if (!(p.energy > 0.0) || !edge) {
      char text[200];
      std::snprintf(text, sizeof text,
                    "the Compton shelf of the peak at channel %.2f needs an energy calibration that rises to its "
                    "energy (%.6g keV) and Compton edge (%.6g keV)",
                    p.channel, p.energy, edgeEnergy);
      return R::failure(text);
    }
    if (*edge <= 0.0) continue;  // the whole shelf lies below the first channel
    // Channel c covers [c − 0.5, c + 0.5]: the shelf from −0.5 to the edge is edge + 0.5 channels wide.
    const double level = model.continuum.comptonRatio * p.area / (*edge + 0.5);
    shelves.push_back({level, *edge, std::sqrt(widthParameter(2.0 * p.fwhm))});
  }
  return R::success(std::move(shelves));
}

}  // namespace

double comptonEdgeEnergy(double gammaKeV) {
  const double twoAlpha = 2.0 * gammaKeV / kElectronMass;
  return gammaKeV * twoAlpha / (1.0 + twoAlpha);
}

Result<std::vector<double>> expectedCounts(const SpectrumModel& model) {
  const int n = model.channels;
  std::vector<double> counts(static_cast<std::size_t>(n), 0.0);
  const Continuum& c = model.continuum;
  const auto shelvesOrError = comptonShelves(model);
  if (!shelvesOrError.ok()) return Result<std::vector<double>>::failure(shelvesOrError.error());
  const std::vector<Shelf>& shelves = shelvesOrError.value();

  for (int ch = 0; ch < n; ++ch) {
    const double lo = ch - 0.5;
    const double hi = ch + 0.5;
    double sum = c.constant;
    if (c.expAmplitude != 0.0) {
      sum += c.expAmplitude * c.expLength * (std::exp(-lo / c.expLength) - std::exp(-hi / c.expLength));
    }
    for (const Shelf& s : shelves) sum += smoothShelfBetween(s.level, s.edge, s.k, lo, hi);
    for (const Peak& p : model.peaks) sum += peakCountsBetween(p, lo, hi) + stepCountsBetween(p, lo, hi);
    counts[static_cast<std::size_t>(ch)] = sum;
  }

  // A Poisson draw can lie several standard deviations above its mean; keep that room below the int32 limit.
  constexpr double kLargest = 2.0e9;
  for (int ch = 0; ch < n; ++ch) {
    const double v = counts[static_cast<std::size_t>(ch)];
    if (!std::isfinite(v) || v < 0.0 || v > kLargest) {
      char text[160];
      std::snprintf(text, sizeof text,
                    "expected counts %.6g in channel %d do not fit a CHN channel (0 to 2e9); lower the areas or the "
                    "continuum",
                    v, ch);
      return Result<std::vector<double>>::failure(text);
    }
  }
  return Result<std::vector<double>>::success(std::move(counts));
}

double peakCountsInSpectrum(const Peak& peak, int channels) {
  // Sum per channel, as the counts are formed, so that the truth matches the expected spectrum to rounding.
  double sum = 0.0;
  for (int ch = 0; ch < channels; ++ch) sum += peakCountsBetween(peak, ch - 0.5, ch + 0.5);
  return sum;
}

}  // namespace orvane::specsim
