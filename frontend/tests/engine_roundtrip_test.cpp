// Every data file type converted by the launch and analysed by the real engine: the engine must see the counts,
// times, date and energy calibration that the analyser file holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "common/peak_report.h"
#include "common/scripted_prompter.h"
#include "common/text_file.h"
#include "frontend/launch.h"
#include "frontend/system_ports.h"
#include "frontend/tests/test_support.h"
#include "spectra/chn_file.h"
#include "spectra/read_spectrum.h"
#include "spectra/spectrum_types.h"
#include "spectra/tests/cnf_fixture.h"
#include "spectra/tests/fixture_builders.h"
#include "spectra/tests/n42_fixture.h"

namespace orvane::frontend {
namespace {

#ifdef ORVANE_QUENBOR_PATH
// The engine path comes from the build. When it is not given, every engine test skips.
constexpr const char* kEngine = ORVANE_QUENBOR_PATH;
#else
constexpr const char* kEngine = nullptr;
#endif

namespace fs = std::filesystem;
using spectra::testing::at;
using spectra::testing::ByteBuilder;
using spectra::testing::crlf;

// 1024 channels: four blocks of 256 for CNF and 128 rows of eight for the Canberra listing.
constexpr int kChannels = 1024;

// The spectrum every fixture holds: a sloping background and two peaks.
std::vector<std::int32_t> truthCounts() {
  std::vector<std::int32_t> c(kChannels);
  for (int k = 0; k < kChannels; ++k) {
    const double x = k;
    // The background falls from 120 to about 69 at channel 1023. Peaks of 4000 at 300.4 (sigma
    // 2.5) and 2500 at 650.7 (sigma 3) sit on it, and each value is rounded to the nearest whole
    // count.
    const double v = 120.0 - 0.05 * x + 4000.0 * std::exp(-0.5 * std::pow((x - 300.4) / 2.5, 2)) +
                     2500.0 * std::exp(-0.5 * std::pow((x - 650.7) / 3.0, 2));
    c[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(std::lround(v));
  }
  return c;
}

// Formats one number with a printf format into a 64-byte buffer.
std::string fmt(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// Win Oxford text: header lines for channel count, times, ID, date and quadratic calibration,
// padded with empty lines to 15 lines, then one line per channel.
std::string winOxford(const std::vector<std::int32_t>& c) {
  std::vector<std::string> l = {"Oxford Win MCA",
                                at(27, std::to_string(c.size()), "Conversion Gain:"),
                                at(20, "600.24", "Elapsed Live Time:"),
                                at(20, "620.50", "Elapsed Real Time:"),
                                "ID:Win Oxford fixture",
                                "Acquisition Date:  15-JAN-2003 14:05",
                                at(54, "1.0E-06", "Energy calibration  A ="),
                                at(54, "0.5", "B ="),
                                at(54, "1.5", "C =")};
  l.resize(15, "");
  for (std::size_t k = 0; k < c.size(); ++k) l.push_back(at(8, std::to_string(c[k]), std::to_string(k)));
  return crlf(l);
}

// DOS Oxford text: both times on one line, a 12-hour date with "pm", then channel and count lines.
std::string dosOxford(const std::vector<std::int32_t>& c) {
  std::vector<std::string> l = {"DOS MCA",
                                at(42, std::to_string(c.size()), "Conversion Gain:"),
                                at(65, "620.50", at(55, "Real Time:", at(37, "600.24", at(32, "Elt:")))),
                                "ID:DOS Oxford fixture",
                                "JAN 15 2003     02:05:09 pm",
                                "Chn    Counts"};
  for (std::size_t k = 0; k < c.size(); ++k) l.push_back(at(7, std::to_string(c[k]), std::to_string(k)));
  return crlf(l);
}

// Binary Labo file. v154 moves the marker text to offset 0 and writes the year as 2003 instead of
// 3. Calibration floats sit at 64 to 72, whole-second times at 712 and 716, and counts from byte
// 1024.
std::string labo(const std::vector<std::int32_t>& c, bool v154) {
  ByteBuilder b(1024);
  b.text(v154 ? 0 : 864, "Laboratory Equipment");
  b.i16(54, static_cast<std::int16_t>(c.size()));
  b.f32(64, 1.0e-6f).f32(68, 0.5f).f32(72, 1.5f);
  b.i16(80, v154 ? 2003 : 3).i16(82, 1).i16(84, 15).i16(88, 14).i16(90, 5).i16(92, 9);
  b.i32(712, 600).i32(716, 620);
  b.text(774, "Labo fixture");
  for (std::size_t k = 0; k < c.size(); ++k) b.i32(1024 + 4 * k, c[k]);
  return b.bytes();
}

std::string canberra(const std::vector<std::int32_t>& c) {
  std::vector<std::string> l = {"CANBERRA SERIES 35+  V-2.00",
                                at(48, "620.50", at(38, "TRUE TIME=", at(27, "600.24", at(17, "LIVE TIME=")))),
                                "TAG NO. = Canberra fixture", at(59, "15-JAN-03  14:05", "MEMORY=1/1"), "CHANNEL#"};
  // 1024 / 8 = 128 rows. Each row starts with its first channel number and then holds eight
  // counts.
  for (std::size_t r = 0; r < c.size() / 8; ++r) {
    std::string row = fmt("%6.0f", static_cast<double>(8 * r));
    for (std::size_t k = 0; k < 8; ++k) row += fmt("%8.0f", c[8 * r + k]);
    l.push_back(row);
  }
  return crlf(l);
}

// A fixed-size title and padding block, both times, then counts from channel 2 up to the
// second-to-last, so channels 0, 1 and the last are never written.
std::string naig(const std::vector<std::int32_t>& c) {
  std::string bytes = "NAIG fixture\x7f" + std::string(2303, ' ') + "?";
  bytes += " 600.24 620.50";
  for (std::size_t k = 2; k + 1 < c.size(); ++k) bytes += fmt("%7.0f", c[k]);
  return bytes + "\r\n";
}

// SPE text with times 600.24 and 620.50 and calibration 1.5 + 0.5 ch + 1e-6 ch^2.
std::string spe(const std::vector<std::int32_t>& c) {
  std::vector<std::string> l = {"$SPEC_ID:",  "SPE fixture",   "$DATE_MEA:", "01/15/2003 14:05:09",
                                "$MEAS_TIM:", "600.24 620.50", "$DATA:",     "0 " + std::to_string(c.size() - 1)};
  for (auto v : c) l.push_back(std::to_string(v));
  l.insert(l.end(), {"$MCA_CAL:", "3", "1.5 0.5 1.0E-06 keV"});
  return crlf(l);
}

std::string iec1455(const std::vector<std::int32_t>& c) {
  std::vector<std::string> l(58, "A004");
  l[1] = "A004      600.24      620.50" + fmt("%6.0f", static_cast<double>(c.size()));
  l[2] = "A00415/01/03 14:05:09";
  l[3] = "A004 1.50000000E+00 5.00000000E-01 1.00000000E-06 0.00000000E+00";
  l[5] = "A004IEC 1455 fixture";
  for (std::size_t k = 0; k < c.size(); k += 5) {
    std::string row = "A004" + fmt("%6.0f", static_cast<double>(k));
    for (std::size_t j = k; j < k + 5; ++j) row += fmt("%10.0f", j < c.size() ? c[j] : 0);
    l.push_back(row);
  }
  return crlf(l);
}

std::string cnf(const std::vector<std::int32_t>& c) {
  spectra::testing::Cnf f;
  f.counts = c;
  // 1024 / 256 = 4 blocks.
  f.channelsBy256 = static_cast<int>(c.size() / 256);
  f.live = 600.24;
  f.real = 620.5;
  f.a[0] = 1.0f, f.a[1] = 0.5f, f.a[2] = 1.0e-6f;  // E(k + 1) = 1.5 + 0.500002 k + 1e-6 k^2
  f.title = "CNF fixture";
  return f.bytes();
}

struct Case {
  int type;
  std::string fileName;
  std::string bytes;
};

std::vector<Case> cases() {
  const auto c = truthCounts();
  spectra::Spectrum chn = spectra::resetSpectrum(7);
  chn.counts = c;
  // 30012 and 31025 ticks at 50 a second are 600.24 s and 620.5 s, the same times the text
  // fixtures state.
  chn.liveTicks = 30012;
  chn.realTicks = 31025;
  chn.date = "15JAN031";
  chn.time = "140509";
  chn.comment = "CHN fixture";
  chn.calibration = {1.5, 0.5, 1.0e-6};
  // The type numbers 1 to 11 are the values given to the data-file-type option.
  return {{1, "f1.chn", spectra::encodeChn(chn).bytes},
          {2, "f2.asc", winOxford(c)},
          {3, "f3.asc", dosOxford(c)},
          {4, "f4.dat", labo(c, false)},
          {5, "f5.dat", labo(c, true)},
          {6, "f6.txt", canberra(c)},
          {7, "f7.txt", naig(c)},
          {8, "f8.spe", spe(c)},
          {9, "f9.iec", iec1455(c)},
          {10, "f10.n42", spectra::testing::n42Document(c)},
          {11, "f11.cnf", cnf(c)}};
}

// Ignores progress and never asks to cancel, so the launch runs until the engine starts.
class SilentObserver : public LaunchObserver {
 public:
  void status(const std::string&) override {}
  void waitProgress(const WaitProgress&) override {}
  bool cancelRequested() override { return false; }
};

// Runs the launch for one file with the given output mode; returns the report's lines.
std::vector<std::string> analyse(const fs::path& root, const Case& c, int outputMode, bool allChannels = false) {
  // Each output mode gets its own results and system folders, so the CSV run and the report run
  // share no settings or outputs.
  const fs::path spectra = root / "spectra", results = root / ("results" + std::to_string(outputMode)),
                 system = root / ("system" + std::to_string(outputMode));
  for (const auto& d : {spectra, results, system}) fs::create_directories(d);
  testing::writeFile(spectra / c.fileName, c.bytes);
  FrontEndSettings s;
  s.options[kRawDataOption] = outputMode;
  s.options[kEnergyCalibrationOption] = 1;  // the calibration of the file
  s.options[kDataFileTypeOption] = c.type;
  // allChannels sets the cal-area option to 1.
  if (allChannels) s.options[kCalAreaOption] = 1;
  ScriptedPrompter prompter;
  PosixEngineStarter starter;
  SteadyWaitClock clock;
  SilentObserver observer;
  LaunchPorts ports{prompter, starter, clock, observer};
  LaunchRequest request{spectra.string(), results.string(), {c.fileName}, system.string(), kEngine};
  LaunchResult r = runAnalysis(s, request, ports);
  EXPECT_EQ(r.stage, LaunchStage::EngineStarted) << c.fileName << ": " << r.message;
  // No engine was started, so an empty list is returned and the caller's empty check stops that
  // case.
  if (!r.engine) return {};
  EXPECT_EQ(r.engine->wait(), 0);
  const std::string base = spectra::baseNameOf(c.fileName);
  // Mode 4 writes a .csv listing; the other modes write a .res report.
  const TextLines report = readTextFile(results / (base + (outputMode == 4 ? ".csv" : ".res")));
  EXPECT_TRUE(report.ok) << report.message;
  return report.lines;
}

// Returns the text after the label in the first line that has it. Otherwise it returns "(no
// label)", so a failed comparison shows which label was missing.
std::string after(const std::vector<std::string>& lines, const std::string& label) {
  for (const auto& l : lines) {
    const auto at = l.find(label);
    if (at != std::string::npos) return l.substr(at + label.size());
  }
  return "(no " + label + ")";
}

TEST(EngineRoundTrip, EveryTypeReachesTheEngineWithItsCountsTimesDateAndCalibration) {
  if (kEngine == nullptr) GTEST_SKIP() << "the engine target quenbor is not part of this build";
  const auto expected = truthCounts();
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.fileName);
    const fs::path root = testing::scratchFolder("engine-" + std::to_string(c.type));
    // What the front end's reader made of the file: the engine must see exactly this.
    const spectra::ReadResult read = spectra::parseSpectrum(c.type, c.bytes, c.fileName);
    ASSERT_TRUE(read.ok) << read.message;
    const spectra::Spectrum& s = read.spectrum;
    // Reorders the compact date. For "15JAN031": substr(5,2) = "03", substr(2,3) = "JAN",
    // substr(0,2) = "15", which gives "03JAN15".
    const std::string date = s.date.substr(5, 2) + s.date.substr(2, 3) + s.date.substr(0, 2);
    std::string seconds = s.time.substr(4, 2);
    // Any non-digit seconds characters become spaces. "140509" becomes "14:05:09".
    for (char& ch : seconds) ch = std::isdigit(static_cast<unsigned char>(ch)) ? ch : ' ';
    const std::string time = s.time.substr(0, 2) + ":" + s.time.substr(2, 2) + ":" + seconds;

    // CSV listing: every channel's count, live and real time in whole seconds.
    const auto csv = analyse(root, c, 4);
    ASSERT_FALSE(csv.empty());
    EXPECT_EQ(after(csv, "Date      : "), date + " - " + time);
    // Whole seconds: 30012 / 50 = 600 for the CHN fixture.
    EXPECT_EQ(after(csv, "Meas. Time: "), std::to_string(s.liveTicks / 50) + " sec");
    std::map<long, long> listed;
    for (const auto& line : csv) {
      long channel = 0, value = 0;
      if (std::sscanf(line.c_str(), "%ld, %ld", &channel, &value) == 2) listed[channel] = value;
    }
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(s.channels()));
    // Integer division: 31025 / 50 = 620.
    EXPECT_EQ(listed[1], s.realTicks / 50) << "channel 1 of the listing holds the real time";
    // Channels 0 to 2 and the last three are left unchecked. The NAIG fixture does not write
    // channels 0, 1 and the last, and channel 1 holds the real time.
    for (int k = 3; k <= s.channels() - 4; ++k) {
      ASSERT_EQ(listed[k], expected[static_cast<std::size_t>(k)]) << "channel " << k;
    }

    // Report: live time to the hundredth, the dead time from the real time, and peak energies from the file's
    // calibration.
    const auto report = analyse(root, c, 1);
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(after(report, "Meas. Time: "), fmt("%10.2f", s.liveTicks / 50.0) + " sec");
    // Both times are rounded through float before the dead time is worked out. (620.5 - 600.24) /
    // 600.24 * 100 ≈ 3.375 prints as "  3.4 %".
    const double live = static_cast<float>(s.liveTicks / 50.0), real = static_cast<float>(s.realTicks / 50.0);
    EXPECT_EQ(after(report, "Dead Time : "), fmt("%5.1f", (real - live) / live * 100.0) + " %");
    EXPECT_EQ(after(report, "Comment   : "), s.comment);
    int peaks = 0;
    for (const auto& line : report) {
      int number = 0;
      double position = 0, error = 0, energy = 0;
      if (std::sscanf(line.c_str(), "%d %lf %lf %lf", &number, &position, &error, &energy) != 4) continue;
      // Lines that hold " ch" or "CPU" also scan as four numbers but are not peak lines.
      if (line.find(" ch") != std::string::npos || line.find("CPU") != std::string::npos) continue;
      const auto& e = s.calibration;
      const double wanted = e.e0 + e.e1 * position + e.e2 * position * position;
      // The tolerance is 0.011 keV plus 0.006 channel times the slope dE/dch. At channel 300 the
      // slope is 0.5 + 2e-6 * 300 ≈ 0.5006, so the tolerance is ≈ 0.014 keV.
      EXPECT_NEAR(energy, wanted, 0.011 + 0.006 * (e.e1 + 2 * e.e2 * position)) << line;
      ++peaks;
    }
    EXPECT_GE(peaks, 1) << "the fixture's peaks at channels 300 and 651";
  }
}

// The shared report reader on the engine's real reports: the same spectrum analysed in mode 0 (header twice and the
// channel listing) and mode 1 gives the same peaks and header, and a 16384-channel spectrum's five-digit positions
// read as well as four-digit ones.
TEST(EngineRoundTrip, RealReportsReadTheSameInModeZeroAndModeOne) {
  if (kEngine == nullptr) GTEST_SKIP() << "the engine target quenbor is not part of this build";
  // Real spectra come from the shared folder. A missing file skips the rest of the test.
  const fs::path shared = ORVANE_SHARED_DIR;
  struct Real {
    const char* path;
    int type;
    const char* name;
  };
  const Real reals[] = {{"spectra/ograyspy/CCI0501-I.Chn", 1, "cci.chn"},
                        {"spectra/interspec/Case_C_Petro.SPE", 8, "petro.spe"}};
  for (const Real& real : reals) {
    SCOPED_TRACE(real.path);
    const fs::path source = shared / real.path;
    if (!fs::exists(source)) GTEST_SKIP() << source << " is not there";
    const Case c{real.type, real.name, testing::readFile(source)};
    const spectra::ReadResult read = spectra::parseSpectrum(c.type, c.bytes, c.fileName);
    ASSERT_TRUE(read.ok) << read.message;
    const fs::path root = testing::scratchFolder(std::string("real-") + real.name);
    PeakReport byMode[2];
    for (int mode : {0, 1}) {
      // Mode 0 and mode 1 of the same spectrum, both over all channels, each in its own results
      // folder under one root.
      const auto lines = analyse(root, c, mode, true);
      ASSERT_FALSE(lines.empty());
      byMode[mode] = parsePeakReport(joinLinesCrLf(lines));
    }
    const PeakReport& full = byMode[0];
    const PeakReport& brief = byMode[1];
    ASSERT_FALSE(brief.peaks.empty());
    ASSERT_EQ(full.peaks.size(), brief.peaks.size());
    for (std::size_t i = 0; i < brief.peaks.size(); ++i) {
      EXPECT_EQ(full.peaks[i].number, brief.peaks[i].number);
      EXPECT_DOUBLE_EQ(full.peaks[i].area, brief.peaks[i].area);
      EXPECT_DOUBLE_EQ(full.peaks[i].energy, brief.peaks[i].energy);
    }
    const spectra::Spectrum& sp = read.spectrum;
    // 0.02 s per tick, the same as dividing by 50.
    const double live = sp.liveTicks * 0.02;
    for (const PeakReport* r : {&full, &brief}) {
      ASSERT_TRUE(r->header.liveTime);
      EXPECT_NEAR(*r->header.liveTime, live, 0.006);
      ASSERT_TRUE(r->header.start) << r->header.dateProblem;
      // The compact date is read day-month-year; the report's start must equal it exactly.
      const DateParse d = parseCompactDate(sp.date, sp.time, CompactDate::DayMonthYear);
      ASSERT_TRUE(d.value) << d.message;
      EXPECT_EQ(*r->header.start, *d.value);
    }
    double highest = 0.0;
    for (const PeakLine& p : brief.peaks) {
      ASSERT_TRUE(p.rate);
      // The reported rate must equal area / live time, within 1e-5 plus 0.02 % of the rate.
      EXPECT_NEAR(*p.rate, p.area / live, 1e-5 + 2e-4 * *p.rate) << p.number;
      highest = std::max(highest, p.channel);
    }
    if (real.type == 1) {
      // For the CHN spectrum, at least one peak lies beyond channel 1000.
      EXPECT_GT(highest, 1000.0);
    }
  }
}

// The real IEC 1455, N42 and CNF files converted and analysed: the engine sees the file's live time and finds the
// lines the samples are known for at the energies of the file's calibration.
TEST(EngineRoundTrip, RealInterchangeFilesAreAnalysed) {
  if (kEngine == nullptr) GTEST_SKIP() << "the engine target quenbor is not part of this build";
  const fs::path shared = ORVANE_SHARED_DIR;
  const struct {
    const char* path;
    int type;
    const char* name;
    std::vector<double> lines;  // keV
  } reals[] = {
      {"spectra/ograyspy/2019_Sample3.IEC", 9, "sample3.iec", {609.31, 661.66}},
      {"spectra/interspec/ba133_source_640s_20100317.n42", 10, "ba133.n42", {356.01, 383.85}},
      {"spectra/becquerel/01122014152731-GT01122014182338-GA37.4963000N-GO122.4633000W.cnf",
       11,
       "field.cnf",
       {609.31, 1460.82}},
  };
  for (const auto& real : reals) {
    SCOPED_TRACE(real.path);
    const fs::path source = shared / real.path;
    if (!fs::exists(source)) GTEST_SKIP() << source << " is not there";
    const Case c{real.type, real.name, testing::readFile(source)};
    const spectra::ReadResult read = spectra::parseSpectrum(c.type, c.bytes, c.fileName);
    ASSERT_TRUE(read.ok) << read.message;
    const auto lines = analyse(testing::scratchFolder(std::string("interchange-") + real.name), c, 1, true);
    const PeakReport r = parsePeakReport(joinLinesCrLf(lines));
    ASSERT_TRUE(r.header.liveTime);
    EXPECT_NEAR(*r.header.liveTime, read.spectrum.liveTicks / 50.0, 0.006);
    EXPECT_GE(r.peaks.size(), 3u);
    for (double line : real.lines) {
      const bool found = std::any_of(r.peaks.begin(), r.peaks.end(),
                                     [&](const PeakLine& p) { return std::fabs(p.energy - line) < 1.5; });
      EXPECT_TRUE(found) << line << " keV";
    }
  }
}

TEST(EngineRoundTrip, FiveDigitPositionsOfA16384ChannelSpectrumRead) {
  if (kEngine == nullptr) GTEST_SKIP() << "the engine target quenbor is not part of this build";
  spectra::Spectrum chn = spectra::resetSpectrum(1);
  chn.counts.resize(16384);
  for (int k = 0; k < 16384; ++k) {
    const double x = k;
    const double v = 60.0 + 30000.0 * std::exp(-0.5 * std::pow((x - 12000.4) / 3.0, 2)) +
                     8000.0 * std::exp(-0.5 * std::pow((x - 15000.7) / 3.5, 2));
    chn.counts[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(std::lround(v));
  }
  // 180000 ticks / 50 = 3600 s live time, which is the divisor for the rate check below.
  chn.liveTicks = 180000;
  chn.realTicks = 180500;
  // With time "102030", the expected start is 2025-12-03 10:20:30.
  chn.date = "03DEC251";
  chn.time = "102030";
  chn.calibration = {0.0, 0.2, 0.0};
  const Case c{1, "wide.chn", spectra::encodeChn(chn).bytes};
  const auto lines = analyse(testing::scratchFolder("real-wide"), c, 1, true);
  const PeakReport r = parsePeakReport(joinLinesCrLf(lines));
  ASSERT_EQ(r.peaks.size(), 2u);
  EXPECT_NEAR(r.peaks[0].channel, 12000.4, 0.1);
  EXPECT_NEAR(r.peaks[1].channel, 15000.7, 0.1);
  // 12000.4 * 0.2 = 2400.08 keV.
  EXPECT_NEAR(r.peaks[0].energy, 2400.08, 0.05);
  EXPECT_NEAR(r.peaks[0].rate.value(), r.peaks[0].area / 3600.0, 1e-4 * *r.peaks[0].rate);
  EXPECT_EQ(r.header.start.value(), (CivilDateTime{2025, 12, 3, 10, 20, 30}));
}

}  // namespace
}  // namespace orvane::frontend
