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

// The CHN file of a listed spectrum name in the chn folder: the name itself when it already ends in ".chn" (any
// letter case), else the name with ".chn" added. "sp.v2" is "sp.v2.chn", never another spectrum "sp.chn".
std::string spectrumFileFor(const std::string& chnDir, const std::string& name);

// Fills the store from the bytes of a CHN file (header, counts, optional trailer) and runs the first two stages
// of the peak search. Returns false, after a console line naming `path` and the reason, when the bytes cannot be
// a spectrum (no CHN file type, a channel count the store cannot hold) or hold values no analysis can use (a
// negative live or real time; with control option #6 = 1 an energy calibration that gives no finite, rising
// energies). The store is left untouched then.
bool parseChn(const std::vector<uint8_t>& bytes, const std::string& path, const RunParameters& params,
              const Calibration& calibration, AnalysisRange& range, SpectrumStore& store, TextOut& console);

// Opens and loads the CHN file `path` (a file differing only in letter case is taken when `path` is absent),
// printing the "No.k/n" line and then the date and time, or on a line of its own the reason it failed. A folder,
// FIFO or device of that name and a file larger than any CHN spectrum are refused without reading them.
bool loadSpectrum(const std::string& path, LoadPosition position, const RunParameters& params,
                  const Calibration& calibration, AnalysisRange& range, SpectrumStore& store, TextOut& console);

}  // namespace orvane::engine
