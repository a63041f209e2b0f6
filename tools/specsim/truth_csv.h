#pragma once

#include <string>
#include <vector>

#include "tools/specsim/line_shape.h"

namespace orvane::specsim {

// The truth table of a simulated spectrum: a header row, then one row per peak in list order:
//   index,channel,energy_keV,area,fwhm_ch,tail_ch,step
// index from 1; area = expected counts of the peak (tail included, step excluded) inside the spectrum; tail_ch 0
// means no tail. CR LF line ends, like the suite's other text files.
std::string truthCsv(const std::vector<Peak>& peaks, int channels);

}  // namespace orvane::specsim
