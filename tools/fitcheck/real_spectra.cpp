#include "tools/fitcheck/real_spectra.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "engine/chn_loader.h"
#include "engine/run_context.h"
#include "tools/fitcheck/statistics.h"
#include "tools/fitcheck/tables.h"

namespace orvane::fitcheck {

RealSpectrum examineRealSpectrum(const std::string& name, const std::vector<std::uint8_t>& chn, bool haveReport,
                                 const std::string& report) {
  RealSpectrum r;
  r.name = name;
  auto ctx = std::make_unique<engine::RunContext>();
  ctx->params.options[5] = 1;
  ctx->calibration = engine::deriveCalibration(ctx->params);
  ctx->range.first = ctx->params.firstChannel;
  ctx->range.last = ctx->params.lastChannel;
  engine::StringOut console;
  r.loaded = engine::parseChn(chn, name, ctx->params, ctx->calibration, ctx->range, ctx->store, console);
  if (!r.loaded) {
    r.problem = console.text();
    while (!r.problem.empty() && (r.problem.back() == '\n' || r.problem.back() == '\r')) r.problem.pop_back();
    return r;
  }
  r.channels = ctx->store.channels;
  r.e0 = ctx->store.e0;
  r.scale = {ctx->store.e1, ctx->store.e2};
  r.reported = haveReport;
  if (!haveReport) {
    r.problem = "no report";
    return r;
  }
  r.summary = parsePeakReport(report);
  r.hits = findKnownLines(r.summary.peaks, r.scale);
  return r;
}

std::string realSpectraTables(const std::vector<RealSpectrum>& spectra) {
  std::ostringstream out;
  out << "### Real spectra: peaks reported\n\n";
  out << "| file | channels | E(ch) (keV) | peaks (last passes) | peak lines (all passes) | \"New peak\" lines | "
         "fit misses + dumps | known lines |\n";
  out << "|---|---:|---|---:|---:|---:|---:|---:|\n";
  for (const RealSpectrum& s : spectra) {
    if (!s.loaded || !s.reported) {
      out << "| " << s.name << " | " << (s.loaded ? std::to_string(s.channels) : std::string("–"))
          << " | – | – | – | – | – | " << s.problem << " |\n";
      continue;
    }
    char cal[96];
    std::snprintf(cal, sizeof cal, "%.4g + %.6g·ch + %.3g·ch²", s.e0, s.scale.e1, s.scale.e2);
    const ReportDiagnostics& d = s.summary.diagnostics;
    out << "| " << s.name << " | " << s.channels << " | " << cal << " | " << s.summary.peaks.size() << " | "
        << s.summary.allPeakLines << " | " << d.newPeakLines << " | " << d.fitMisses + d.rawDumps << " | "
        << s.hits.size() << " |\n";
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
  out << "\n" << byLine.size() << " distinct well-known lines found in " << spectra.size() << " spectra.\n";
  return out.str();
}

}  // namespace orvane::fitcheck
