// The decay program's two heavy steps: one fit of the most points a decay curve holds with five components, and
// reading a full data set of 50 peak reports (mode 0, with the channel listing, 40 peaks each) into the data set
// and its decay points.
//
//   decay_bench [--benchmark_...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/testing/report_builder.h"
#include "decay/data_set.h"
#include "decay/decay_fit.h"

namespace {

namespace fs = std::filesystem;
using namespace orvane::decay;

// 52 counts of 30 min from 1 h to 7 d after EOB of five components from 30 min to 30 d, 1 % errors with a fixed
// pattern of deviations.
std::vector<FitPoint> fivePointSeries() {
  // Each component's counting rate at the start of the series; the half-lives match
  // setup.components in the fit below, so the fit starts from the true model.
  const double rates[] = {5000.0, 2000.0, 800.0, 300.0, 100.0};
  const HalfLife halfLives[] = {{30.0, 'm'}, {6.0, 'h'}, {2.0, 'd'}, {8.0, 'd'}, {30.0, 'd'}};
  std::vector<FitPoint> points;
  for (int i = 0; i < kMaxFitPoints; ++i) {
    // Counts start 3.2 h apart, beginning 1 h after EOB: i = 0 gives 3600 s and i = 1 gives 15120
    // s (4.2 h).
    const double start = 3600.0 * (1.0 + i * 3.2);
    double rate = 0.0;
    for (int j = 0; j < 5; ++j) {
      const double lambda = decayConstantFactor(halfLives[j].unit) / halfLives[j].value;  // per minute
      // The start time is converted from seconds to minutes to match lambda, and countingMean
      // folds in the 30-minute count.
      rate += rates[j] * std::exp(-lambda * start / 60.0) * countingMean(lambda, 30.0);
    }
    const double error = 0.01 * rate;
    // The deviation error * sin(1.7 i) stays within one error bar and is the same on every run, so
    // each pass fits identical data; the 30.0 is the count length used above.
    points.push_back({start, rate + error * std::sin(1.7 * i), error, 30.0, i + 1});
  }
  return points;
}

void fit52Points5Components(benchmark::State& state) {
  const std::vector<FitPoint> points = fivePointSeries();
  FitSetup setup;
  setup.components = {{30.0, 'm'}, {6.0, 'h'}, {2.0, 'd'}, {8.0, 'd'}, {30.0, 'd'}};
  // The registered arguments 0 and 2 set setup.unknown, giving one timing for each.
  setup.unknown = static_cast<int>(state.range(0));
  int iterations = 0;
  for (auto _ : state) {
    const FitResult r = runDecayFit(setup, points);
    // A failed fit ends the run with its reason instead of timing failures.
    if (!r.ok) {
      state.SkipWithError(r.reason.c_str());
      break;
    }
    // Only the last run's count from r.last() survives to become the iterations counter.
    iterations = r.last().iterations;
    benchmark::DoNotOptimize(r.passes.data());
  }
  state.counters["iterations"] = iterations;
}
BENCHMARK(fit52Points5Components)->Arg(0)->Arg(2)->ArgName("unknown")->Unit(benchmark::kMicrosecond);

// 50 reports in a scratch folder, written once.
struct ReportFolder {
  fs::path dir;
  std::vector<fs::path> files;
  ReportFolder() {
    // The process id in the folder name keeps concurrent runs apart.
    dir = fs::temp_directory_path() / ("orvane-decay-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (int f = 0; f < kMaxDataFiles; ++f) {
      char date[16], time[16], line[256];
      // Each report is one hour after the previous one: f = 0 is 24JAN15 00:00:00, and f = 25 is
      // 24JAN16 01:00:00.
      std::snprintf(date, sizeof date, "24JAN%02d", 15 + f / 24);
      std::snprintf(time, sizeof time, "%02d:00:00", f % 24);
      orvane::testing::ReportBuilder b;
      // The header, channel listing, repeated header and table header give the mode-0 layout;
      // listed counts fall from 10000 at channel 0 to 12 at channel 8191.
      b.header("/spectra/s.chn", "series", date, time, 1800.0, 0, 8191)
          .listing(0, 8191, [](int a) { return 100000 / (a + 10); })
          .header("/spectra/s.chn", "series", date, time, 1800.0, 0, 8191)
          .tableHeader();
      for (int p = 1; p <= 40; ++p) {
        // Peaks lie 45 keV apart, from 95 keV (p = 1) to 1850 keV (p = 40), at 4 channels per keV;
        // peak 13 is at 635 keV.
        const double energy = 50.0 + 45.0 * p;
        // The rate falls by 1 % per file, so the points decay; areas and their 1 % errors are rate
        // times the 1800 s live time.
        const double rate = 100.0 * std::exp(-0.01 * f) / p;
        std::snprintf(line, sizeof line,
                      "%4d  %7.2f %5.2f  %7.2f  %11.2f %10.2f  %10.5f  %10.6f  %7.2f %6.2f %4d %4d %2d", p, energy * 4,
                      0.02, energy, rate * 1800, 0.01 * rate * 1800, rate, 0.01 * rate, 1.0, 3.2,
                      static_cast<int>(energy * 4) - 8, static_cast<int>(energy * 4) + 8, 5);
        b.line(line);
      }
      const fs::path path = dir / ("r" + std::to_string(f) + ".res");
      std::ofstream(path, std::ios::binary) << b.text();
      files.push_back(path);
    }
  }
  ~ReportFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing during static destruction.
    fs::remove_all(dir, ec);
  }
};

void read50Reports(benchmark::State& state) {
  // The folder is static, so the files are written once, outside the timed loop, and removed at
  // program exit.
  static const ReportFolder folder;
  std::size_t points = 0;
  for (auto _ : state) {
    DataSet set;
    for (const auto& f : folder.files) {
      const ReportReading r = readDecayReport(f);
      // Any refused report stops the whole benchmark, so the points counter always comes from a
      // complete set.
      if (!r.ok || !addReport(set, r).added) {
        state.SkipWithError("a report was refused");
        return;
      }
    }
    // 635 keV is the energy of peak 13, and the date is the first report's date, 24JAN15 00:00.
    const DecayPoints d = buildDecayPoints(set, {635.0f, 1.0f}, {2024, 1, 15, 0, 0, 0});
    points = d.points.size();
    benchmark::DoNotOptimize(d.points.data());
  }
  state.counters["points"] = static_cast<double>(points);
  std::uintmax_t bytes = 0;
  // File sizes are summed after the timed loop, so they cost nothing in the timing.
  for (const auto& f : folder.files) bytes += fs::file_size(f);
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(read50Reports)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
