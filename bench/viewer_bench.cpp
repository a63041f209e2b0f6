// The viewer's timings: a full redraw of 16384 channels into a 1600 x 900 image, a cursor key to the repainted
// window, the start-up with the full nuclide database to a shown window, and opening a 16384-channel CHN file.
//
//   viewer_bench [--benchmark_...] [DATABASE]
//
// DATABASE (isodex.mdb) defaults to the one in the build folder; when it is missing it is built from the shared
// decay data into the build folder first.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "common/recording_surface.h"
#include "common/scripted_prompter.h"
#include "common/text_file.h"
#include "gui/painter_surface.h"
#include "nuclides/database_build.h"
#include "spectra/chn_file.h"
#include "viewer/loaded_spectrum.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/plot_widget.h"
#include "viewer/viewer_session.h"

namespace {

namespace fs = std::filesystem;
using namespace orvane;

const fs::path kSpectrum = fs::path(ORVANE_SHARED_DIR) / "spectra" / "becquerel" / "1110C NAA cave pottery.CHN";
const fs::path kDecayData = fs::path(ORVANE_SHARED_DIR) / "nucdata" / "ENDF-B-VIII.1_decay";
fs::path gDatabase;
fs::path gScratch;

// The real 16384-channel spectrum.
viewer::LoadedSpectrum realSpectrum() {
  viewer::SpectrumLoad load = viewer::loadSpectrumFile(1, kSpectrum.string());
  if (!load.ok) {
    std::fprintf(stderr, "%s\n", load.message.c_str());
    std::exit(1);
  }
  return std::move(load.spectrum);
}

// A session showing the real spectrum whole, in one vertical mode.
struct Shown {
  viewer::ViewerSettings settings;
  viewer::ViewerSession session{settings, "Lumeck"};
  explicit Shown(bool logarithmic) {
    session.adoptSpectrum(realSpectrum());
    session.view().viewWidth = 16384;
    session.view().cursor = 8000;
    session.view().yMode = logarithmic ? viewer::ViewState::kLogarithmic : viewer::ViewState::kLinear;
    session.view().yExponent = 8;
    session.view().linearFactor = viewer::linearFactorFor(8);
    viewer::computeView(session.view(), 16384);
  }
};

void fullRedraw(benchmark::State& state) {
  Shown shown(state.range(0) == 1);
  QImage image(1600, 900, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    gui::PainterSurface surface(painter, QRectF(0, 0, 1600, 900));
    shown.session.drawPlot(surface);
  }
  state.SetLabel(state.range(0) == 1 ? "logarithmic, 16384 channels in view" : "linear, 16384 channels in view");
}

// The drawing arithmetic alone, without a painter.
void plotArithmetic(benchmark::State& state) {
  Shown shown(true);
  RecordingSurface surface(1600, 900);
  surface.setRecording(false);
  for (auto _ : state) shown.session.drawPlot(surface);
}

// One window for the key and start-up measurements' settings.
fs::path settingsFolder() {
  const fs::path dir = gScratch / "config";
  fs::create_directories(dir);
  viewer::ViewerSettings s;
  s.orvaneDir = gDatabase.parent_path().string();
  if (!viewer::saveSettingsFile(viewer::settingsFilePath(dir.string()), s).ok) std::exit(1);
  return dir;
}

// A cursor key on the plot of the shown window until the window is repainted (the cursor stays inside the view, so
// the trace is not redrawn).
void cursorKey(benchmark::State& state) {
  ScriptedPrompter prompter;
  viewer::ui::WindowSetup setup;
  setup.settingsDir = settingsFolder().string();
  viewer::ui::MainWindow window(prompter, setup);
  window.start();
  window.resize(1640, 1000);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window) || !window.openFile(kSpectrum.string(), 1)) {
    state.SkipWithError("the window does not show the spectrum");
    return;
  }
  window.session().moveCursorTo(8000);
  window.redrawAll();
  viewer::ui::PlotWidget* plot = window.plot();
  plot->repaint();
  const int drawings = plot->plotDrawings();
  // Paint events of the plot, to be sure that every key was followed by a repaint.
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  plot->installEventFilter(&counter);
  bool right = true;
  long keys = 0;
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, right ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(plot, &press);
    QApplication::processEvents();  // the repaint the key asked for, as the event loop does it
    right = !right;
    ++keys;
  }
  plot->removeEventFilter(&counter);
  if (plot->plotDrawings() != drawings) state.SkipWithError("the trace was redrawn");
  if (counter.paints < keys) state.SkipWithError("a key was not followed by a repaint");
  state.SetLabel(std::to_string(plot->width()) + " x " + std::to_string(plot->height()) + " plot");
}

// From nothing to a shown, painted main window: settings read, database found, window laid out and drawn.
void startUp(benchmark::State& state) {
  const fs::path settings = settingsFolder();
  for (auto _ : state) {
    ScriptedPrompter prompter;
    viewer::ui::WindowSetup setup;
    setup.settingsDir = settings.string();
    auto window = std::make_unique<viewer::ui::MainWindow>(prompter, setup);
    window->start();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) {
      state.SkipWithError("the window is not shown");
      return;
    }
    window->plot()->repaint();
    if (!prompter.records().empty()) {
      state.SkipWithError("start-up asked a question: the database was not found");
      return;
    }
  }
}

// Reading the file, and reading it with the display preparation (log heights and peak marks) that follows a load.
void openChn(benchmark::State& state) {
  const bool prepare = state.range(0) == 1;
  viewer::ViewerSettings settings;
  viewer::ViewerSession session(settings, "Lumeck");
  for (auto _ : state) {
    viewer::SpectrumLoad load = viewer::loadSpectrumFile(1, kSpectrum.string());
    if (prepare) session.adoptSpectrum(std::move(load.spectrum));
    benchmark::DoNotOptimize(load);
  }
  state.SetLabel(prepare ? "read, peak marks, log heights" : "read");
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
  gScratch = fs::path(ORVANE_BINARY_DIR) / "bench-scratch" / "viewer";
  fs::create_directories(gScratch);
  gDatabase = argc > 1 ? fs::path(argv[1]) : fs::path(ORVANE_BINARY_DIR) / "isodex.mdb";
  if (!fs::exists(gDatabase)) {
    std::fprintf(stderr, "building the nuclide database %s ...\n", gDatabase.c_str());
    const nuclides::BuildReport report = nuclides::buildDatabase(kDecayData, gDatabase);
    if (!report.ok()) {
      std::fprintf(stderr, "%s\n", report.error.c_str());
      return 1;
    }
  }
  benchmark::RegisterBenchmark("fullRedraw1600x900", fullRedraw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("plotArithmetic", plotArithmetic)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("cursorKeyToRepaint", cursorKey)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("startUpToShownWindow", startUp)->Unit(benchmark::kMillisecond)->Iterations(20);
  benchmark::RegisterBenchmark("openChn16384", openChn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
