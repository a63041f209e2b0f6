#pragma once

// A small N42.42-2012 document for the engine round trip and the fuzzing seeds: one foreground gamma spectrum with
// its energy calibration (1.5 + 0.5 ch + 1e-6 ch^2), 600.24 s live and 620.50 s real from 2003-01-15 14:05:09.

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::spectra::testing {

inline std::string n42Document(const std::vector<std::int32_t>& counts) {
  std::string channels;
  for (const std::int32_t c : counts) channels += std::to_string(c) + " ";
  return "<?xml version=\"1.0\"?>\n<RadInstrumentData xmlns=\"http://physics.nist.gov/N42/2011/N42\">"
         "<EnergyCalibration id=\"E\"><CoefficientValues>1.5 0.5 1.0E-06</CoefficientValues></EnergyCalibration>"
         "<RadMeasurement id=\"M\"><Remark>N42 fixture</Remark><MeasurementClassCode>Foreground</MeasurementClassCode>"
         "<StartDateTime>2003-01-15T14:05:09Z</StartDateTime><RealTimeDuration>PT620.50S</RealTimeDuration>"
         "<Spectrum id=\"S\" energyCalibrationReference=\"E\"><LiveTimeDuration>PT600.24S</LiveTimeDuration>"
         "<ChannelData compressionCode=\"None\">" +
         channels + "</ChannelData></Spectrum></RadMeasurement></RadInstrumentData>\n";
}

}  // namespace orvane::spectra::testing
