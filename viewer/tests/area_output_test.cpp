// The area output list, the .pkm file and the printed list; the hand-set windows and the engine's peaks on the plot.
#include "viewer/area_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "common/recording_surface.h"
#include "common/testing/report_builder.h"
#include "common/testing/scratch_files.h"
#include "common/text_file.h"
#include "viewer/plot_overlays.h"

namespace orvane::viewer {
namespace {

namespace fs = std::filesystem;

// 1024 channels of 10 counts with 1000 more in channel 105, live time 100 s, a file calibration.
struct Shown {
  LoadedSpectrum spectrum;
  EnergyCalibration calibration;
  ViewerSettings settings;
  Shown() {
    spectrum.loaded = true;
    spectrum.path = "/data/spectra/CCI0501-I.Chn";
    spectrum.comment = "charcoal filter";
    spectrum.mcaNumber = 1;
    spectrum.segmentNumber = 2;
    spectrum.date = "06DEC051";
    spectrum.time = "134813";
    spectrum.liveTicks = 5000;
    spectrum.liveSeconds = 100;
    spectrum.counts.assign(1024, 10);
    spectrum.counts[105] += 1000;
    calibration.reset();
    calibration.spectrumLoaded(Coefficients{-2.6935, 0.61113, 0.0});
  }
  void set(int index, std::array<std::int16_t, 6> stored) {
    settings.areaSets[static_cast<std::size_t>(index)].setStoredChannels(stored);
  }
};

TEST(AreaOutput, GoldenFileOfThreeSetsWithEqualCentres) {
  Shown s;
  // Stored order: BKG1 low, BKG1 high, BKG2 low, BKG2 high, PK low, PK high. Sets 0 and 1 both centre on 105.5.
  s.set(0, {90, 94, 115, 119, 100, 111});
  s.set(1, {91, 95, 112, 116, 101, 110});
  s.set(2, {40, 44, 65, 69, 50, 60});
  s.set(3, {0, 0, 0, 0, 0, 0});  // no centre above 0: not listed
  s.settings.areaSetCount = 4;
  const auto list = buildAreaList(s.settings, s.spectrum, s.calibration);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].setIndex, 2);
  EXPECT_EQ(list[1].setIndex, 0);  // equal centres keep the sets' order
  EXPECT_EQ(list[2].setIndex, 1);
  // The results are stored back into the sets.
  EXPECT_FLOAT_EQ(s.settings.areaSets[0].net, 1000.0f);

  const fs::path dir = orvane::testing::scratchFolder("viewer", "pkm-golden");
  const std::string path = pkmPath(dir.string() + "/", s.spectrum.path);
  EXPECT_EQ(path, (dir / "CCI0501-I.pkm").string());
  std::vector<std::string> lines;
  for (const auto& l : list) lines.push_back(l.text);
  ASSERT_TRUE(savePkmFile(path, s.spectrum, lines).ok);
  const std::string golden =
      "File Name   :/data/spectra/CCI0501-I.Chn\r\n"
      "Comment     :charcoal filter                                                 \r\n"
      "Mca & Seg # : 1 & 2 \r\n"
      "Date        :2005/12/06-134813\r\n"
      "Time(sec)   : 100 \r\n" +
      std::string(94, '=') + "\r\n" +
      "  No    ch    energy     NET       error       cps       error      bkg(L)    peak      bkg(H)\r\n" +
      std::string(94, '-') + "\r\n" +
      "   1    55.0    30.9  0.0000E+00 1.520E+01  0.0000E+00 1.520E-01   40   44   50   60   65   69\r\n"
      "   2   105.5    61.5  1.0000E+03 3.555E+01  1.0000E+01 3.555E-01   90   94  100  111  115  119\r\n"
      "   3   105.5    61.5  1.0000E+03 3.464E+01  1.0000E+01 3.464E-01   91   95  101  110  112  116\r\n" +
      std::string(94, '=') + "\r\n";
  EXPECT_EQ(orvane::testing::readFile(path), golden);
  for (const auto& l : list) EXPECT_EQ(l.text.size(), kAreaLineWidth);
}

TEST(AreaOutput, SetsThatFailTheirChecksAreListedBlank) {
  Shown s;
  s.set(0, {100, 104, 115, 119, 114, 105});        // peak window inverted
  s.set(1, {5000, 5004, 5015, 5019, 5005, 5014});  // beyond the 1024 channels
  s.settings.areaSetCount = 2;
  s.spectrum.liveTicks = 0;
  const auto list = buildAreaList(s.settings, s.spectrum, s.calibration);
  ASSERT_EQ(list.size(), 2u);
  for (const auto& l : list) {
    EXPECT_EQ(l.text.substr(20, 44), std::string(44, ' ')) << l.text;
    EXPECT_EQ(l.text.find("nan"), std::string::npos);
    EXPECT_EQ(l.text.find("inf"), std::string::npos);
  }
  // Without live time a good set lists its net area and error but no count rate.
  s.set(0, {100, 104, 115, 119, 105, 114});
  const auto noRate = buildAreaList(s.settings, s.spectrum, s.calibration);
  EXPECT_EQ(noRate[0].text.substr(20, 22), "  1.0000E+03 3.464E+01");
  EXPECT_EQ(noRate[0].text.substr(42, 22), std::string(22, ' '));
}

TEST(AreaOutput, ColumnsKeepTheirWidths) {
  EnergyCalibration calibration;
  calibration.reset();
  calibration.spectrumLoaded(Coefficients{0.0, 1000.0, 0.0});
  AreaDataSet set;
  set.setStoredChannels({16000, 16004, 16995, 16999, 16005, 16990});
  set.resultKnown = set.errorKnown = set.rateKnown = true;
  set.net = -1500.0f;
  set.error = 2.0f;
  set.cps = 3.0f;
  set.cpsError = 4.0f;
  const std::string line = areaListLine(128, set, calibration);
  ASSERT_EQ(line.size(), kAreaLineWidth);
  // Centre 16497.5; the energy of channel 16497 (16497000.0 keV) is wider than its column: its left part is kept.
  EXPECT_EQ(line.substr(0, 20), " 128 16497.516497000");
  EXPECT_EQ(line.substr(20, 12), " -1.5000E+03");
}

TEST(AreaOutput, UnwritablePkmSaysWhy) {
  Shown s;
  const fs::path dir = orvane::testing::scratchFolder("viewer", "pkm-unwritable");
  const FileStatus status = savePkmFile((dir / "missing-folder" / "x.pkm").string(), s.spectrum, {});
  EXPECT_FALSE(status.ok);
  EXPECT_NE(status.message.find("x.pkm"), std::string::npos);
}

TEST(AreaOutput, PrintedListStartsWithItsTitle) {
  Shown s;
  const auto lines = areaPrintLines(s.spectrum, {"line"}, CivilDateTime{2024, 6, 1, 9, 5, 7});
  ASSERT_EQ(lines.size(), 2u + 10u);
  // Three print zones on from the title: the date starts in column 57.
  EXPECT_EQ(lines[0], "Lumeck   Taddix cal" + std::string(37, ' ') + "Printout Date: 2024/06/01-09:05:07");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "File Name   :/data/spectra/CCI0501-I.Chn");
  EXPECT_EQ(lines[10], "line");
}

TEST(PlotOverlays, AreaWindowsRedrawTheTraceInTheirColours) {
  Shown s;
  DisplayArrays display = prepareDisplay(s.spectrum.counts);
  ViewState view;
  view.viewWidth = 256;
  view.cursor = 100;
  computeView(view, 1024);
  RecordingSurface surface(1000, 600);
  drawAreaWindows(surface, {s.spectrum, display, view, s.calibration}, {90, 94, 100, 111, 115, 119});
  std::vector<int> colours;
  double lowest = 1e9, highest = -1e9;
  for (const DrawCall& c : surface.callsOf(DrawCall::Kind::LineTo)) {
    if (std::find(colours.begin(), colours.end(), c.colour) == colours.end()) colours.push_back(c.colour);
    lowest = std::min(lowest, c.x2);
    highest = std::max(highest, c.x2);
  }
  EXPECT_EQ(colours, (std::vector<int>{area_colour::kBackground, area_colour::kPeak}));
  EXPECT_EQ(lowest, 91.0);
  EXPECT_EQ(highest, 119.0);
  // A window out of order draws nothing.
  RecordingSurface none(1000, 600);
  drawAreaWindows(none, {s.spectrum, display, view, s.calibration}, {94, 90, 111, 100, 119, 115});
  EXPECT_TRUE(none.callsOf(DrawCall::Kind::LineTo).empty());
}

TEST(PlotOverlays, TheEngineReportOfTheSpectrumIsFoundAndDrawn) {
  const fs::path root = orvane::testing::scratchFolder("viewer", "engine-peaks");
  const fs::path results = root / "results";
  const fs::path settingsDir = root / "config";
  fs::create_directories(results);
  fs::create_directories(settingsDir);
  Shown s;
  s.spectrum.path = (root / "spectra" / "CCI0501-I.Chn").string();

  // Nothing yet: the places looked at are named.
  EngineReportSearch none = findEngineReport(s.spectrum.path, 1024, settingsDir.string());
  EXPECT_FALSE(none.found);
  EXPECT_NE(none.message.find((root / "spectra" / "CCI0501-I.res").string()), std::string::npos);

  // The front end's result folder, as taddix.inf names it.
  ASSERT_TRUE(writeTextFile(settingsDir / "taddix.inf", {"[chn dir]", "/x/", "[res dir]", results.string() + "/"}).ok);
  orvane::testing::ReportBuilder report;
  report.header("/elsewhere/CCI0501-I.chn", "charcoal filter", "05Dec06", "13:48:13", 100.0)
      .tableHeader()
      .peak(1, 105.0, 1000.0, 98, 113, 35.0, 2.5)
      .peak(2, 106.5, 80.0, 98, 113, 20.0, 2.5);
  ASSERT_TRUE(writeTextFile(results / "CCI0501-I.res", splitLines(report.text())).ok);
  EngineReportSearch found = findEngineReport(s.spectrum.path, 1024, settingsDir.string());
  ASSERT_TRUE(found.found) << found.message;
  EXPECT_EQ(found.found->reportPath, (results / "CCI0501-I.res").string());
  ASSERT_EQ(found.found->peaks.size(), 2u);

  // The shape: background 10 counts at the region's edges, the Gaussian of 1000 counts and 2.5 channels FWHM
  // tops at 10 + 1000 / (2.5 / 2.35482 x sqrt(2 pi)) = 385.8 counts, log height 200 log10(385.8).
  DisplayArrays display = prepareDisplay(s.spectrum.counts);
  ViewState view;
  view.viewWidth = 128;
  view.cursor = 105;
  computeView(view, 1024);
  RecordingSurface surface(1000, 600);
  drawEnginePeaks(surface, {s.spectrum, display, view, s.calibration}, found.found->peaks, kScreenPeakColours);
  double top = -1e9;
  for (const DrawCall& c : surface.callsOf(DrawCall::Kind::LineTo)) {
    if (c.colour == kScreenPeakColours.shape) top = std::max(top, c.y2);
  }
  EXPECT_NEAR(top, 200.0 * std::log10(10.0 + 1000.0 / (2.5 / 2.3548200450309493 * std::sqrt(2.0 * std::numbers::pi))),
              1.0);
  const auto lines = surface.callsOf(DrawCall::Kind::Line);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].colour, kScreenPeakColours.background);
  EXPECT_NEAR(lines[0].y1, 200.0, 1e-9);  // 10 counts
  // Peak 2 stands too close to peak 1 for its number in this view.
  EXPECT_EQ(surface.texts(), (std::vector<std::string>{"1"}));

  // A report of another spectrum under the same name is refused with the reason.
  orvane::testing::ReportBuilder other;
  other.header("/elsewhere/OTHER.chn", "", "05Dec06", "13:48:13", 100.0).tableHeader().peak(1, 105.0, 10.0, 98, 113);
  ASSERT_TRUE(writeTextFile(results / "CCI0501-I.res", splitLines(other.text())).ok);
  EngineReportSearch refused = findEngineReport(s.spectrum.path, 1024, settingsDir.string());
  EXPECT_FALSE(refused.found);
  EXPECT_NE(refused.message.find("not of this spectrum"), std::string::npos);
}

}  // namespace
}  // namespace orvane::viewer
