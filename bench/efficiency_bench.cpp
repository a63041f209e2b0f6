// The efficiency calibration: the curve fit over every boundary for a full table of 1025 points, and the points of
// one peak report including the nuclide database (reading the report, the two queries of the standard nuclide, the
// matching and the decay correction).
//
//   efficiency_bench [--benchmark_...] [DATABASE]
//
// DATABASE defaults to isodex.mdb in the build folder, else the full database the tests build
// (test-data/isodex-full.mdb), else the starter database written to a temporary folder. The real Eu-152 report of
// the end-to-end test (test-data/irrad) is measured too when it is there.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "common/peak_report.h"
#include "common/testing/report_builder.h"
#include "common/text_file.h"
#include "efficiency/curve_fit.h"
#include "efficiency/efficiency_points.h"
#include "efficiency/standard_sources.h"
#include "nuclides/database.h"
#include "nuclides/database_writer.h"
#include "nuclides/reference_lines.h"

namespace {

namespace fs = std::filesystem;
namespace eff = orvane::efficiency;
namespace nuc = orvane::nuclides;

fs::path gDatabase;
fs::path gSyntheticReport;
fs::path gRealReport;

// 1025 points of a detector-like curve (its boundary at 200 keV) from 30 keV to 3 MeV with a few per cent of
// scatter, labels 0 to 6.
std::vector<eff::DataPoint> fullTable() {
  std::vector<eff::DataPoint> points;
  for (int i = 0; i < static_cast<int>(eff::kMaxDataPoints); ++i) {
    const double e = 30.0 * std::pow(100.0, i / 1024.0);
    const double x = std::log10(e);
    // A parabola that continues as its tangent from 200 keV on.
    const double xb = std::log10(200.0);
    const double y = x < xb ? -10.0 + 9.6 * x - 2.2 * x * x : (-10.0 + 2.2 * xb * xb) + (9.6 - 4.4 * xb) * x;
    const double scatter = 1.0 + 0.03 * std::sin(7.0 * i);
    points.push_back({static_cast<float>(e), static_cast<float>(std::pow(10.0, y) * scatter),
                      static_cast<float>(1.5 + (i % 5) * 0.3), 10.0f, i % 7});
  }
  return points;
}

void fitFullTable(benchmark::State& state) {
  const auto points = fullTable();
  double boundary = 0.0;
  for (auto _ : state) {
    const eff::FitOutcome fit = eff::fitEfficiencyCurve(points);
    benchmark::DoNotOptimize(fit.curve.p.data());
    boundary = fit.curve.boundary;
  }
  state.counters["boundary_keV"] = boundary;
  state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(fitFullTable)->Unit(benchmark::kMicrosecond);

// A mode-1 Eu-152 report of 60 peaks, 14 of them on lines of Eu-152.
std::string syntheticReport() {
  orvane::testing::ReportBuilder b;
  b.header("/data/Eu152.chn", "Eu-152 point source", "18AUG16", "13:04:05", 615.1).tableHeader();
  const double lines[] = {121.78, 244.70,  344.28,  411.12,  443.96,  778.90,  867.37,
                          964.08, 1085.84, 1089.74, 1112.08, 1212.95, 1299.14, 1408.01};
  int number = 0;
  for (int k = 0; k < 60; ++k) {
    const double energy = k < 14 ? lines[k] : 60.0 + 31.7 * k;
    const double channel = energy / 0.25;
    b.peak(++number, channel, 20000.0 + 300.0 * k, static_cast<int>(channel) - 15, static_cast<int>(channel) + 15);
  }
  return b.text();
}

eff::PointsRequest request(const orvane::PeakReport& report, const nuc::ReferenceData& lines) {
  eff::PointsRequest r;
  r.certificate = eff::Certificate{*eff::parseCertificateDate("201711010000").value, 484000.0, 7000.0};
  r.measured = report.header.start.value_or(orvane::CivilDateTime{2018, 8, 16, 13, 4, 5});
  r.halfLifeSeconds = lines.halfLifeSeconds;
  r.lines = lines.lines;
  return r;
}

// Everything "SET Efficiency" does for one report, on a database connection made for it (`fresh`) or kept open.
void pointsFromReport(benchmark::State& state, const fs::path& reportFile, bool fresh) {
  std::unique_ptr<nuc::NuclideDatabase> kept;
  if (!fresh) kept = std::make_unique<nuc::NuclideDatabase>(gDatabase);
  std::size_t points = 0, lines = 0;
  for (auto _ : state) {
    std::unique_ptr<nuc::NuclideDatabase> own;
    if (fresh) own = std::make_unique<nuc::NuclideDatabase>(gDatabase);
    nuc::NuclideDatabase& db = fresh ? *own : *kept;
    const orvane::PeakReportFile report = orvane::readPeakReport(reportFile);
    const nuc::ReferenceData reference = nuc::referenceLines(db, "Eu-152g");
    if (!report.ok || !reference.found) {
      state.SkipWithError((report.message + reference.message + reference.error).c_str());
      return;
    }
    const eff::PointsOutcome out =
        eff::computePoints(eff::reportPeaks(report.report), request(report.report, reference));
    points = out.points.size();
    lines = reference.lines.size();
    benchmark::DoNotOptimize(out.points.data());
  }
  state.counters["points"] = static_cast<double>(points);
  state.counters["gamma_lines"] = static_cast<double>(lines);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::error_code ec;
  char pattern[] = "/tmp/orvane-efficiency-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const fs::path temp = pattern;
  const fs::path binary = ORVANE_BINARY_DIR;
  if (argc > 1) {
    gDatabase = argv[1];
  } else if (fs::exists(binary / "isodex.mdb", ec)) {
    gDatabase = binary / "isodex.mdb";
  } else if (fs::exists(binary / "test-data" / "isodex-full.mdb", ec)) {
    gDatabase = binary / "test-data" / "isodex-full.mdb";
  } else {
    gDatabase = temp / "isodex.mdb";
    if (const std::string error = nuc::writeStarterDatabase(gDatabase); !error.empty()) {
      std::fprintf(stderr, "efficiency_bench: %s\n", error.c_str());
      return 1;
    }
  }
  std::fprintf(stderr, "efficiency_bench: nuclide database %s\n", gDatabase.c_str());
  gSyntheticReport = temp / "Eu152.res";
  if (!orvane::saveFileAtomically(gSyntheticReport, syntheticReport()).ok) return 1;
  benchmark::RegisterBenchmark("pointsFromReport/synthetic60peaks/freshConnection", [](benchmark::State& s) {
    pointsFromReport(s, gSyntheticReport, true);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("pointsFromReport/synthetic60peaks/openConnection", [](benchmark::State& s) {
    pointsFromReport(s, gSyntheticReport, false);
  })->Unit(benchmark::kMillisecond);
  gRealReport = binary / "test-data" / "irrad" / "mode0" / "Eu152_point.res";
  if (fs::exists(gRealReport, ec)) {
    benchmark::RegisterBenchmark("pointsFromReport/irradEu152mode0/freshConnection", [](benchmark::State& s) {
      pointsFromReport(s, gRealReport, true);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("pointsFromReport/irradEu152mode0/openConnection", [](benchmark::State& s) {
      pointsFromReport(s, gRealReport, false);
    })->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(temp, ec);
  return 0;
}
