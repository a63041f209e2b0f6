#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/fitcheck/matching.h"

namespace orvane::fitcheck {

// The synthetic measurement all scenarios share: 8192 channels, about 0.25 keV per channel, one hour, an
// exponential plus constant continuum, and the simulator's FWHM calibration (3.0 channels at channel 100, 5.0 at
// channel 4000), which the analysis is given as its own.
struct Measurement {
  int channels = 8192;
  double e0 = 0.35, e1 = 0.2497, e2 = 2e-9;  // keV, keV/ch, keV/ch²
  double liveSeconds = 3600.0;
  double realSeconds = 3612.5;
  double expAmplitude = 400.0;  // counts per channel at channel 0
  double expLength = 700.0;     // channels
  double constant = 6.0;        // counts per channel
  double fwhmLowChannel = 100.0, fwhmLow = 3.0;
  double fwhmHighChannel = 4000.0, fwhmHigh = 5.0;
  double tailPerFwhm = 0.85;  // low-energy tail distance T of the tailed peaks, in FWHM

  double fwhmAt(double channel) const {
    return (channel - fwhmLowChannel) * (fwhmHigh - fwhmLow) / (fwhmHighChannel - fwhmLowChannel) + fwhmLow;
  }
};

// One peak that a scenario puts into its spectra.
struct ScenarioPeak {
  TruePeak truth;     // area filled in by the simulation (counts inside the spectrum)
  double area = 0.0;  // requested area
  double tail = 0.0;  // tail distance in channels, 0 without tail
  int doublet = -1;   // index of its doublet, −1 for an isolated peak
  std::string site;   // where it sits, for the tables ("ch 600", "ch 1200 small left")
  std::string role;   // "single", "larger", "smaller", "left" or "right" (members of an equal doublet), "big"
  double step = 0.0;  // background step below the peak, as a fraction of its height
  // Where the fit starts, relative to the true position, in channels: the centre mark that the search set for the
  // peak is moved there before the fit. 0 leaves the search's own start. The sign flips from one noise draw to the
  // next, so every position is started on both sides.
  double startOffset = 0.0;
};

// Isolated: single peaks on the plain continuum. Doublet: two close peaks. Stepped: strong single peaks on a high
// continuum made of the background steps of big peaks above them, each fit started off the true centre.
enum class ScenarioKind { Isolated, Doublet, Stepped };

struct Scenario {
  std::string name;
  ScenarioKind kind = ScenarioKind::Isolated;
  bool tailedTruth = false;  // the true peaks carry the low-energy tail
  bool tailFit = false;      // the engine fits with the tail (option #3 = 0), else simple Gaussians (#3 = 1)
  double area = 0.0;         // each isolated peak, or the larger member of a doublet
  double separation = 0.0;   // doublets: distance of the members in FWHM
  double ratio = 1.0;        // doublets: larger area / smaller area
  std::vector<ScenarioPeak> peaks;
  int doublets = 0;
  std::uint64_t firstSeed = 0;  // seeds firstSeed, firstSeed + 1, ...
};

// Every scenario, in table order: isolated peaks of 1e2 to 1e6 counts at four positions, then doublets 0.8 to
// 2.0 FWHM apart at area ratios 1:1, 1:3 and 1:10 with the larger member at 1e4 or 1e5 counts, then isolated peaks
// of 1e3 to 1e5 counts at every eighth of a channel ("frac"), then the stepped scenario (strong single peaks started
// off-centre). Each comes as "gauss" (Gaussian peaks, fitted without tail)
// and "tail" (tailed peaks, fitted with tail); the isolated and stepped peaks also as "gauss-tailfit" and
// "tail-gaussfit", where the fit's shape does not match the peaks'.
std::vector<Scenario> allScenarios(const Measurement& m);

// "gauss", "tail", "gauss-tailfit" or "tail-gaussfit": the peaks' shape, then the fit's where it differs.
std::string shapeName(const Scenario& s);

// First noise seed of a scenario: a hash of its name, so a scenario gives the same spectra whether it runs alone
// or with the others.
std::uint64_t seedForName(const std::string& name);

// The scenarios a list of names selects: a name picks the scenario of that name, or, when none has it exactly,
// every scenario whose name begins with it. An empty list selects all. Fails with the first name that selects
// nothing.
struct Selection {
  std::vector<Scenario> scenarios;
  std::string unknownName;  // empty when every name selected something
};
Selection selectScenarios(const std::vector<Scenario>& all, const std::vector<std::string>& names);

}  // namespace orvane::fitcheck
