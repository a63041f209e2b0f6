// Reading peak reports: a 16384-channel mode-0 report (header twice, the whole channel listing, 120 peaks), parsed
// from memory and read from a file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "common/peak_report.h"
#include "common/testing/report_builder.h"

namespace {

// Builds the same 120-peak mode-0 report each time it is called; both benchmarks write or parse
// exactly this text.
std::string modeZeroReport() {
  orvane::testing::ReportBuilder r;
  // Counts decay from 200, plus 5000 on every 97th channel: channel 0 gives 5200, and channel 4000
  // gives 200 / e, about 73.
  auto counts = [](int a) { return static_cast<long>(200.0 * std::exp(-a / 4000.0) + (a % 97 == 0 ? 5000 : 0)); };
  r.header("/data/chn/long.chn", "16384 channels", "25Jul03", "11:33:43", 417.84, 0, 16383)
      .listing(0, 16383, counts)
      .header("/data/chn/long.chn", "16384 channels", "25Jul03", "11:33:43", 417.84, 0, 16383)
      .tableHeader();
  for (int k = 1; k <= 120; ++k) {
    // Peaks stand at channels 235, 370, … 16300. The last one's region, 16288..16312, still lies
    // within the 16383-channel listing.
    const double ch = 100.0 + 135.0 * k;
    r.peak(k, ch, 1000.0 + k, static_cast<int>(ch) - 12, static_cast<int>(ch) + 12);
  }
  return r.text();
}

void parseModeZeroReport(benchmark::State& state) {
  const std::string text = modeZeroReport();
  for (auto _ : state) {
    orvane::PeakReport report = orvane::parsePeakReport(text);
    benchmark::DoNotOptimize(report.peaks.data());
  }
  // Throughput is the report text's size multiplied by the number of parses.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(parseModeZeroReport)->Unit(benchmark::kMillisecond);

void readModeZeroReportFile(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() / "orvane-report-bench.res";
  {
    std::ofstream out(path, std::ios::binary);
    // The stream closes at the end of its block, so the whole file is written before the first
    // read.
    out << modeZeroReport();
  }
  for (auto _ : state) {
    orvane::PeakReportFile file = orvane::readPeakReport(path);
    // Each read must find all 120 peaks, so that a failed read cannot pass for a fast one.
    if (!file.ok || file.report.peaks.size() != 120) state.SkipWithError("the report did not read");
    benchmark::DoNotOptimize(file.report.peaks.data());
  }
  std::filesystem::remove(path);
}
BENCHMARK(readModeZeroReportFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
