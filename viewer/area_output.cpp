/*
 * Builds the area list: the counted sets with a positive peak centre, sorted by centre, each
 * recomputed against the loaded spectrum and formatted into fixed-width columns. pkmFileLines
 * wraps those lines in a header and rules for the .pkm file, areaPrintLines puts a title in front
 * for printing, and pkmPath derives where the file goes.
 */
#include "viewer/area_output.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/number_text.h"
#include "common/picture_format.h"
#include "common/rounding.h"
#include "viewer/area_computation.h"

namespace orvane::viewer {
namespace {

namespace fs = std::filesystem;

// Right-aligned in `width`; a longer text keeps its left part.
std::string column(const std::string& text, std::size_t width) {
  // A text as wide as `width` or wider is cut to its first `width` characters.
  if (text.size() >= width) return text.substr(0, width);
  return std::string(width - text.size(), ' ') + text;
}

double centreOf(const AreaDataSet& set) {
  // The midpoint of the peak window: channels 100 and 103 give 101.5.
  return (static_cast<double>(set.peakLow) + static_cast<double>(set.peakHigh)) / 2.0;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  // Removes blanks and tabs at both ends; text of only blanks and tabs gives an empty string.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string areaListLine(int number, const AreaDataSet& set, const EnergyCalibration& calibration) {
  const double centre = centreOf(set);
  // The energy is taken at the floored centre (101.5 uses channel 101) and rounded half-even to
  // one decimal.
  const double energy = roundHalfEven(10.0 * calibration.energyOf(std::floor(centre))) / 10.0;
  std::string line = column(formatPicture(number, "###"), 4) + column(formatPicture(centre, "####0.0"), 8) +
                     column(std::isfinite(energy) ? formatPicture(energy, "####0.0") : std::string(), 8);
  const bool rate = set.resultKnown && set.rateKnown;
  const bool error = set.resultKnown && set.errorKnown;
  line += column(set.resultKnown ? formatPicture(set.net, "0.0000E+00") : std::string(), 12);
  line += column(error ? formatPicture(set.error, "0.000E+00") : std::string(), 10);
  line += column(rate ? formatPicture(set.cps, "0.0000E+00") : std::string(), 12);
  line += column(rate && error ? formatPicture(set.cpsError, "0.000E+00") : std::string(), 10);
  // Columns: 4 + 8 + 8 + 12 + 10 + 12 + 10, then six channels of 5 each.
  for (const std::int16_t channel : {set.bkg1Low, set.bkg1High, set.peakLow, set.peakHigh, set.bkg2Low, set.bkg2High}) {
    line += column(formatPicture(channel, "####0"), 5);
  }
  return line;
}

std::vector<AreaListLine> buildAreaList(ViewerSettings& settings, const LoadedSpectrum& spectrum,
                                        const EnergyCalibration& calibration) {
  // Keeps the loop inside the records even when the stored count is out of range.
  const int count = std::clamp(settings.areaSetCount, 0, kMaxAreaSets);
  std::vector<int> order;
  for (int i = 0; i < count; ++i) {
    // Sets with a centre not above 0, such as all-zero windows, are left out of the list.
    if (centreOf(settings.areaSets[static_cast<std::size_t>(i)]) > 0.0) order.push_back(i);
  }
  // stable_sort keeps sets with equal centres in list order.
  std::stable_sort(order.begin(), order.end(), [&settings](int a, int b) {
    return centreOf(settings.areaSets[static_cast<std::size_t>(a)]) <
           centreOf(settings.areaSets[static_cast<std::size_t>(b)]);
  });
  std::vector<AreaListLine> list;
  list.reserve(order.size());
  for (const int i : order) {
    AreaDataSet& set = settings.areaSets[static_cast<std::size_t>(i)];
    // Each listed set is recomputed and stored back into `settings`; a set that no longer passes
    // its checks is stored as unknown and listed with blank results.
    storeResult(set, computeArea(spectrum.counts, spectrum.exactLiveSeconds(), windowsOf(set)));
    // The line keeps the set's index in areaSets, while its printed number counts from 1 in sorted
    // order.
    list.push_back({i, areaListLine(static_cast<int>(list.size()) + 1, set, calibration)});
  }
  return list;
}

std::string areaListHeading() {
  return std::string("  No    ch    energy   ") + "  NET       error  " + "     cps       error   " +
         "   bkg(L)    peak      bkg(H)";
}

std::vector<std::string> pkmFileLines(const LoadedSpectrum& spectrum, const std::vector<std::string>& lines) {
  std::string comment = spectrum.comment.substr(0, std::min<std::size_t>(spectrum.comment.size(), 64));
  // The comment is cut or padded to exactly 64 characters.
  comment.resize(64, ' ');
  std::vector<std::string> out = {
      "File Name   :" + spectrum.path,
      "Comment     :" + comment,
      "Mca & Seg # :" + generalNumberText(static_cast<double>(spectrum.mcaNumber)) + "&" +
          generalNumberText(static_cast<double>(spectrum.segmentNumber)),
      "Date        :" + formatDate(spectrum.date) + "-" + spectrum.time,
      "Time(sec)   :" + generalNumberText(static_cast<double>(spectrum.liveSeconds)),
      std::string(kAreaLineWidth, '='),
      areaListHeading(),
      std::string(kAreaLineWidth, '-'),
  };
  // The set lines go between the heading's dashed rule and the closing rule of '='.
  out.insert(out.end(), lines.begin(), lines.end());
  out.push_back(std::string(kAreaLineWidth, '='));
  return out;
}

std::string spectrumBaseName(const std::string& spectrumPath) {
  // Only the base name without directory or extension: "data/spec.chn" gives "spec".
  return fs::path(spectrumPath).stem().string();
}

std::string pkmPath(const std::string& saveAsDir, const std::string& spectrumPath) {
  std::string dir = trimmed(saveAsDir);
  // A blank save-as folder means the current working directory.
  if (dir.empty()) {
    std::error_code ec;
    dir = fs::current_path(ec).string();
  }
  // A trailing '/' is removed so the joined path has a single separator: "out/" with
  // "data/spec.chn" gives "out/spec.pkm".
  if (!dir.empty() && dir.back() == '/') dir.pop_back();
  return dir + "/" + spectrumBaseName(spectrumPath) + ".pkm";
}

FileStatus savePkmFile(const std::string& path, const LoadedSpectrum& spectrum, const std::vector<std::string>& lines) {
  return writeTextFile(path, pkmFileLines(spectrum, lines));
}

std::vector<std::string> areaPrintLines(const LoadedSpectrum& spectrum, const std::vector<std::string>& lines,
                                        const CivilDateTime& now) {
  PrintLine title;
  title.item("Lumeck   Taddix cal")
      .skipZone()
      .skipZone()
      .item("Printout Date: " + toDateText(now) + "-" + toTimeText(now));
  // A title line and a blank line, followed by the same lines as the PKM file.
  std::vector<std::string> out = {title.text(), ""};
  for (auto& line : pkmFileLines(spectrum, lines)) out.push_back(std::move(line));
  return out;
}

}  // namespace orvane::viewer
