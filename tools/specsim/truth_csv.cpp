/*
 * Writes the truth table of simulated peaks as CSV text, one snprintf row per peak below a fixed
 * header row.
 */
#include "tools/specsim/truth_csv.h"

#include <cstdio>

#include "tools/specsim/spectrum_model.h"

namespace orvane::specsim {

std::string truthCsv(const std::vector<Peak>& peaks, int channels) {
  std::string text = "index,channel,energy_keV,area,fwhm_ch,tail_ch,step\r\n";
  int index = 0;
  for (const Peak& p : peaks) {
    char row[256];
    // The index is incremented before it is printed, so the first row is numbered 1.
    std::snprintf(row, sizeof row, "%d,%.4f,%.4f,%.3f,%.4f,%.4f,%.6g\r\n", ++index, p.channel, p.energy,
                  peakCountsInSpectrum(p, channels), p.fwhm, p.tail, p.step);
    text += row;
  }
  return text;
}

}  // namespace orvane::specsim
