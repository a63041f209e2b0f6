/*
 * Turns a measurement and a scenario into simulated spectra. prepareSpectrum runs once to build
 * the noise-free expected counts, the true peaks and a CHN record with empty counts. spectrumBytes
 * then draws counts from those expectations for one seed and writes the file bytes. Simulator
 * errors come back as text prefixed with the scenario name.
 */
#include "tools/fitcheck/synthetic_spectrum.h"

#include <algorithm>
#include <cmath>

#include "tools/specsim/poisson.h"
#include "tools/specsim/spectrum_model.h"

namespace orvane::fitcheck {

Preparation prepareSpectrum(const Measurement& m, const Scenario& s) {
  Preparation out;
  specsim::SpectrumModel model;
  model.channels = m.channels;
  model.calibration = specsim::EnergyCalibration{m.e0, m.e1, m.e2}.asStored();
  model.continuum.expAmplitude = m.expAmplitude;
  model.continuum.expLength = m.expLength;
  model.continuum.constant = m.constant;
  // Each scenario peak becomes one model peak in the same order, so index k later pairs
  // model.peaks[k] with s.peaks[k].
  for (const ScenarioPeak& sp : s.peaks) {
    specsim::Peak p;
    p.channel = sp.truth.channel;
    p.energy = model.calibration.energyAt(sp.truth.channel);
    p.area = sp.area;
    p.fwhm = sp.truth.fwhm;
    p.tail = sp.tail;
    p.step = sp.step;
    model.peaks.push_back(p);
  }
  auto expected = specsim::expectedCounts(model);
  // On failure the spectrum is left empty and only the error is set.
  if (!expected.ok()) {
    out.error = s.name + ": " + expected.error();
    return out;
  }
  PreparedSpectrum& p = out.spectrum;
  p.expected = std::move(expected.value());
  for (size_t k = 0; k < model.peaks.size(); ++k) {
    TruePeak t = s.peaks[k].truth;
    // The true area is replaced by the counts the peak puts inside the spectrum, so peaks near an
    // edge are judged against what is actually there.
    t.area = specsim::peakCountsInSpectrum(model.peaks[k], m.channels);
    const specsim::Peak& peak = model.peaks[k];
    // The window is ±1.5 FWHM, rounded and clamped to the channel range. For example, channel 500
    // with FWHM 4 sums channels 494 to 506.
    const int from = std::max(0, static_cast<int>(std::lround(peak.channel - 1.5 * peak.fwhm)));
    const int to = std::min(m.channels - 1, static_cast<int>(std::lround(peak.channel + 1.5 * peak.fwhm)));
    double all = 0.0, own = 0.0;
    for (int ch = from; ch <= to; ++ch) {
      all += p.expected[static_cast<size_t>(ch)];
      own += specsim::peakCountsBetween(peak, ch - 0.5, ch + 0.5);
    }
    // all − own is the window's counts that do not belong to this peak, and the error adds them to
    // the window total. For example, all 1000 and own 800 give sqrt(1200) ≈ 34.6.
    t.countingError = std::sqrt(all + (all - own));
    p.truth.push_back(t);
  }
  specsim::ChnRecord& r = p.record;
  r.liveSeconds = m.liveSeconds;
  r.realSeconds = m.realSeconds;
  r.date = "15JAN26";
  r.time = "093000";
  r.energyCalibration = {static_cast<float>(m.e0), static_cast<float>(m.e1), static_cast<float>(m.e2)};
  const specsim::FwhmCalibration fwhm{m.fwhmLowChannel, m.fwhmLow, m.fwhmHighChannel, m.fwhmHigh};
  // Only two FWHM coefficients come from the two calibration points; the third stays 0.
  r.fwhmCalibration = {static_cast<float>(fwhm.f0()), static_cast<float>(fwhm.f1()), 0.0f};
  r.comment = s.name.substr(0, specsim::kMaxCommentLength);
  // The counts are zero here; spectrumBytes fills them for each realisation.
  r.counts.assign(p.expected.size(), 0);
  // A failed check still returns the filled spectrum alongside the error.
  if (auto st = specsim::checkRecord(r); !st.ok()) out.error = s.name + ": " + st.error();
  return out;
}

std::vector<std::uint8_t> spectrumBytes(const PreparedSpectrum& p, std::uint64_t seed) {
  // Works on a copy, so one prepared spectrum can serve many seeds unchanged.
  specsim::ChnRecord r = p.record;
  r.counts = specsim::sampleCounts(p.expected, seed);
  return specsim::chnBytes(r);
}

}  // namespace orvane::fitcheck
