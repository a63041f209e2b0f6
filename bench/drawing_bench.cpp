// Drawing speed: the viewer's spectrum trace (16384 channels on a 1600 x 900 picture) drawn through the plot
// surface on a QImage, against the same drawing recorded without a painter.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "common/palette.h"
#include "common/recording_surface.h"
#include "gui/painter_surface.h"

namespace {

using namespace orvane;

constexpr int kChannels = 16384;
constexpr int kWidth = 1600;
constexpr int kHeight = 900;

// A germanium-detector-like spectrum: a falling continuum with a Compton-like shoulder, forty lines of 1e3 to 1e5
// counts, Poisson noise with a fixed seed.
const std::vector<double>& spectrum() {
  static const std::vector<double> counts = [] {
    std::mt19937_64 random(20240611);
    std::vector<double> c(kChannels);
    for (int i = 0; i < kChannels; ++i) {
      double expected = 2000.0 * std::exp(-i / 1500.0) + 30.0 + 200.0 / (1.0 + std::exp((i - 9000) / 150.0));
      for (int k = 0; k < 40; ++k) {
        const double centre = 300.0 + k * 400.0;
        const double sigma = 2.0 + centre * 2.0e-4;
        const double height = 1000.0 * std::pow(100.0, ((k * 13) % 40) / 39.0) / (sigma * 2.5066);
        expected += height * std::exp(-0.5 * (i - centre) * (i - centre) / (sigma * sigma));
      }
      c[static_cast<std::size_t>(i)] = static_cast<double>(std::poisson_distribution<long>(expected)(random));
    }
    return c;
  }();
  return counts;
}

// The viewer's trace on a linear scale: for each pixel column one vertical stroke from the lowest to the highest
// count of the channels falling in it, joined to the nearer end of the next column's stroke.
void drawTrace(PlotSurface& s, const std::vector<double>& counts, int columns) {
  const int channels = static_cast<int>(counts.size());
  const double top = *std::max_element(counts.begin(), counts.end()) * 1.05;
  s.setScale(0.0, top, channels, 0.0);
  s.clear(colour::kBlack);
  s.setColour(colour::kYellow);
  double lastY = 0.0;
  for (int column = 0; column < columns; ++column) {
    const int from = static_cast<int>(static_cast<long>(column) * channels / columns);
    const int to = std::max(from + 1, static_cast<int>(static_cast<long>(column + 1) * channels / columns));
    const auto [lo, hi] = std::minmax_element(counts.begin() + from, counts.begin() + to);
    const double x = from;
    if (column == 0) {
      s.moveTo(x, *lo);
      s.lineTo(x, *hi);
      lastY = *hi;
    } else if (std::fabs(lastY - *lo) <= std::fabs(lastY - *hi)) {
      s.lineTo(x, *lo);
      s.lineTo(x, *hi);
      lastY = *hi;
    } else {
      s.lineTo(x, *hi);
      s.lineTo(x, *lo);
      lastY = *lo;
    }
  }
}

// For comparison: one line per channel, as a plain trace would draw it.
void drawEveryChannel(PlotSurface& s, const std::vector<double>& counts) {
  const double top = *std::max_element(counts.begin(), counts.end()) * 1.05;
  s.setScale(0.0, top, static_cast<double>(counts.size()), 0.0);
  s.clear(colour::kBlack);
  s.setColour(colour::kYellow);
  s.moveTo(0.0, counts[0]);
  for (std::size_t i = 1; i < counts.size(); ++i) s.lineTo(static_cast<double>(i), counts[i]);
}

void BM_TraceOnImage(benchmark::State& state) {
  const auto& counts = spectrum();
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    gui::PainterSurface surface(painter, QRectF(0, 0, kWidth, kHeight));
    drawTrace(surface, counts, kWidth);
  }
  benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_TraceOnImage)->Unit(benchmark::kMillisecond);

void BM_TraceRecorded(benchmark::State& state) {
  const auto& counts = spectrum();
  for (auto _ : state) {
    RecordingSurface surface(kWidth, kHeight);
    drawTrace(surface, counts, kWidth);
    benchmark::DoNotOptimize(surface.calls().data());
  }
}
BENCHMARK(BM_TraceRecorded)->Unit(benchmark::kMillisecond);

void BM_EveryChannelOnImage(benchmark::State& state) {
  const auto& counts = spectrum();
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    gui::PainterSurface surface(painter, QRectF(0, 0, kWidth, kHeight));
    drawEveryChannel(surface, counts);
  }
  benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_EveryChannelOnImage)->Unit(benchmark::kMillisecond);

// The clearing alone: the floor under every redraw of a picture this size.
void BM_ClearImage(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    gui::PainterSurface surface(painter, QRectF(0, 0, kWidth, kHeight));
    surface.clear(colour::kBlack);
  }
  benchmark::DoNotOptimize(image.constBits());
}
BENCHMARK(BM_ClearImage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Fonts need a GUI application; no window is shown.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
