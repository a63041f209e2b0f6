/*
 * Renders per-scenario tallies as Markdown tables, one function per table. Each returns a heading,
 * a header row and one row per scenario, site, doublet member or width bin. Numbers pass through
 * cell, which prints NaN as "n/a", so empty samples and zero denominators from percent or
 * perSpectrum show up as "n/a". Some tables keep only certain scenario kinds. The lost-peak and
 * start-centre tables end with an all-scenarios row summed from the per-scenario tallies.
 */
#include "tools/fitcheck/tables.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace orvane::fitcheck {
namespace {

// Fewest values for a goal verdict or a position pull figure.
constexpr int kGoalMinimum = 20;

// Builds "| a | b |" plus a newline; cells are not escaped, so a "|" inside a cell would add a
// column.
std::string row(const std::vector<std::string>& cells) {
  std::string line = "|";
  for (const auto& c : cells) line += " " + c + " |";
  return line + "\n";
}

std::string header(const std::vector<std::string>& titles) {
  std::string line = row(titles) + "|";
  // The first column is left-aligned and the rest right-aligned, which is Markdown's "---:" form.
  for (size_t i = 0; i < titles.size(); ++i) line += i == 0 ? "---|" : "---:|";
  return line + "\n";
}

std::string integer(long v) {
  return std::to_string(v);
}

std::string perSpectrum(long count, long spectra) {
  // No spectra gives NaN and so "n/a". For example, 30 false peaks over 12 spectra prints "2.50".
  return cell(spectra > 0 ? static_cast<double>(count) / static_cast<double>(spectra) : std::nan(""), 2);
}

}  // namespace

std::string cell(double value, int decimals) {
  if (std::isnan(value)) return "n/a";
  char text[64];
  // Fixed-point with the requested decimals, so cell(1.23456, 2) gives "1.23". The 64-byte buffer
  // truncates rather than overruns.
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string goalText(const Sample& pulls) {
  // With 20 or more values the standard deviation is defined, so only the thresholds decide.
  if (pulls.count() < kGoalMinimum) return "n/a";
  const double mean = pulls.mean(), sd = pulls.standardDeviation();
  // For example, mean 0.1 and SD 1.05 give "yes", while mean 0.1 and SD 0.85 give "no".
  return std::fabs(mean) < 0.3 && sd >= 0.9 && sd <= 1.2 ? "yes" : "no";
}

std::string summaryTable(const std::vector<ScenarioOutcome>& outcomes) {
  std::ostringstream out;
  out << "### Area pulls, positions, doublets and false peaks per scenario\n\n";
  out << header({"scenario", "spectra", "true peaks", "found %", "n >10σ", "pull mean >10σ", "pull SD >10σ",
                 "robust SD >10σ", "goal", "summed pull mean >10σ", "summed pull SD >10σ", "pull mean all",
                 "pull SD all", "pos bias (ch)", "pos SD (ch)", "resolved %", "false / spectrum", "split %"});
  for (const auto& o : outcomes) {
    const ScenarioTally& t = o.tally;
    const PeakStats& a = t.all;
    // The resolved share only means something for doublets; other kinds print an en dash.
    const bool doublet = o.scenario.kind == ScenarioKind::Doublet;
    // Found % is taken over the true peaks, but split % over the found ones, so the two shares
    // have different bases.
    out << row({o.scenario.name, integer(t.spectra), integer(a.truePeaks), cell(percent(a.found, a.truePeaks), 1),
                integer(a.pullStrong.count()), cell(a.pullStrong.mean(), 2), cell(a.pullStrong.standardDeviation(), 2),
                cell(a.pullStrong.robustStandardDeviation(), 2), goalText(a.pullStrong),
                cell(a.pullSummedStrong.mean(), 2), cell(a.pullSummedStrong.standardDeviation(), 2),
                cell(a.pullAll.mean(), 2), cell(a.pullAll.standardDeviation(), 2), cell(a.position.mean(), 3),
                cell(a.position.standardDeviation(), 3),
                doublet ? cell(percent(t.resolved, t.doublets), 1) : std::string("–"),
                perSpectrum(t.falsePeaks, t.spectra), cell(percent(a.split, a.found), 1)});
  }
  return out.str();
}

std::string siteTable(const std::vector<ScenarioOutcome>& outcomes) {
  std::ostringstream out;
  out << "### Isolated and stepped-scenario peaks by position\n\n";
  out << header({"scenario", "position", "FWHM (ch)", "found %", "n >10σ", "pull mean >10σ", "pull SD >10σ",
                 "pull mean all", "pull SD all", "pos bias (ch)", "pos SD (ch)", "pos pull SD (error ≥ 0.05)",
                 "split %"});
  for (const auto& o : outcomes) {
    // Doublets are shown per member in memberTable instead.
    if (o.scenario.kind == ScenarioKind::Doublet) continue;
    for (const auto& [site, s] : o.tally.bySite) {
      double fwhm = std::nan("");
      for (const auto& p : o.scenario.peaks) {
        // The FWHM of the last scenario peak at this site wins; with no match it stays NaN and
        // prints "n/a".
        if (p.site == site) fwhm = p.truth.fwhm;
      }
      out << row(
          {o.scenario.name, site, cell(fwhm, 2), cell(percent(s.found, s.truePeaks), 1), integer(s.pullStrong.count()),
           cell(s.pullStrong.mean(), 2), cell(s.pullStrong.standardDeviation(), 2), cell(s.pullAll.mean(), 2),
           cell(s.pullAll.standardDeviation(), 2), cell(s.position.mean(), 3), cell(s.position.standardDeviation(), 3),
           cell(s.positionPull.count() >= kGoalMinimum ? s.positionPull.standardDeviation() : std::nan(""), 2),
           cell(percent(s.split, s.found), 1)});
    }
  }
  return out.str();
}

std::string memberTable(const std::vector<ScenarioOutcome>& outcomes) {
  std::ostringstream out;
  out << "### Doublets by member\n\n";
  out << header({"scenario", "member", "found %", "n >10σ", "pull mean >10σ", "pull SD >10σ", "summed pull mean >10σ",
                 "summed pull SD >10σ", "pull mean all", "pull SD all", "pos bias (ch)", "pos SD (ch)", "split %"});
  for (const auto& o : outcomes) {
    // Only doublet scenarios have the member roles this table groups by.
    if (o.scenario.kind != ScenarioKind::Doublet) continue;
    for (const auto& [role, s] : o.tally.byRole) {
      out << row({o.scenario.name, role, cell(percent(s.found, s.truePeaks), 1), integer(s.pullStrong.count()),
                  cell(s.pullStrong.mean(), 2), cell(s.pullStrong.standardDeviation(), 2),
                  cell(s.pullSummedStrong.mean(), 2), cell(s.pullSummedStrong.standardDeviation(), 2),
                  cell(s.pullAll.mean(), 2), cell(s.pullAll.standardDeviation(), 2), cell(s.position.mean(), 3),
                  cell(s.position.standardDeviation(), 3), cell(percent(s.split, s.found), 1)});
    }
  }
  return out.str();
}

std::string diagnosticsTable(const std::vector<ScenarioOutcome>& outcomes) {
  std::ostringstream out;
  out << "### What the fit said, per spectrum\n\n";
  out << header({"scenario", "reported peaks", "peak lines (all passes)", "\"New peak\" lines", "tail fallbacks",
                 "fit misses", "raw dumps", "data point deficient", "pass limit", "found with area error 0",
                 "load failures"});
  for (const auto& o : outcomes) {
    const ScenarioTally& t = o.tally;
    const ReportDiagnostics& d = t.diagnostics;
    // Everything is per spectrum except the last two columns, which are plain totals over the
    // scenario.
    out << row({o.scenario.name, perSpectrum(t.reportedPeaks, t.spectra), perSpectrum(t.allPeakLines, t.spectra),
                perSpectrum(d.newPeakLines, t.spectra), perSpectrum(d.tailFallbacks, t.spectra),
                perSpectrum(d.fitMisses, t.spectra), perSpectrum(d.rawDumps, t.spectra),
                perSpectrum(d.deficient, t.spectra), perSpectrum(d.tooManyPasses, t.spectra), integer(t.all.zeroSigma),
                integer(t.failedLoads)});
  }
  return out.str();
}

std::string lostPeaksTable(const std::vector<ScenarioOutcome>& outcomes) {
  std::ostringstream out;
  out << "### Strong peaks lost, and the fit-miss lines by kind\n\n";
  out << header({"scenario", "spectra", "true peaks >20σ", "lost", "lost per 1000", "lost inside a raw dump",
                 "\"tail miss\" / spectrum", "\"Try again simple Gaussian\" / spectrum",
                 "\"by simple Gaussian\" / spectrum", "\"FWHM too wide\" / spectrum", "other misses / spectrum",
                 "raw dumps / spectrum", "reported peaks at ITR 10 %"});
  // Only the fields the line lambda reads are summed; the rest of this tally stays zero.
  ScenarioTally total;
  const auto line = [&](const std::string& name, const ScenarioTally& t) {
    const FitLines& f = t.fitLines;
    // Uses lost peaks per thousand strong ones, and NaN when there are none. For example, 3 lost
    // of 1200 gives 2.50.
    const double perThousand = t.strongPeaks > 0
                                   ? 1000.0 * static_cast<double>(t.strongLost) / static_cast<double>(t.strongPeaks)
                                   : std::nan("");
    out << row({name, integer(t.spectra), integer(t.strongPeaks), integer(t.strongLost), cell(perThousand, 2),
                integer(t.strongLostInDump), perSpectrum(f.tailMiss, t.spectra),
                perSpectrum(f.tailPositionMiss, t.spectra), perSpectrum(f.simpleMiss, t.spectra),
                perSpectrum(f.tooWide, t.spectra), perSpectrum(f.otherMiss, t.spectra),
                perSpectrum(f.rawDumps, t.spectra), cell(percent(t.iterationLimit, t.reportedPeaks), 1)});
  };
  for (const auto& o : outcomes) {
    const ScenarioTally& t = o.tally;
    line(o.scenario.name, t);
    total.spectra += t.spectra;
    total.strongPeaks += t.strongPeaks;
    total.strongLost += t.strongLost;
    total.strongLostInDump += t.strongLostInDump;
    total.iterationLimit += t.iterationLimit;
    total.reportedPeaks += t.reportedPeaks;
    total.fitLines.tailMiss += t.fitLines.tailMiss;
    total.fitLines.tailPositionMiss += t.fitLines.tailPositionMiss;
    total.fitLines.simpleMiss += t.fitLines.simpleMiss;
    total.fitLines.tooWide += t.fitLines.tooWide;
    total.fitLines.otherMiss += t.fitLines.otherMiss;
    total.fitLines.rawDumps += t.fitLines.rawDumps;
  }
  // Percentages and rates here come from the summed counts, not from averaging the rows.
  line("all scenarios", total);
  return out.str();
}

std::string startCentreTable(const std::vector<ScenarioOutcome>& outcomes) {
  std::ostringstream out;
  out << "### Start centres and iterations\n\n";
  out << header({"scenario", "true peaks with own start", "no centre mark within FWHM/2 %", "start − true mean (ch)",
                 "start − true SD (ch)", "|start − true| > 0.5 ch %", "|start − true| > 1 ch %", "mean ITR",
                 "ITR 10 %"});
  Sample allOffsets;
  long allMissing = 0, allIterationLimit = 0;
  Sample allIterations;
  const auto line = [&](const std::string& name, const Sample& offsets, long missing, const Sample& iterations,
                        long limit) {
    long overHalf = 0, overOne = 0;
    for (double v : offsets.values()) {
      if (std::fabs(v) > 0.5) ++overHalf;
      if (std::fabs(v) > 1.0) ++overOne;
    }
    // Counts every true peak with its own start, whether or not a mark was found near it.
    const long starts = offsets.count() + missing;
    out << row({name, integer(starts), cell(percent(missing, starts), 1), cell(offsets.mean(), 3),
                cell(offsets.standardDeviation(), 3), cell(percent(overHalf, offsets.count()), 1),
                cell(percent(overOne, offsets.count()), 1), cell(iterations.mean(), 2),
                cell(percent(limit, iterations.count()), 1)});
  };
  for (const auto& o : outcomes) {
    const ScenarioTally& t = o.tally;
    line(o.scenario.name, t.startOffset, t.startsMissing, t.iterations, t.iterationLimit);
    // The all-scenarios row pools the raw values, so its mean and SD weight every peak equally.
    allOffsets.addAll(t.startOffset);
    allMissing += t.startsMissing;
    allIterations.addAll(t.iterations);
    allIterationLimit += t.iterationLimit;
  }
  line("all scenarios", allOffsets, allMissing, allIterations, allIterationLimit);
  return out.str();
}

std::string splitTable(const std::vector<ScenarioOutcome>& outcomes) {
  std::ostringstream out;
  out << "### Split peaks: one true peak reported as two or more, per scenario and position\n\n";
  out << header({"scenario", "position", "true FWHM (ch)", "found", "splits", "split %", "pieces", "spread (ch)",
                 "piece FWHM (ch)", "sum / true", "sum pull mean", "sum pull SD", "nearest piece pull mean"});
  bool any = false;
  // All scenario kinds take part here, doublets included, unlike splitByWidthTable.
  for (const auto& o : outcomes) {
    for (const auto& [site, s] : o.tally.bySite) {
      Sample pieces, spread, width, ratio, sumPull, nearest;
      double fwhm = 0.0;
      int members = 0;
      for (const SplitCase& c : o.tally.splits) {
        if (c.site != site) continue;
        pieces.add(c.pieces);
        spread.add(c.spread);
        width.add(c.pieceFwhm);
        ratio.add(c.sumRatio);
        // Split cases with no usable error carry NaN pulls and are left out of those means rather
        // than poisoning them.
        if (!std::isnan(c.sumPull)) sumPull.add(c.sumPull);
        if (!std::isnan(c.matchedPull)) nearest.add(c.matchedPull);
        // Sums the true FWHMs so the row can show their mean over this site's splits.
        fwhm += c.trueFwhm;
        ++members;
      }
      // Sites without a split get no row.
      if (members == 0) continue;
      any = true;
      out << row({o.scenario.name, site, cell(fwhm / members, 2), integer(s.found), integer(s.split),
                  cell(percent(s.split, s.found), 1), cell(pieces.mean(), 2), cell(spread.mean(), 2),
                  cell(width.mean(), 2), cell(ratio.mean(), 3), cell(sumPull.mean(), 2),
                  cell(sumPull.standardDeviation(), 2), cell(nearest.mean(), 2)});
    }
  }
  // Keeps the table from ending at its header when no scenario split a peak.
  if (!any) out << "| no split peaks | | | | | | | | | | | | |\n";
  return out.str();
}

std::string splitByWidthTable(const std::vector<ScenarioOutcome>& outcomes) {
  struct Bin {
    long found = 0, splits = 0;
    Sample ratio, sumPull;
  };
  // Key: shape, then the width in hundredths of a channel.
  std::map<std::pair<std::string, long>, Bin> bins;
  for (const auto& o : outcomes) {
    // Only isolated scenarios are binned, so their width alone explains the splits.
    if (o.scenario.kind != ScenarioKind::Isolated) continue;
    for (const auto& [site, s] : o.tally.bySite) {
      double fwhm = 0.0;
      for (const auto& p : o.scenario.peaks) {
        if (p.site == site) fwhm = p.truth.fwhm;
      }
      // The key is the shape and the FWHM in hundredths of a channel, so equal widths from
      // different scenarios or sites share a bin. For example, FWHM 2.5 becomes 250 and prints
      // "2.50". The map orders rows by shape, then width.
      Bin& b = bins[{shapeName(o.scenario), std::lround(fwhm * 100.0)}];
      b.found += s.found;
      b.splits += s.split;
      for (const SplitCase& c : o.tally.splits) {
        if (c.site != site) continue;
        b.ratio.add(c.sumRatio);
        if (!std::isnan(c.sumPull)) b.sumPull.add(c.sumPull);
      }
    }
  }
  std::ostringstream out;
  out << "### Split peaks of isolated peaks by width (all areas together)\n\n";
  out << header(
      {"shape", "true FWHM (ch)", "found", "splits", "split %", "sum / true mean", "sum pull mean", "sum pull SD"});
  // Rows follow the map order: shape name first, then ascending width.
  for (const auto& [key, b] : bins) {
    out << row({key.first, cell(static_cast<double>(key.second) / 100.0, 2), integer(b.found), integer(b.splits),
                cell(percent(b.splits, b.found), 1), cell(b.ratio.mean(), 3), cell(b.sumPull.mean(), 2),
                cell(b.sumPull.standardDeviation(), 2)});
  }
  return out.str();
}

}  // namespace orvane::fitcheck
