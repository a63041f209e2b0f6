/*
 * Draws over the plot: the hand-set area windows, by drawing the trace again in their colours, and
 * each peak of an engine report, as a Gaussian over a straight background with its number above
 * it. It also finds that report and turns its peaks into table rows. findEngineReport takes the
 * result folder from frontEndResultDir, walks the paths from reportCandidates, and returns the
 * first usable report. Its peaks feed drawEnginePeaks and enginePeakRows. engineBackgroundAt
 * supplies the background, and heightOfCounts maps counts to plot heights as the trace does.
 */
#include "viewer/plot_overlays.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

#include "common/settings_file.h"
#include "common/text_file.h"

namespace orvane::viewer {
namespace {

namespace fs = std::filesystem;

constexpr double kSigmaPerFwhm = 1.0 / 2.3548200450309493;
// Each curve spans +-1.5 FWHM around its position and is drawn as 32 straight segments.
constexpr double kShapeHalfWidthFwhm = 1.5;
constexpr int kShapeSegments = 32;
constexpr double kLabelGap = 16.0;  // plot units between a peak's top and its number

// Height of a number of counts in plot units, as the trace draws a channel.
double heightOfCounts(const ViewState& v, double counts) {
  // Log mode uses 200 units per decade, so 385.8 counts give 517.3. Counts below 1 give -15. The
  // clamp allows up to 200 above kPlotTop.
  double h = 0.0;
  if (v.logarithmic()) {
    h = counts >= 1.0 ? 200.0 * std::log10(counts) : -15.0;
  } else {
    h = static_cast<double>(v.linearFactor) * counts;
  }
  return std::clamp(h, kPlotBottom, kPlotTop + 200.0);
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Formats one value and drops its leading spaces. An all-space result becomes empty.
std::string text(const char* format, double value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, format, value);
  std::string out = buffer;
  const auto first = out.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : out.substr(first);
}

// Averages channel-1 .. channel+1, using only those inside the spectrum. At channel 0 only two
// channels count, and with none inside the result is 0.
double meanAround(const std::vector<std::int32_t>& counts, long channel) {
  const long n = static_cast<long>(counts.size());
  double sum = 0.0;
  int used = 0;
  for (long i = channel - 1; i <= channel + 1; ++i) {
    if (i < 0 || i >= n) continue;
    sum += counts[static_cast<std::size_t>(i)];
    ++used;
  }
  return used ? sum / used : 0.0;
}

}  // namespace

void drawAreaWindows(PlotSurface& s, const PlotData& data, const AreaWindows& w) {
  const ViewState& v = data.view;
  // A window that is empty or inverted, or that has no width left after clipping to the view, is
  // skipped. drawTrace clips it again to the spectrum. The peak window is drawn last, so it shows
  // over the background windows where they overlap.
  auto window = [&](long low, long high, int colour) {
    if (low >= high) return;
    const long first = std::max(low, static_cast<long>(v.viewLeft));
    const long last = std::min(high, static_cast<long>(v.viewRight));
    if (first >= last) return;
    drawTrace(s, data, static_cast<int>(first), static_cast<int>(last), colour);
  };
  window(w.bkg1Low, w.bkg1High, area_colour::kBackground);
  window(w.bkg2Low, w.bkg2High, area_colour::kBackground);
  window(w.peakLow, w.peakHigh, area_colour::kPeak);
}

// A missing folder, file or section gives an empty string. Otherwise the result is the first value
// line after "[res dir]".
std::string frontEndResultDir(const std::string& settingsDir) {
  if (settingsDir.empty()) return {};
  const TextLines file = readTextFile(fs::path(settingsDir) / "taddix.inf");
  if (!file.ok) return {};
  SectionReader r(file.lines);
  if (!r.seekFromStart("[res dir]")) return {};
  const auto line = r.nextValueLine();
  return line ? *line : std::string();
}

std::vector<std::string> reportCandidates(const std::string& spectrumPath, const std::string& resultDir) {
  const fs::path spectrum(spectrumPath);
  const std::string base = spectrum.stem().string();
  std::vector<std::string> out;
  // add keeps each path once: a result folder that is the spectrum's own folder does not list it
  // twice. lexically_normal makes "a/./b" and "a/b" compare equal.
  auto add = [&out](const fs::path& p) {
    if (std::find(out.begin(), out.end(), p.string()) == out.end()) out.push_back(p.string());
  };
  std::vector<fs::path> folders;
  // The result folder comes first, so its report wins over one beside the spectrum.
  if (!resultDir.empty()) folders.push_back(fs::path(resultDir));
  folders.push_back(spectrum.parent_path());
  for (const fs::path& folder : folders) {
    add((folder / (base + ".res")).lexically_normal());
    add((folder / (base + ".RES")).lexically_normal());
  }
  return out;
}

EngineReportSearch findEngineReport(const std::string& spectrumPath, int channels, const std::string& settingsDir) {
  EngineReportSearch search;
  // Names are compared by stem in lower case, so a report naming "CCI0501-I.chn" matches
  // "CCI0501-I.Chn".
  const std::string base = lowerCase(fs::path(spectrumPath).stem().string());
  std::vector<std::string> problems;
  const auto candidates = reportCandidates(spectrumPath, frontEndResultDir(settingsDir));
  for (const std::string& path : candidates) {
    std::error_code ec;
    // A path that is not a regular file is skipped without being recorded as a problem. If none
    // exists, the message lists the places looked at.
    if (!fs::is_regular_file(path, ec)) continue;
    PeakReportFile file = readPeakReport(path);
    if (!file.ok) {
      problems.push_back(file.message);
      continue;
    }
    const auto& named = file.report.header.fileName;
    if (named && lowerCase(fs::path(*named).stem().string()) != base) {
      problems.push_back(path + ": the report is of " + *named + ", not of this spectrum");
      continue;
    }
    // Every peak position must be finite and within 0 .. channels-1. A report with no peaks
    // passes.
    const bool inside = std::all_of(file.report.peaks.begin(), file.report.peaks.end(), [channels](const PeakLine& p) {
      return std::isfinite(p.channel) && p.channel >= 0.0 && p.channel <= channels - 1;
    });
    if (!inside) {
      problems.push_back(path + ": its peaks lie beyond the " + std::to_string(channels) +
                         " channels of this spectrum");
      continue;
    }
    search.found = EnginePeaks{path, std::move(file.report.peaks)};
    return search;
  }
  if (problems.empty()) {
    search.message = "No peak report of this spectrum was found:";
    for (const auto& c : candidates) {
      // Only candidates ending in lower-case ".res" are named in the message.
      if (c.size() >= 4 && c.compare(c.size() - 4, 4, ".res") == 0) search.message += "\r\n" + c;
    }
  } else {
    search.message = "The peak report of this spectrum cannot be used:";
    for (const auto& p : problems) search.message += "\r\n" + p;
  }
  return search;
}

double engineBackgroundAt(const std::vector<std::int32_t>& counts, const PeakLine& peak, double channel) {
  const long n = static_cast<long>(counts.size());
  long first = peak.first;
  long last = peak.last;
  // The report's region is used only when it lies in the spectrum, is non-empty and contains the
  // peak's position. Otherwise the fallback is +-2 FWHM (with the FWHM at least 1), clamped to the
  // spectrum.
  if (!(first >= 0 && last < n && first < last && static_cast<double>(first) <= peak.channel &&
        peak.channel <= static_cast<double>(last))) {
    const double reach = 2.0 * std::max(peak.fwhm, 1.0);
    first = std::clamp(static_cast<long>(std::floor(peak.channel - reach)), 0L, std::max(0L, n - 1));
    last = std::clamp(static_cast<long>(std::ceil(peak.channel + reach)), 0L, std::max(0L, n - 1));
  }
  const double left = meanAround(counts, first);
  const double right = meanAround(counts, last);
  // Only a clamped fallback can leave last <= first, for example in a one-channel spectrum.
  // Example of the straight line: left 10, right 20, edges 98 and 113, channel 105.5 gives 10 + 10
  // x 7.5 / 15 = 15.
  if (last <= first) return left;
  return left + (right - left) * (channel - static_cast<double>(first)) / static_cast<double>(last - first);
}

void drawEnginePeaks(PlotSurface& s, const PlotData& data, const std::vector<PeakLine>& peaks,
                     const EnginePeakColours& colours) {
  const ViewState& v = data.view;
  const auto& counts = data.spectrum.counts;
  s.setLineWidth(1);
  // The right end of the last number drawn. Each new number is checked only against it.
  double lastLabelRight = -1e300;
  for (const PeakLine& p : peaks) {
    if (!std::isfinite(p.channel) || !std::isfinite(p.fwhm) || !std::isfinite(p.area) || !(p.fwhm > 0.0)) continue;
    const double reach = kShapeHalfWidthFwhm * p.fwhm;
    if (p.channel + reach < v.viewLeft || p.channel - reach > v.viewRight) continue;
    const double sigma = p.fwhm * kSigmaPerFwhm;
    // Dividing by sigma sqrt(2 pi) makes the curve's area equal the net area. An area of 1000 with
    // an FWHM of 2.5 gives a top 375.8 counts above the background.
    const double amplitude = p.area / (sigma * std::sqrt(2.0 * std::numbers::pi));
    const double from = std::max(p.channel - reach, static_cast<double>(v.viewLeft));
    const double to = std::min(p.channel + reach, static_cast<double>(v.viewRight));

    // The background is one straight line between the two ends of the drawn span.
    s.setColour(colours.background);
    s.line(from, heightOfCounts(v, engineBackgroundAt(counts, p, from)), to,
           heightOfCounts(v, engineBackgroundAt(counts, p, to)));

    s.setColour(colours.shape);
    for (int k = 0; k <= kShapeSegments; ++k) {
      const double x = from + (to - from) * k / kShapeSegments;
      const double d = (x - p.channel) / sigma;
      const double y = heightOfCounts(v, engineBackgroundAt(counts, p, x) + amplitude * std::exp(-0.5 * d * d));
      if (k == 0) {
        s.moveTo(x, y);
      } else {
        s.lineTo(x, y);
      }
    }

    // A peak only partly in view still gets its curve, but its number is drawn only when its
    // position is in view.
    if (p.channel < v.viewLeft || p.channel > v.viewRight) continue;
    const std::string label = std::to_string(p.number);
    const double width = s.textWidth(label);
    const double left = p.channel - width / 2.0;
    // A number is skipped when it would start less than a space's width after the previous number.
    if (left < lastLabelRight + s.textWidth(" ")) continue;
    const double top = heightOfCounts(v, engineBackgroundAt(counts, p, p.channel) + amplitude);
    // y is the text's top, placed kLabelGap plus one text height above the peak top and kept one
    // pixel under kPlotTop.
    const double y = std::min(top + kLabelGap + s.textHeight(), kPlotTop - s.pixelHeight());
    s.setColour(colours.label);
    s.text(left, y, label);
    lastLabelRight = left + width;
  }
}

std::vector<std::array<std::string, 10>> enginePeakRows(const std::vector<PeakLine>& peaks) {
  std::vector<std::array<std::string, 10>> rows;
  rows.reserve(peaks.size());
  for (const PeakLine& p : peaks) {
    // Rates above 0.02 use fixed decimals and smaller ones use scientific notation. A missing rate
    // shows "---", and its error needs both the rate and the error present.
    rows.push_back(
        {std::to_string(p.number), text("%.2f", p.channel), text("%.2f", p.energy), text("%.2f", p.area),
         text("%.2f", p.areaError), p.rate ? text(*p.rate > 0.02 ? "%.5f" : "%.3e", *p.rate) : std::string("---"),
         p.rate && p.rateError ? text(*p.rate > 0.02 ? "%.6f" : "%.3e", *p.rateError) : std::string("---"),
         text("%.2f", p.relativeError), text("%.2f", p.fwhm), std::to_string(p.first) + "-" + std::to_string(p.last)});
  }
  return rows;
}

}  // namespace orvane::viewer
