/*
 * Folds one analysed spectrum at a time into a ScenarioTally. tallySpectrum matches true and
 * reported peaks, adds the report's diagnostic and fit-line counts, then updates the start-centre,
 * lost-peak, per-group and doublet figures. Each true peak feeds three PeakStats at once:
 * scenario-wide, its site and its role. A found one goes through addFound, and a split one also
 * yields a SplitCase. Counts only grow, so repeated calls sum over spectra.
 */
#include "tools/fitcheck/tally.h"

#include <algorithm>
#include <cmath>

namespace orvane::fitcheck {
namespace {

void addFound(PeakStats& s, const TruePeak& t, const std::vector<PeakLine>& reported, int matched,
              const std::vector<int>& extras) {
  const PeakLine& r = reported[static_cast<size_t>(matched)];
  ++s.found;
  const double offset = r.channel - t.channel;
  s.position.add(offset);
  // Position errors below the printed resolution are skipped for the pull, but the offset is still
  // kept.
  if (r.channelError >= kSmallestPositionError) s.positionPull.add(offset / r.channelError);
  // Also catches negative and NaN errors. Such peaks count as found with a position but give no
  // area pull.
  if (!(r.areaError > 0.0)) {
    ++s.zeroSigma;
    return;
  }
  const double pull = (r.area - t.area) / r.areaError;
  s.pullAll.add(pull);
  // Strength uses the true area over the reported error. For example, area 500 and error 40 give
  // 12.5, which counts as strong.
  if (t.area / r.areaError < kStrongSigmas) return;
  s.pullStrong.add(pull);
  // The extras are the further pieces of a split peak; their areas add and their errors combine in
  // quadrature.
  double sum = r.area, variance = r.areaError * r.areaError;
  for (int i : extras) {
    sum += reported[static_cast<size_t>(i)].area;
    variance += reported[static_cast<size_t>(i)].areaError * reported[static_cast<size_t>(i)].areaError;
  }
  s.pullSummedStrong.add((sum - t.area) / std::sqrt(variance));
}

SplitCase splitCase(const std::string& site, const TruePeak& t, const std::vector<PeakLine>& reported, int matched,
                    const std::vector<int>& extras) {
  SplitCase c;
  c.site = site;
  c.trueFwhm = t.fwhm;
  // The matched peak comes first, then the extras, so the piece count includes it.
  std::vector<int> pieces{matched};
  pieces.insert(pieces.end(), extras.begin(), extras.end());
  c.pieces = static_cast<int>(pieces.size());
  double lo = reported[static_cast<size_t>(matched)].channel, hi = lo;
  double sum = 0.0, variance = 0.0, widths = 0.0;
  for (int i : pieces) {
    const PeakLine& r = reported[static_cast<size_t>(i)];
    lo = std::min(lo, r.channel);
    hi = std::max(hi, r.channel);
    sum += r.area;
    variance += r.areaError * r.areaError;
    widths += r.fwhm;
  }
  c.spread = hi - lo;
  c.pieceFwhm = widths / c.pieces;
  c.sumRatio = sum / t.area;
  // No positive error among the pieces gives NaN, which the tables skip.
  c.sumPull = variance > 0.0 ? (sum - t.area) / std::sqrt(variance) : std::nan("");
  const PeakLine& m = reported[static_cast<size_t>(matched)];
  c.matchedPull = m.areaError > 0.0 ? (m.area - t.area) / m.areaError : std::nan("");
  return c;
}

}  // namespace

PeakStats& groupFor(Groups<PeakStats>& groups, const std::string& name) {
  // A linear search keeps groups in first-seen order, which is the order the tables print them.
  for (auto& g : groups) {
    if (g.first == name) return g.second;
  }
  groups.emplace_back(name, PeakStats{});
  return groups.back().second;
}

void tallySpectrum(ScenarioTally& tally, const Scenario& scenario, const std::vector<TruePeak>& truth,
                   const PeakReport& report, const FitLines& lines, const std::vector<double>& marks) {
  ++tally.spectra;
  const std::vector<PeakLine>& reported = report.peaks;
  const Matching m = matchPeaks(truth, reported);
  tally.falsePeaks += static_cast<long>(m.falsePeaks.size());
  tally.reportedPeaks += static_cast<long>(reported.size());
  tally.allPeakLines += report.allPeakLines;
  ReportDiagnostics& d = tally.diagnostics;
  d.newPeakLines += report.diagnostics.newPeakLines;
  d.tailFallbacks += report.diagnostics.tailFallbacks;
  d.fitMisses += report.diagnostics.fitMisses;
  d.rawDumps += report.diagnostics.rawDumps;
  d.deficient += report.diagnostics.deficient;
  d.tooManyPasses += report.diagnostics.tooManyPasses;
  FitLines& f = tally.fitLines;
  f.tailMiss += lines.tailMiss;
  f.tailPositionMiss += lines.tailPositionMiss;
  f.simpleMiss += lines.simpleMiss;
  f.tooWide += lines.tooWide;
  f.otherMiss += lines.otherMiss;
  f.rawDumps += lines.rawDumps;
  for (const PeakLine& p : reported) {
    // Reaching 10 iterations counts as stopping at the limit.
    if (p.iterations >= 10) ++tally.iterationLimit;
    tally.iterations.add(p.iterations);
  }
  // Without search marks no start-centre figures are taken, neither offsets nor missing starts.
  if (!marks.empty()) {
    for (size_t k = 0; k < truth.size() && k < scenario.peaks.size(); ++k) {
      // Peaks given a start offset by the scenario do not start where the search put them, so they
      // are left out.
      if (scenario.peaks[k].startOffset != 0.0) continue;
      const TruePeak& t = truth[k];
      double best = std::nan("");
      for (double mark : marks) {
        // With best still NaN the comparison is false, so the first mark within FWHM/2 is taken;
        // later marks replace it only when strictly nearer. Marks are ascending, so a tie keeps
        // the lower one.
        if (std::fabs(mark - t.channel) <= t.fwhm / 2.0 && !(std::fabs(mark - t.channel) >= std::fabs(best))) {
          best = mark - t.channel;
        }
      }
      if (std::isnan(best)) {
        ++tally.startsMissing;
      } else {
        tally.startOffset.add(best);
      }
    }
  }

  for (size_t k = 0; k < truth.size(); ++k) {
    const TruePeak& t = truth[k];
    // Needs a positive counting error, and an area of at least 20 times it. For example, error 30
    // needs area 600 or more.
    if (!(t.countingError > 0.0) || t.area < kLostCheckSigmas * t.countingError) continue;
    ++tally.strongPeaks;
    if (m.matchOf[k] >= 0) continue;
    ++tally.strongLost;
    // A lost peak counts once even if it lies in several dump regions.
    for (const FitLines::Region& r : lines.dumpRegions) {
      if (t.channel >= r.first && t.channel <= r.last) {
        ++tally.strongLostInDump;
        break;
      }
    }
  }

  for (size_t k = 0; k < truth.size() && k < scenario.peaks.size(); ++k) {
    const ScenarioPeak& sp = scenario.peaks[k];
    // The two groupFor calls append to different vectors, and nothing else is appended in this
    // iteration, so all three pointers stay valid.
    PeakStats* groups[] = {&tally.all, &groupFor(tally.bySite, sp.site), &groupFor(tally.byRole, sp.role)};
    for (PeakStats* g : groups) ++g->truePeaks;
    const int r = m.matchOf[k];
    if (r < 0) continue;
    // A split peak still counts as found; its pieces enter only the summed pull and the SplitCase.
    const bool split = !m.extrasOf[k].empty();
    for (PeakStats* g : groups) {
      addFound(*g, truth[k], reported, r, m.extrasOf[k]);
      if (split) ++g->split;
    }
    if (split) tally.splits.push_back(splitCase(sp.site, truth[k], reported, r, m.extrasOf[k]));
  }

  // Every doublet index counts as a doublet even when no peak of the scenario carries it, but then
  // it cannot be resolved.
  for (int dbl = 0; dbl < scenario.doublets; ++dbl) {
    int members = 0, found = 0;
    for (size_t k = 0; k < truth.size() && k < scenario.peaks.size(); ++k) {
      if (scenario.peaks[k].doublet != dbl) continue;
      ++members;
      if (m.matchOf[k] >= 0) ++found;  // one to one: found members hold distinct reported peaks
    }
    ++tally.doublets;
    if (members > 0 && found == members) ++tally.resolved;
  }
}

}  // namespace orvane::fitcheck
