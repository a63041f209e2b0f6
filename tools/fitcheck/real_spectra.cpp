/*
 * Turns one real CHN spectrum and the engine's text report on it into a RealSpectrum, then renders
 * a list of such spectra as Markdown tables. examineRealSpectrum loads the bytes into a fresh
 * engine context. It then fills the peak summary, known-line hits, fit-line counts and per-peak
 * fallback flags from the report, and optionally parses a second report fitted with simple
 * Gaussians. compareWithGaussian uses the fallback flags to keep only peaks whose tail fit stood,
 * and realSpectraTables calls it for each spectrum while summing totals over all files. Spectra
 * that failed to load or had no report appear only in the first table, with their problem text.
 */
#include "tools/fitcheck/real_spectra.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "engine/analysis.h"
#include "engine/chn_loader.h"
#include "engine/run_context.h"
#include "tools/fitcheck/statistics.h"
#include "tools/fitcheck/tables.h"

namespace orvane::fitcheck {

namespace {

// Takes the values by copy, so sorting leaves the caller's vector untouched, and gives NaN for no
// values. With {3, 1, 2, 4} the sorted middle pair 2 and 3 gives 2.5; with {5, 1, 3} the middle
// element 3 is returned.
double median(std::vector<double> v) {
  if (v.empty()) return std::nan("");
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

}  // namespace

// Makes one pass over the report that tags every peak line with whether a fallback line came
// before it, then maps those tags onto the final peak list. The flag set by a fallback line stays
// on through the next block of peak lines. It is dropped when that block ends or when a line with
// other region limits starts another region.
std::vector<bool> fallbackPeaks(const std::string& report) {
  struct Seen {
    PeakLine line;
    bool fallback;
  };
  std::vector<Seen> seen;
  bool fallback = false;  // a fallback line came, and the refit's peak lines have not ended yet
  bool inPeaks = false;
  std::size_t start = 0;
  while (start < report.size()) {
    std::size_t end = report.find('\n', start);
    if (end == std::string::npos) end = report.size();
    std::string_view line(report.data() + start, end - start);
    // Strips the CR of a CR LF line end so the last field still parses as a number.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    if (const auto peak = parsePeakLine(line)) {
      // A refit covers one region: the next region's lines come from its own fit.
      if (inPeaks && !seen.empty() && (seen.back().line.first != peak->first || seen.back().line.last != peak->last)) {
        fallback = false;
      }
      seen.push_back({*peak, fallback});
      inPeaks = true;
      continue;
    }
    // A non-peak line after peak lines closes the refit's block, so a later region does not
    // inherit the flag.
    if (inPeaks) fallback = false;
    inPeaks = false;
    if (line.find("Try simple Gauss") != std::string_view::npos ||
        line.find("Try again simple Gaussian") != std::string_view::npos) {
      fallback = true;
    }
  }
  std::vector<bool> flags;
  // A final peak matches a seen line by number and region limits, and the loop keeps the last
  // match. When a region was printed more than once, the flag of its latest pass therefore wins; a
  // final peak with no match gets false.
  for (const PeakLine& p : parsePeakReport(report).peaks) {
    bool flag = false;
    for (const Seen& q : seen) {
      if (q.line.number == p.number && q.line.first == p.first && q.line.last == p.last) flag = q.fallback;
    }
    flags.push_back(flag);
  }
  return flags;
}

AreaComparison compareWithGaussian(const RealSpectrum& s) {
  AreaComparison c;
  // Leaves every count at zero when no Gaussian report was given.
  if (!s.haveGaussian) return c;
  for (size_t k = 0; k < s.summary.peaks.size(); ++k) {
    // Peaks whose line came from a simple-Gaussian refit are skipped because they were not tail
    // fits; a peak beyond the end of afterFallback counts as tail-fitted.
    if (k < s.afterFallback.size() && s.afterFallback[k]) continue;
    const PeakLine& t = s.summary.peaks[k];
    ++c.tailPeaks;
    const PeakLine* best = nullptr;
    for (const PeakLine& g : s.gaussian.peaks) {
      // Only Gaussian peaks within half the tail peak's FWHM qualify; among them the nearest in
      // channel wins, the first found on a tie.
      if (std::fabs(g.channel - t.channel) > 0.5 * t.fwhm) continue;
      if (!best || std::fabs(g.channel - t.channel) < std::fabs(best->channel - t.channel)) best = &g;
    }
    // A missing partner, or a zero, negative or NaN area error, leaves the peak in tailPeaks but
    // not paired. Example: tail area 1100 against Gaussian area 1000 with error 50 gives d = 2,
    // counted within two but not within one.
    if (!best || !(best->areaError > 0.0)) continue;
    ++c.paired;
    const double d = (t.area - best->area) / best->areaError;
    c.differences.push_back(d);
    if (std::fabs(d) <= 1.0) ++c.withinOne;
    if (std::fabs(d) <= 2.0) ++c.withinTwo;
  }
  return c;
}

RealSpectrum examineRealSpectrum(const std::string& name, const std::vector<std::uint8_t>& chn, bool haveReport,
                                 const std::string& report, const std::string& gaussianReport) {
  RealSpectrum r;
  r.name = name;
  auto ctx = std::make_unique<engine::RunContext>();
  // Index 5 is option #6, under which the engine takes the calibration from the CHN bytes; the
  // calibration and channel range are derived from the parameters before parseChn is given them.
  ctx->params.options[5] = 1;
  ctx->calibration = engine::deriveCalibration(ctx->params);
  ctx->range.first = ctx->params.firstChannel;
  ctx->range.last = ctx->params.lastChannel;
  engine::StringOut console;
  r.loaded = engine::parseChn(chn, name, ctx->params, ctx->calibration, ctx->range, ctx->store, console);
  if (!r.loaded) {
    // The loader's console text becomes the problem, with trailing line ends trimmed so it fits in
    // one table cell.
    r.problem = console.text();
    while (!r.problem.empty() && (r.problem.back() == '\n' || r.problem.back() == '\r')) r.problem.pop_back();
    return r;
  }
  r.channels = ctx->store.channels;
  r.e0 = ctx->store.e0;
  r.scale = {ctx->store.e1, ctx->store.e2};
  r.reported = haveReport;
  // A loaded spectrum without a report keeps its channels and calibration but gets no peak data.
  if (!haveReport) {
    r.problem = "no report";
    return r;
  }
  r.regions = engine::automaticRegionCount(*ctx);
  r.summary = parsePeakReport(report);
  r.hits = findKnownLines(r.summary.peaks, r.scale);
  r.fitLines = countFitLines(report);
  r.afterFallback = fallbackPeaks(report);
  if (!gaussianReport.empty()) {
    r.haveGaussian = true;
    r.gaussian = parsePeakReport(gaussianReport);
  }
  return r;
}

std::string realSpectraTables(const std::vector<RealSpectrum>& spectra) {
  std::ostringstream out;
  out << "### Real spectra: peaks reported\n\n";
  out << "| file | channels | E(ch) (keV) | peaks (last passes) | peak lines (all passes) | \"New peak\" lines | "
         "fit misses + dumps | known lines |\n";
  out << "|---|---:|---|---:|---:|---:|---:|---:|\n";
  for (const RealSpectrum& s : spectra) {
    // Unloaded or unreported spectra fill the middle columns with dashes and put their problem
    // text in the last column; the channel count is shown only when loading worked.
    if (!s.loaded || !s.reported) {
      out << "| " << s.name << " | " << (s.loaded ? std::to_string(s.channels) : std::string("–"))
          << " | – | – | – | – | – | " << s.problem << " |\n";
      continue;
    }
    char cal[96];
    // The calibration polynomial in channels, written into a fixed buffer that snprintf truncates
    // instead of overrunning.
    std::snprintf(cal, sizeof cal, "%.4g + %.6g·ch + %.3g·ch²", s.e0, s.scale.e1, s.scale.e2);
    const ReportDiagnostics& d = s.summary.diagnostics;
    out << "| " << s.name << " | " << s.channels << " | " << cal << " | " << s.summary.peaks.size() << " | "
        << s.summary.allPeakLines << " | " << d.newPeakLines << " | " << d.fitMisses + d.rawDumps << " | "
        << s.hits.size() << " |\n";
  }

  out << "\n### Real spectra: fit regions and fit-miss lines\n\n";
  out << "| file | regions | peaks reported | \"tail miss\" | \"Try again simple Gaussian\" | \"by simple Gaussian\" | "
         "\"FWHM too wide\" | other fit misses | raw dumps |\n";
  out << "|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  // Totals for the "all files" row, summed only over the spectra that got a row above.
  long regions = 0, peaks = 0;
  FitLines total;
  for (const RealSpectrum& s : spectra) {
    if (!s.loaded || !s.reported) continue;
    const FitLines& f = s.fitLines;
    out << "| " << s.name << " | " << s.regions << " | " << s.summary.peaks.size() << " | " << f.tailMiss << " | "
        << f.tailPositionMiss << " | " << f.simpleMiss << " | " << f.tooWide << " | " << f.otherMiss << " | "
        << f.rawDumps << " |\n";
    regions += s.regions;
    peaks += static_cast<long>(s.summary.peaks.size());
    total.tailMiss += f.tailMiss;
    total.tailPositionMiss += f.tailPositionMiss;
    total.simpleMiss += f.simpleMiss;
    total.tooWide += f.tooWide;
    total.otherMiss += f.otherMiss;
    total.rawDumps += f.rawDumps;
  }
  out << "| all files | " << regions << " | " << peaks << " | " << total.tailMiss << " | " << total.tailPositionMiss
      << " | " << total.simpleMiss << " | " << total.tooWide << " | " << total.otherMiss << " | " << total.rawDumps
      << " |\n";

  // The comparison table is written only when at least one loaded, reported spectrum has a
  // Gaussian report.
  const bool anyGaussian = std::any_of(spectra.begin(), spectra.end(),
                                       [](const RealSpectrum& s) { return s.loaded && s.reported && s.haveGaussian; });
  if (anyGaussian) {
    out << "\n### Real spectra: tail fits against simple Gaussians\n\n";
    out << "Peaks of the tail run whose tail fit converged (no fallback), paired with the simple-Gaussian run's peak "
           "within half a FWHM; d = (tail area − Gaussian area) / Gaussian area error.\n\n";
    out << "| file | tail-fitted peaks | paired | \\|d\\| ≤ 1 | \\|d\\| ≤ 2 | median d | mean d |\n";
    out << "|---|---:|---:|---:|---:|---:|---:|\n";
    AreaComparison all;
    // Writes one table row; the median of an empty list of differences is NaN.
    const auto line = [&](const std::string& name, const AreaComparison& c) {
      Sample d;
      for (double v : c.differences) d.add(v);
      out << "| " << name << " | " << c.tailPeaks << " | " << c.paired << " | " << c.withinOne << " | " << c.withinTwo
          << " | " << cell(median(c.differences), 2) << " | " << cell(d.mean(), 2) << " |\n";
    };
    for (const RealSpectrum& s : spectra) {
      if (!s.loaded || !s.reported || !s.haveGaussian) continue;
      const AreaComparison c = compareWithGaussian(s);
      line(s.name, c);
      all.tailPeaks += c.tailPeaks;
      all.paired += c.paired;
      all.withinOne += c.withinOne;
      all.withinTwo += c.withinTwo;
      // The all-files row pools every paired difference, so its median is taken over the pooled
      // values, not from the per-file medians.
      all.differences.insert(all.differences.end(), c.differences.begin(), c.differences.end());
    }
    line("all files", all);
  }

  out << "\n### Real spectra: well-known lines found\n\n";
  out << "| file | line | published (keV) | reported (keV) | difference (keV) | FWHM (keV) | net area | "
         "rel. error (%) |\n";
  out << "|---|---|---:|---:|---:|---:|---:|---:|\n";
  for (const RealSpectrum& s : spectra) {
    for (const LineHit& h : s.hits) {
      out << "| " << s.name << " | " << h.line.source << " | " << cell(h.line.energy, 2) << " | "
          << cell(h.peak.energy, 2) << " | " << cell(h.peak.energy - h.line.energy, 2) << " | " << cell(h.fwhmKeV, 2)
          << " | " << cell(h.peak.area, 0) << " | " << cell(h.peak.relativeError, 2) << " |\n";
    }
  }

  struct Seen {
    std::set<std::string> files;
    Sample differences;
  };
  // Keyed by published energy and then source, so the table comes out in rising energy. The file
  // set counts a line once per file even when one spectrum hits it twice, while every hit adds to
  // the differences.
  std::map<std::pair<double, std::string>, Seen> byLine;
  for (const RealSpectrum& s : spectra) {
    for (const LineHit& h : s.hits) {
      Seen& seen = byLine[{h.line.energy, h.line.source}];
      seen.files.insert(s.name);
      seen.differences.add(h.peak.energy - h.line.energy);
    }
  }
  out << "\n### Real spectra: lines by how often found\n\n";
  out << "| line | published (keV) | files | mean difference (keV) | SD of differences (keV) |\n";
  out << "|---|---:|---:|---:|---:|\n";
  for (const auto& [key, seen] : byLine) {
    out << "| " << key.second << " | " << cell(key.first, 2) << " | " << seen.files.size() << " | "
        << cell(seen.differences.mean(), 2) << " | " << cell(seen.differences.standardDeviation(), 2) << " |\n";
  }
  // The spectrum count includes those that failed to load or had no report.
  out << "\n" << byLine.size() << " distinct well-known lines found in " << spectra.size() << " spectra.\n";
  return out.str();
}

}  // namespace orvane::fitcheck
