#pragma once

#include <optional>

namespace orvane::specsim {

// Energy calibration of a spectrum: E(ch) = e0 + e1·ch + e2·ch² in keV. The CHN trailer stores the three
// coefficients as 32-bit floats, so the simulator rounds them to float first and converts with those values:
// the energies that an analysis derives from the file then agree with the truth table.
struct EnergyCalibration {
  double e0 = 0.0;
  double e1 = 0.5;
  double e2 = 0.0;

  double energyAt(double channel) const { return (e2 * channel + e1) * channel + e0; }

  // The channel position of an energy on the rising branch of the calibration, or nothing when the calibration
  // never reaches that energy while rising.
  std::optional<double> channelOf(double energyKeV) const;

  // The same coefficients rounded to 32-bit floats, as a CHN trailer keeps them.
  EnergyCalibration asStored() const;
};

// Linear FWHM calibration through two points: FWHM(x) = (x − lowChannel) · slope + lowFwhm, in channels.
struct FwhmCalibration {
  double lowChannel = 100.0;
  double lowFwhm = 3.0;
  double highChannel = 4000.0;
  double highFwhm = 5.0;

  double slope() const { return (highFwhm - lowFwhm) / (highChannel - lowChannel); }
  double fwhmAt(double channel) const { return (channel - lowChannel) * slope() + lowFwhm; }
  // Coefficients F0, F1, F2 of FWHM(ch) = F0 + F1·ch + F2·ch², the form a CHN trailer stores.
  double f0() const { return lowFwhm - lowChannel * slope(); }
  double f1() const { return slope(); }
};

}  // namespace orvane::specsim
