/*
 * Converts between channel and energy with the calibration polynomial and keeps the viewer's
 * calibration state. reset and setStored prepare that state, spectrumLoaded and the two use
 * methods decide which coefficient set is active, and acceptCalibration turns the window's two
 * points into a manual line. energyOf and channelOf read only the active set. setStored and
 * setMode change the mode but leave the active set as it was, so it follows a mode change only at
 * the next load or OK.
 */
#include "viewer/energy_calibration.h"

#include <cmath>
#include <limits>

#include "common/number_parse.h"
#include "common/rounding.h"

namespace orvane::viewer {

// With the start line (0, 0.5, 0), channel 100 gives 50 keV.
double energyOfChannel(const Coefficients& k, double channel) {
  return (k.c2 * channel + k.c1) * channel + k.c0;
}

std::optional<int> channelOfEnergy(const Coefficients& k, double energy) {
  if (!std::isfinite(k.c0) || !std::isfinite(k.c1) || !std::isfinite(k.c2) || !std::isfinite(energy)) {
    return std::nullopt;
  }
  const double d = energy - k.c0;
  double channel = 0.0;
  if (k.c2 == 0.0) {
    // With both c1 and c2 at 0, every channel has the energy c0, so there is no single answer and
    // channel 0 is returned.
    if (k.c1 == 0.0) return 0;
    channel = d / k.c1;
  } else {
    const double discriminant = k.c1 * k.c1 + 4.0 * k.c2 * d;
    // Written as !(>= 0) so that a NaN, from terms that overflow against each other, is refused as
    // well.
    if (!(discriminant >= 0.0)) return std::nullopt;  // beyond the vertex
    const double root = std::sqrt(discriminant);
    // (root - c1) / (2 c2), written so that no difference of two nearly equal numbers is taken when c1 > 0.
    channel = k.c1 > 0.0 ? 2.0 * d / (k.c1 + root) : (root - k.c1) / (2.0 * k.c2);
  }
  if (!std::isfinite(channel)) return std::nullopt;
  const double rounded = roundHalfEven(channel);
  // The range is checked before the cast, so only values that fit a 16-bit channel number are
  // converted.
  if (rounded < std::numeric_limits<std::int16_t>::min() || rounded > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(rounded);
}

void EnergyCalibration::reset() {
  active_ = {};
  file_.reset();
  manual_ = kStartManual;
  mode_ = kAutomatic;
}

void EnergyCalibration::setStored(const Coefficients& manual, int mode) {
  manual_ = manual;
  setMode(mode);
}

void EnergyCalibration::spectrumLoaded(const std::optional<Coefficients>& fileSet) {
  file_ = fileSet;
  active_ = fileSet && mode_ == kAutomatic ? *fileSet : manual_;
}

void EnergyCalibration::useFileSet() {
  mode_ = kAutomatic;
  active_ = file_ ? *file_ : manual_;
}

void EnergyCalibration::useManualLine(const Coefficients& line) {
  mode_ = kManual;
  manual_ = line;
  active_ = line;
}

namespace {

// A field as the window reads it: its leading number in single precision, 0 when it holds none.
float fieldValue(const std::string& text) {
  return static_cast<float>(leadingNumber(text).value_or(0.0));
}

// The pair is in order and both values are finite single-precision numbers.
bool ordered(float low, float high) {
  return std::isfinite(low) && std::isfinite(high) && low < high;
}

}  // namespace

CalibrationOk acceptCalibration(EnergyCalibration& calibration, bool automatic, const CalibrationTexts& texts,
                                CalibrationTexts& kept) {
  CalibrationOk result;
  if (automatic) {
    calibration.useFileSet();
    result.accepted = true;
    return result;
  }
  // The mode turns manual before the texts are checked, so a refused line still leaves the mode
  // manual while the coefficient sets stay unchanged.
  calibration.setMode(EnergyCalibration::kManual);
  const float chLow = fieldValue(texts.channelLow), eLow = fieldValue(texts.energyLow);
  const float chHigh = fieldValue(texts.channelHigh), eHigh = fieldValue(texts.energyHigh);
  // Energies are tested first, so their error wins when both pairs fail.
  if (!ordered(eLow, eHigh)) {
    result.message = "Energy Error\rEnergy(low) >= Energy(high)";
  } else if (!ordered(chLow, chHigh)) {
    result.message = "Ch Error\rCh(low) >= Ch(high)";
  }
  if (!result.message.empty()) {
    result.title = "Error...";
    return result;
  }
  // Example: points (100 ch, 50 keV) and (200 ch, 150 keV) give B = 1 and A = -50.
  const double b = (static_cast<double>(eHigh) - eLow) / (static_cast<double>(chHigh) - chLow);
  const double a = eLow - b * chLow;
  calibration.useManualLine({a, b, 0.0});
  kept = texts;
  result.accepted = true;
  return result;
}

}  // namespace orvane::viewer
