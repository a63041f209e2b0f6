/*
 * Runs the peak analysis of a loaded spectrum in one of two ways, chosen by the settings' peak
 * search mode. The automatic search cuts the channels from range.first + 1 to range.last − 5 into
 * runs of marked channels and fits each run as one region. The manual mode fits the settings' peak
 * list as a single region. Both fill the shared FitWork peak list before calling fitRegion and
 * clear its pass counters, and the spectrum counters are reset once before either starts.
 */
#include "engine/analysis.h"

#include <algorithm>

#include "engine/peak_fit.h"

namespace orvane::engine {
namespace {

void resetRegionCounters(FitWork& w) {
  w.regionPasses = 0;
  w.residualPasses = 0;
}

// Cuts the marked channels into regions (runs of channels with a mark) and fits each one.
void automaticSearch(RunContext& ctx, TextOut& report, TextOut& console) {
  FitWork& w = ctx.fit;
  const SpectrumStore& s = ctx.store;
  // End is inclusive in nextMarkedRun, so the last five channels of the range never join a region.
  const int end = ctx.range.last - 5;
  for (MarkedRun run = nextMarkedRun(s, ctx.range.first + 1, end); run.next != 0;
       run = nextMarkedRun(s, run.next, end)) {
    w.peakCount = 0;
    for (int j = run.first; j < run.next; ++j) {
      // Only marks above 10 enter the peak list, and each one is stored as the peak value itself;
      // marks from 1 to 10 widen the region without adding a peak, and peaks beyond kMaxListPeaks
      // are dropped.
      if (s.mark(j) > 10.0f && w.peakCount < FitWork::kMaxListPeaks)
        w.peaks[static_cast<size_t>(w.peakCount++)] = s.mark(j);
    }
    if (ctx.params.options[1] == 1) return;  // smoothing option 1 ends the search before the first fit
    fitRegion(ctx, w, report, console);
    resetRegionCounters(w);
  }
}

// Fits the hand-set peak positions of the settings as one region.
void manualPeaks(RunContext& ctx, TextOut& report, TextOut& console) {
  FitWork& w = ctx.fit;
  const auto& list = ctx.params.manualPeaks;
  // A declared count of 12 with 8 listed positions fits 8; a negative count becomes 0 through the
  // max below.
  const int count = std::min({ctx.params.manualPeakCount, static_cast<int>(list.size()), FitWork::kMaxListPeaks});
  w.peakNumber = 0;
  // Prints the declared count, not the clipped one.
  report.printf("    np %d \n", ctx.params.manualPeakCount);
  w.peakCount = std::max(count, 0);
  for (int k = 0; k < w.peakCount; ++k) {
    w.peaks[static_cast<size_t>(k)] = list[static_cast<size_t>(k)];
    report.printf("    pk %d %f\n", k + 1, static_cast<double>(list[static_cast<size_t>(k)]));
  }
  resetRegionCounters(w);
  fitRegion(ctx, w, report, console);
}

}  // namespace

MarkedRun nextMarkedRun(const SpectrumStore& s, int from, int end) {
  MarkedRun run;
  int i = from;
  while (i <= end && s.mark(i) < 1.0f) ++i;
  // No marked channel up to end: the default run with next 0 ends the caller's loop.
  if (i > end) return run;
  run.first = i;
  while (i <= end && s.mark(i) >= 1.0f) ++i;
  run.next = i;
  return run;
}

// Uses the same bounds as automaticSearch, so this count matches the regions that search fits.
int automaticRegionCount(const RunContext& ctx) {
  int count = 0;
  const int end = ctx.range.last - 5;
  for (MarkedRun run = nextMarkedRun(ctx.store, ctx.range.first + 1, end); run.next != 0;
       run = nextMarkedRun(ctx.store, run.next, end)) {
    ++count;
  }
  return count;
}

void analyseSpectrum(RunContext& ctx, TextOut& report, TextOut& console) {
  resetSpectrumCounters(ctx.fit);
  // Any other mode fits nothing; writeReportFile notes this in the report.
  switch (ctx.params.peakSearchMode()) {
    case 0:
      automaticSearch(ctx, report, console);
      break;
    case 1:
      manualPeaks(ctx, report, console);
      break;
    default:
      break;
  }
}

}  // namespace orvane::engine
