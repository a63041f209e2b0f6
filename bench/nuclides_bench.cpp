// Energy search and lookup on the full nuclide database.
//
//   nuclides_bench [--benchmark_...] [DATABASE]
//
// DATABASE defaults to isodex.mdb in the build folder; when that is missing the database is built from the shared
// decay data into a temporary folder first (and the build is timed as one more benchmark).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "nuclides/database.h"
#include "nuclides/database_build.h"
#include "nuclides/energy_search.h"
#include "nuclides/nuclide_lookup.h"

namespace {

namespace nuc = orvane::nuclides;

std::filesystem::path gDatabase;
std::unique_ptr<nuc::NuclideDatabase> gConnection;

#ifdef ORVANE_SHARED_DIR
const std::filesystem::path kDecayData = std::filesystem::path(ORVANE_SHARED_DIR) / "nucdata" / "ENDF-B-VIII.1_decay";
#else
const std::filesystem::path kDecayData = "../shared/nucdata/ENDF-B-VIII.1_decay";
#endif

nuc::NuclideDatabase& connection() {
  if (!gConnection) gConnection = std::make_unique<nuc::NuclideDatabase>(gDatabase);
  return *gConnection;
}

// The raw query of the energy window: the prepared command with its two parameters.
void windowQuery(benchmark::State& state) {
  const double energy = static_cast<double>(state.range(0)) / 1000.0;
  nuc::NuclideDatabase& db = connection();
  std::size_t rows = 0;
  for (auto _ : state) {
    const nuc::WindowResult r = db.linesInWindow(static_cast<float>(energy - 3.0), static_cast<float>(energy + 3.0));
    if (!r.ok()) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    rows = r.lines.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// The whole search of the energy list: query, row filter and row texts, with the default filter (+-3 keV).
void energyList(benchmark::State& state) {
  const double energy = static_cast<double>(state.range(0)) / 1000.0;
  nuc::NuclideDatabase& db = connection();
  const nuc::EnergyListFilter filter;
  std::size_t rows = 0;
  for (auto _ : state) {
    const nuc::EnergyList list = nuc::searchEnergyList(db, energy, filter);
    if (!list.ok()) {
      state.SkipWithError(list.error.c_str());
      return;
    }
    rows = list.rows.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void nuclideLookup(benchmark::State& state) {
  nuc::NuclideDatabase& db = connection();
  for (auto _ : state) {
    const auto found = nuc::lookupNuclide(db, "Eu-152m");
    benchmark::DoNotOptimize(found);
  }
}

// Energies in eV: Eu-152 121.78, Cs-137 661.66, Co-60 1332.49, a dense X-ray region at 30 keV and the crowded
// Auger and L X-ray region at 8 keV.
BENCHMARK(windowQuery)->Arg(121782)->Arg(661657)->Arg(1332492)->Arg(30000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(energyList)->Arg(121782)->Arg(661657)->Arg(1332492)->Arg(30000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(nuclideLookup)->Unit(benchmark::kMicrosecond);

void buildDatabase(benchmark::State& state) {
  char pattern[] = "/tmp/orvane-nuclides-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  const std::filesystem::path folder = pattern;
  nuc::BuildReport report;
  for (auto _ : state) {
    report = nuc::buildDatabase(kDecayData, folder / "isodex.mdb");
    if (!report.ok()) {
      state.SkipWithError(report.error.c_str());
      break;
    }
  }
  state.counters["nuclides"] = report.nuclides;
  state.counters["lines"] = report.lines;
  state.counters["MB"] = static_cast<double>(report.fileBytes) / 1e6;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::error_code ec;
  std::filesystem::path temp;
  if (argc > 1) {
    gDatabase = argv[1];
  } else {
#ifdef ORVANE_BINARY_DIR
    gDatabase = std::filesystem::path(ORVANE_BINARY_DIR) / "isodex.mdb";
#endif
    if (gDatabase.empty() || !std::filesystem::exists(gDatabase, ec)) {
      if (!std::filesystem::is_directory(kDecayData, ec)) {
        std::fprintf(stderr, "nuclides_bench: no database given and no decay data at %s\n", kDecayData.c_str());
        return 1;
      }
      char pattern[] = "/tmp/orvane-nuclides-bench-XXXXXX";
      if (::mkdtemp(pattern) == nullptr) return 1;
      temp = pattern;
      gDatabase = temp / "isodex.mdb";
      const nuc::BuildReport report = nuc::buildDatabase(kDecayData, gDatabase);
      if (!report.ok()) {
        std::fprintf(stderr, "nuclides_bench: %s\n", report.error.c_str());
        return 1;
      }
    }
  }
  if (std::filesystem::is_directory(kDecayData, ec)) {
    benchmark::RegisterBenchmark("buildDatabase", buildDatabase)->Iterations(3)->Unit(benchmark::kSecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gConnection.reset();
  if (!temp.empty()) std::filesystem::remove_all(temp, ec);
  return 0;
}
