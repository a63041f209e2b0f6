#include "tools/fitcheck/fit_lines.h"

#include <gtest/gtest.h>

#include "common/testing/report_builder.h"
#include "tools/fitcheck/real_spectra.h"

namespace orvane::fitcheck {
namespace {

using orvane::testing::ReportBuilder;

TEST(FitLines, EveryKindOfMissIsCountedOnceAndDumpsKeepTheirChannels) {
  ReportBuilder r;
  r.line("    Fit miss: tail miss of Gauss + exp. tail.  Try simple Gauss.")
      .line("    Fit miss: tail miss of Gauss + exp. tail.  Try simple Gauss.")
      .line("    Fit miss: by Gaussian + Exp. tail.  Try again simple Gaussian.")
      .line("    Fit miss: by simple Gaussian.")
      .line("     Fit miss: FWHM too wide")
      .line("    Fit miss: FWHM negative.")
      .line("    Fit miss <660-677ch> raw data")
      .line("        peak ch  1:    668.85")
      .line("    Fit miss <1200-1231ch> raw data")
      .line("    New peak at 700.2 ch");
  const FitLines f = countFitLines(r.text());
  EXPECT_EQ(f.tailMiss, 2);
  EXPECT_EQ(f.tailPositionMiss, 1);
  EXPECT_EQ(f.simpleMiss, 1);
  EXPECT_EQ(f.tooWide, 1);
  EXPECT_EQ(f.otherMiss, 1);
  EXPECT_EQ(f.rawDumps, 2);
  ASSERT_EQ(f.dumpRegions.size(), 2u);
  EXPECT_EQ(f.dumpRegions[1].first, 1200);
  EXPECT_EQ(f.dumpRegions[1].last, 1231);
}

// The lines right after a fallback line are the refit as simple Gaussians, up to the next line that is not a peak
// line or the next region; a refit after a residual search starts with the tail again.
TEST(FitLines, PeaksRefittedAfterATailFallbackAreKnown) {
  ReportBuilder r;
  r.line("    Fit miss: tail miss of Gauss + exp. tail.  Try simple Gauss.")
      .peak(1, 332.6, 5772, 323, 345)
      .peak(2, 337.1, 1593, 323, 345)
      .peak(3, 376.5, 572, 368, 392)  // next region, fitted with the tail
      .line("    Fit miss: by Gaussian + Exp. tail.  Try again simple Gaussian.")
      .peak(4, 411.3, 3150, 404, 423)
      .newPeak(418.0)
      .peak(4, 411.3, 3140, 404, 423)  // the refit with the new peak, with the tail
      .peak(5, 418.0, 470, 404, 423);
  const std::vector<bool> flags = fallbackPeaks(r.text());
  EXPECT_EQ(flags, (std::vector<bool>{true, true, false, false, false}));
}

TEST(FitLines, TailFitsAreComparedWithTheNearestGaussianPeak) {
  RealSpectrum s;
  s.loaded = s.reported = s.haveGaussian = true;
  ReportBuilder tail, gauss;
  tail.peak(1, 100.0, 1050, 90, 110, 50, 3.0).peak(2, 200.0, 1200, 190, 210, 50, 3.0).peak(3, 300.0, 900, 290, 310);
  gauss.peak(1, 100.4, 1000, 90, 110, 40, 3.0).peak(2, 202.0, 1000, 190, 210, 40, 3.0).peak(3, 300.0, 500, 290, 310);
  s.summary = parsePeakReport(tail.text());
  s.gaussian = parsePeakReport(gauss.text());
  s.afterFallback = {false, false, true};  // the third was refitted as a Gaussian: not compared
  const AreaComparison c = compareWithGaussian(s);
  EXPECT_EQ(c.tailPeaks, 2);
  EXPECT_EQ(c.paired, 1);  // 202.0 lies more than half a FWHM from 200.0
  EXPECT_EQ(c.withinOne, 0);
  EXPECT_EQ(c.withinTwo, 1);
  ASSERT_EQ(c.differences.size(), 1u);
  EXPECT_DOUBLE_EQ(c.differences[0], 50.0 / 40.0);
}

}  // namespace
}  // namespace orvane::fitcheck
