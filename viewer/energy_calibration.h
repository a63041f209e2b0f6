#pragma once

#include <optional>
#include <string>

namespace orvane::viewer {

// Channel-to-energy polynomial E = c0 + c1 ch + c2 ch^2 in keV.
struct Coefficients {
  double c0 = 0.0;
  double c1 = 0.0;
  double c2 = 0.0;

  bool operator==(const Coefficients&) const = default;
};

// Energy of a channel: (c2 ch + c1) ch + c0.
double energyOfChannel(const Coefficients& k, double channel);

// The channel of an energy, rounded to the nearest whole channel (halves to even). A line (c2 = 0) gives
// (E - c0) / c1, and every energy maps to channel 0 when c1 is 0 too. A quadratic gives the root of
// c2 ch^2 + c1 ch + c0 = E on the branch that meets the straight line c0 + c1 ch as c2 goes to 0 (the larger root
// for c2 > 0, the smaller one for a slightly bending-down calibration with c2 < 0). Empty ("no channel") when the
// energy lies beyond the vertex of the parabola, when a coefficient or the energy is not finite, and when the result
// does not fit a channel number (-32768 to 32767).
std::optional<int> channelOfEnergy(const Coefficients& k, double energy);

// The viewer's energy calibration: the set in force for every conversion, the set carried by the last loaded
// spectrum, the user's two-point line, and the mode choosing between them.
class EnergyCalibration {
 public:
  static constexpr int kAutomatic = 1;
  static constexpr int kManual = 0;
  static constexpr Coefficients kStartManual{0.0, 0.5, 0.0};

  const Coefficients& active() const { return active_; }
  const std::optional<Coefficients>& file() const { return file_; }
  const Coefficients& manual() const { return manual_; }
  int mode() const { return mode_; }

  double energyOf(double channel) const { return energyOfChannel(active_, channel); }
  std::optional<int> channelOf(double energy) const { return channelOfEnergy(active_, energy); }

  // The start state of a run: mode automatic, manual line (0, 0.5, 0), no file set, active set all zero.
  void reset();
  // Restores a stored manual line and mode (a mode other than 0 counts as automatic); the active set is not changed.
  void setStored(const Coefficients& manual, int mode);

  // A spectrum was loaded with its own calibration (or without one). With one, it becomes the file set, and the
  // active set in automatic mode; in manual mode the active set stays the manual line, whatever the format. Without
  // one, no file set remains (the previous spectrum's calibration never stays in force) and the active set is the
  // manual line.
  void spectrumLoaded(const std::optional<Coefficients>& fileSet);

  // The "Automatic Calib." box: sets the mode at once.
  void setMode(int mode) { mode_ = mode == kManual ? kManual : kAutomatic; }

  // OK in automatic mode: the file set becomes active (the manual line when the spectrum brought none).
  void useFileSet();
  // OK in manual mode with an accepted line.
  void useManualLine(const Coefficients& line);

 private:
  Coefficients active_{};
  std::optional<Coefficients> file_;
  Coefficients manual_ = kStartManual;
  int mode_ = kAutomatic;
};

// The four texts of the energy calibration window.
struct CalibrationTexts {
  std::string channelLow;
  std::string energyLow;
  std::string channelHigh;
  std::string energyHigh;

  bool operator==(const CalibrationTexts&) const = default;
};

// Outcome of OK in the energy calibration window.
struct CalibrationOk {
  bool accepted = false;
  std::string message;  // the error box text when not accepted ("Ch Error" CR "Ch(low) >= Ch(high)")
  std::string title;    // "Error..."
};

// OK of the energy calibration window. `automatic` is the state of the "Automatic Calib." box. In manual mode the
// four texts are read as single-precision numbers (text that is no number reads as 0); a pair out of order, or a
// value that is not a finite single-precision number, is refused with the channel or energy error (the energy error
// when both fail) and nothing changes. Otherwise B = (E_h - E_l) / (ch_h - ch_l), A = E_l - B ch_l, and (A, B, 0)
// becomes the manual and the active set; `kept` receives the texts.
CalibrationOk acceptCalibration(EnergyCalibration& calibration, bool automatic, const CalibrationTexts& texts,
                                CalibrationTexts& kept);

}  // namespace orvane::viewer
