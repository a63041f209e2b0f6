#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/calibration.h"
#include "engine/run_parameters.h"
#include "engine/spectrum_store.h"
#include "engine/text_out.h"

namespace orvane::engine {

// The analysis range for the spectrum in work: first and last analysed channel.
struct AnalysisRange {
  int first = 175;
  int last = 4095;
};

// Where the list position and count for the console line come from.
struct LoadPosition {
  int index = 1;  // from 1
  int total = 1;
};

// The file actually opened for a path handed to the loader: chn directory + the file name part of `path` cut
// at its first point + ".chn".
std::string chnPathFor(const std::string& chnDir, const std::string& path);

// Fills the store from the bytes of a CHN file (header, counts, optional trailer) and runs the first two stages
// of the peak search. Returns false, after a console line naming `path`, when the file cannot be a spectrum.
bool parseChn(const std::vector<uint8_t>& bytes, const std::string& path, const RunParameters& params,
              const Calibration& calibration, AnalysisRange& range, SpectrumStore& store, TextOut& console);

// Opens and loads one spectrum, printing the "No.k/n" line, the date and time or the reason it failed.
bool loadSpectrum(const std::string& path, LoadPosition position, const RunParameters& params,
                  const Calibration& calibration, AnalysisRange& range, SpectrumStore& store, TextOut& console);

}  // namespace orvane::engine
