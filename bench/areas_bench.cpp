// The hand-set areas and the nuclide windows: one area computation, the area list of 128 sets, the energy search
// shown in the energy list's grid (+-3 keV at several energies, the crowded 5 to 11 keV region, and a half-width that
// takes in the whole database), and the lookup of Eu-152 by name, alone and shown in the nuclide data window.
//
//   areas_bench [--benchmark_...] [DATABASE]
//
// DATABASE (isodex.mdb) defaults to the one in the build folder; when it is missing it is built from the shared
// decay data into the build folder first.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "common/scripted_prompter.h"
#include "nuclides/database_build.h"
#include "nuclides/nuclide_lookup.h"
#include "nuclides/ui/energy_list_window.h"
#include "nuclides/ui/nuclide_browser_host.h"
#include "nuclides/ui/nuclide_data_window.h"
#include "nuclides/ui/nuclide_grid_model.h"
#include "viewer/area_computation.h"
#include "viewer/area_output.h"
#include "viewer/loaded_spectrum.h"

namespace {

namespace fs = std::filesystem;
using namespace orvane;

const fs::path kSpectrum = fs::path(ORVANE_SHARED_DIR) / "spectra" / "becquerel" / "1110C NAA cave pottery.CHN";
const fs::path kDecayData = fs::path(ORVANE_SHARED_DIR) / "nucdata" / "ENDF-B-VIII.1_decay";
fs::path gDatabase;

viewer::LoadedSpectrum realSpectrum() {
  viewer::SpectrumLoad load = viewer::loadSpectrumFile(1, kSpectrum.string());
  if (!load.ok) {
    std::fprintf(stderr, "%s\n", load.message.c_str());
    std::exit(1);
  }
  return std::move(load.spectrum);
}

// One set of 10 + 20 + 10 channels, or windows of 1000 channels each.
void areaComputation(benchmark::State& state) {
  const viewer::LoadedSpectrum spectrum = realSpectrum();
  const long w = state.range(0);
  const viewer::AreaWindows windows{8000, 8000 + w - 1, 8000 + w, 8000 + 3 * w - 1, 8000 + 3 * w, 8000 + 4 * w - 1};
  for (auto _ : state) {
    viewer::AreaResult r = viewer::computeArea(spectrum.counts, spectrum.exactLiveSeconds(), windows);
    benchmark::DoNotOptimize(r);
  }
  state.SetLabel(std::to_string(w) + " + " + std::to_string(2 * w) + " + " + std::to_string(w) + " channels");
}

// The list of 128 sets, each recomputed, sorted and formatted, on the 16384-channel spectrum.
void areaList(benchmark::State& state) {
  const viewer::LoadedSpectrum spectrum = realSpectrum();
  viewer::EnergyCalibration calibration;
  calibration.reset();
  calibration.spectrumLoaded(spectrum.fileCalibration);
  viewer::ViewerSettings settings;
  settings.areaSetCount = viewer::kMaxAreaSets;
  for (int i = 0; i < viewer::kMaxAreaSets; ++i) {
    const auto c = static_cast<std::int16_t>(16000 - 120 * i);  // falling centres: the sort has work to do
    settings.areaSets[static_cast<std::size_t>(i)].setStoredChannels(
        {static_cast<std::int16_t>(c - 30), static_cast<std::int16_t>(c - 21), static_cast<std::int16_t>(c + 21),
         static_cast<std::int16_t>(c + 30), static_cast<std::int16_t>(c - 20), static_cast<std::int16_t>(c + 20)});
  }
  for (auto _ : state) {
    auto list = viewer::buildAreaList(settings, spectrum, calibration);
    benchmark::DoNotOptimize(list);
  }
}

// The nuclide windows' host: a cursor in keV (one channel per 0.01 keV) and the full database.
class Host : public nuclides::ui::NuclideBrowserHost {
 public:
  Host() : database_(gDatabase) {}
  nuclides::NuclideDatabase* nuclideDatabase() override { return &database_; }
  int cursorChannel() const override { return cursor; }
  double energyOfChannel(int channel) const override { return 0.01 * channel; }
  std::string selectedNuclide() const override { return selected; }
  void setSelectedNuclide(const std::string& name) override { selected = name; }
  void showNuclideData() override {}
  void showEnergyList() override {}
  void showMainWindow() override {}
  void nuclideLinesFound(const std::vector<nuclides::LookupLine>&) override {}
  Prompter& prompter() override { return prompter_; }
  int cursor = 0;
  std::string selected;

 private:
  nuclides::NuclideDatabase database_;
  ScriptedPrompter prompter_;
};

// The search as an activation runs it, until the grid is painted: query, row filter, row texts and colours, the
// model reset and the repaint of the shown window.
void energyListShown(benchmark::State& state) {
  Host host;
  nuclides::ui::EnergyListWindow window(host);
  window.resize(720, 420);
  window.show();
  const double keV = static_cast<double>(state.range(0)) / 10.0;
  const double halfWidth = static_cast<double>(state.range(1)) / 10.0;
  window.box(9)->setText(QString::number(halfWidth));
  host.cursor = static_cast<int>(keV * 100.0);
  window.search();
  QApplication::processEvents();
  for (auto _ : state) {
    window.forceRefresh();
    window.search();
    window.grid()->viewport()->repaint();
  }
  state.SetLabel(
      QStringLiteral("%1 keV +-%2: %3 rows").arg(keV).arg(halfWidth).arg(window.model()->rowCount()).toStdString());
}

// The lookup of Eu-152 by name: the nuclide records and their lines.
void lookupEu152(benchmark::State& state) {
  nuclides::NuclideDatabase database(gDatabase);
  for (auto _ : state) {
    auto found = nuclides::lookupNuclide(database, "Eu-152g");
    benchmark::DoNotOptimize(found);
  }
}

// The same lookup shown in the nuclide data window (lines, status and grid painted).
void lookupEu152Shown(benchmark::State& state) {
  Host host;
  nuclides::ui::NuclideDataWindow window(host);
  window.resize(440, 460);
  window.show();
  host.selected = "Eu-152g";
  for (auto _ : state) {
    window.forget();
    window.lookUpSelected();
    window.grid()->viewport()->repaint();
  }
  state.SetLabel(std::to_string(window.model()->rowCount()) + " lines");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (!fs::exists(kSpectrum)) {
    std::fprintf(stderr, "no shared spectrum at %s\n", kSpectrum.c_str());
    return 1;
  }
  gDatabase = argc > 1 ? fs::path(argv[1]) : fs::path(ORVANE_BINARY_DIR) / "isodex.mdb";
  if (!fs::exists(gDatabase)) {
    std::fprintf(stderr, "building the nuclide database %s ...\n", gDatabase.c_str());
    const nuclides::BuildReport report = nuclides::buildDatabase(kDecayData, gDatabase);
    if (!report.ok()) {
      std::fprintf(stderr, "%s\n", report.error.c_str());
      return 1;
    }
  }
  benchmark::RegisterBenchmark("areaComputation", areaComputation)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("areaList128", areaList)->Unit(benchmark::kMillisecond);
  // Energies and half-widths in tenths of keV.
  auto* shown = benchmark::RegisterBenchmark("energyListShown", energyListShown)->Unit(benchmark::kMillisecond);
  for (const long keV : {13325, 6617, 1220, 300}) shown->Args({keV, 30});
  shown->Args({80, 30});           // 5 to 11 keV, the crowded X-ray region
  shown->Args({10000, 10000000});  // the whole database in one window
  benchmark::RegisterBenchmark("lookupEu152", lookupEu152)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("lookupEu152Shown", lookupEu152Shown)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
