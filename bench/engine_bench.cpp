// Engine speed: loading CHN spectra (with the first two search stages) against the whole automatic analysis,
// on 8192-channel spectra made by the synthetic spectrum maker.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/analysis.h"
#include "engine/chn_loader.h"
#include "engine/driver.h"
#include "engine/report.h"
#include "tools/specsim/chn_writer.h"
#include "tools/specsim/poisson.h"
#include "tools/specsim/spectrum_model.h"

namespace {

namespace fs = std::filesystem;
using namespace orvane;

// Each iteration of every benchmark handles this many spectra, and SetItemsProcessed reports time
// per spectrum.
constexpr int kSpectra = 1000;

// 8192 channels, 0.25 keV per channel, one hour; `peaks` evenly spread lines of 1e3 to 3e5 counts.
std::vector<unsigned char> makeSpectrum(int peaks, uint64_t seed) {
  specsim::SpectrumModel model;
  model.channels = 8192;
  model.calibration = {0.35, 0.2497, 0.0};
  model.continuum.expAmplitude = 400;
  model.continuum.expLength = 700;
  model.continuum.constant = 6;
  specsim::FwhmCalibration fwhm;
  for (int k = 0; k < peaks; ++k) {
    specsim::Peak p;
    // Peaks are spaced 7600/peaks channels from channel 250; for 30 peaks the last is near 7597.
    // std::max keeps the divisor nonzero.
    p.channel = 250.0 + k * (7600.0 / std::max(peaks, 1));
    p.energy = model.calibration.energyAt(p.channel);
    // Because 7 and 30 share no factor, k*7 % 30 visits 0 to 29 once each, so the areas from 1e3
    // to 3e5 are shuffled along the spectrum rather than rising with channel; k = 1 gives 7/29,
    // about 3950 counts.
    p.area = 1000.0 * std::pow(300.0, (k * 7 % peaks) / static_cast<double>(std::max(peaks - 1, 1)));
    p.fwhm = fwhm.fwhmAt(p.channel);
    model.peaks.push_back(p);
  }
  specsim::ChnRecord record;
  record.liveSeconds = 3600;
  record.realSeconds = 3610;
  // The seed makes each spectrum's noise different but reproducible.
  record.counts = specsim::sampleCounts(specsim::expectedCounts(model).value(), seed);
  record.energyCalibration = {0.35f, 0.2497f, 0.0f};
  record.comment = "bench";
  return specsim::chnBytes(record);
}

struct Corpus {
  fs::path dir;
  std::vector<std::vector<uint8_t>> files;
};

const Corpus& corpus(int peaks) {
  // Corpora are cached by peak count, so 0 and 30 peaks are each built once and shared by every
  // benchmark using that count.
  static std::map<int, Corpus> cache;
  auto& c = cache[peaks];
  if (c.files.empty()) {
    c.dir = fs::temp_directory_path() / ("orvane-bench-" + std::to_string(::getpid()) + "-" + std::to_string(peaks));
    fs::create_directories(c.dir / "chn");
    fs::create_directories(c.dir / "res");
    std::ofstream inf(c.dir / "taddix.inf", std::ios::binary);
    inf << "[file name]\r\n";
    for (int i = 0; i < kSpectra; ++i) {
      const auto bytes = makeSpectrum(peaks, 100 + static_cast<uint64_t>(i));
      // The bytes are kept in memory for BM_ParseInMemory and also written to disk for the reading
      // benchmarks.
      c.files.emplace_back(bytes.begin(), bytes.end());
      char name[32];
      std::snprintf(name, sizeof name, "s%04d", i);
      std::ofstream(c.dir / "chn" / (std::string(name) + ".chn"), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      inf << name << "\r\n";
    }
    // The directory paths end in "/" and every line ends in CRLF; the CNTL line holds the ten
    // options that setMode edits.
    inf << "[chn dir]\r\n" << (c.dir / "chn").string() << "/\r\n[res dir]\r\n" << (c.dir / "res").string() << "/\r\n"
        << "[CNTL option]\r\n00 00 00 00 01 01 00 00 00 00 \r\n[Cal area]\r\n0 0\r\n";
  }
  return c;
}

void setMode(const Corpus& c, int mode, int shape) {
  std::ifstream in(c.dir / "taddix.inf", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The header "[CNTL option]\r\n" is 15 characters long, and the first six options, "00 00 00 00
  // 01 01", take 17 characters. The replacement is also 17 characters, so only the third option
  // (shape) and the fifth (mode) change; each must be one digit.
  const size_t at = text.find("[CNTL option]\r\n") + 15;
  text.replace(at, 17, "00 00 0" + std::to_string(shape) + " 00 0" + std::to_string(mode) + " 01");
  std::ofstream(c.dir / "taddix.inf", std::ios::binary) << text;
}

// Parsing CHN bytes already in memory: the loader's own work, stages 1 and 2 of the search included.
void BM_ParseInMemory(benchmark::State& state) {
  const Corpus& c = corpus(static_cast<int>(state.range(0)));
  auto ctx = std::make_unique<engine::RunContext>();
  // This matches the sixth option, 01, in the CNTL line, and must be set before deriveCalibration
  // reads params.
  ctx->params.options[5] = 1;
  ctx->calibration = engine::deriveCalibration(ctx->params);
  engine::StringOut console;
  for (auto _ : state) {
    for (const auto& bytes : c.files) {
      // Clearing stops console text from building up over 1000 parses.
      console.clear();
      benchmark::DoNotOptimize(
          engine::parseChn(bytes, "s", ctx->params, ctx->calibration, ctx->range, ctx->store, console));
    }
  }
  state.SetItemsProcessed(state.iterations() * kSpectra);
}

// Reading the files from disk and parsing them.
void BM_ReadAndParse(benchmark::State& state) {
  const Corpus& c = corpus(static_cast<int>(state.range(0)));
  auto ctx = std::make_unique<engine::RunContext>();
  ctx->params.options[5] = 1;
  // A trailing slash is needed because file names are appended directly.
  ctx->params.chnDir = (c.dir / "chn").string() + "/";
  ctx->calibration = engine::deriveCalibration(ctx->params);
  engine::StringOut console;
  for (auto _ : state) {
    for (int i = 0; i < kSpectra; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "s%04d", i);
      console.clear();
      benchmark::DoNotOptimize(engine::loadSpectrum(ctx->params.chnDir + name + ".chn", {i + 1, kSpectra},
                                                    ctx->params, ctx->calibration, ctx->range, ctx->store, console));
    }
  }
  state.SetItemsProcessed(state.iterations() * kSpectra);
}

// A whole engine run over the 1000 files: read, analyse, write the reports. Arguments: peaks per spectrum,
// output mode, peak shape option (0 with tail, 1 simple Gaussian).
void BM_EngineRun(benchmark::State& state) {
  const Corpus& c = corpus(static_cast<int>(state.range(0)));
  // The mode is rewritten before timing; corpora are shared between argument sets, so each run
  // must set its own mode.
  setMode(c, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  engine::EngineServices services = engine::systemServices();
  for (auto _ : state) {
    engine::StringOut console;
    benchmark::DoNotOptimize(engine::runEngine({"quenbor", c.dir.string()}, console, services));
  }
  state.SetItemsProcessed(state.iterations() * kSpectra);
}

BENCHMARK(BM_ParseInMemory)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndParse)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);
// The argument sets are 0 peaks in mode 0; then 30 peaks in mode 1 with the tail shape, and with
// the simple Gaussian.
BENCHMARK(BM_EngineRun)->Args({0, 0, 0})->Args({30, 1, 0})->Args({30, 1, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
