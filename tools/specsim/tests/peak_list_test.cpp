/*
 * Checks the peak-list reader in three layers. parsePeakLine turns one text line into an optional
 * PeakRequest: empty for a blank or comment line, or an error that begins with the origin string
 * it is given. parsePeakList splits text at any line end and gives each request an origin of the
 * form "file, line N". resolvePeaks places each request using an energy calibration, a FWHM
 * calibration and a channel count, and fills in the channel, energy and automatic width, or fails
 * naming that origin. The last test runs the example list through the same path.
 */
#include "tools/specsim/peak_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tools/specsim/file_io.h"

namespace orvane::specsim {
namespace {

// Unit words and 'auto' match in any letter case, and spaces and tabs both separate fields. The
// 'tail' and 'step' words come in any order, a leading '+' is accepted, text after '#' is dropped,
// and 'step 0' reads the same as no step.
TEST(PeakLine, ReadsEveryForm) {
  struct Case {
    const char* line;
    PeakRequest::Unit unit;
    double position, area;
    // Empty means the line said 'auto', which leaves the width for resolvePeaks to take from the
    // FWHM calibration.
    std::optional<double> fwhm;
    double tail, step;
  };
  const Case cases[] = {
      {"ch 1000.5 5000 3.2", PeakRequest::Unit::Channel, 1000.5, 5000, 3.2, 0, 0},
      {"keV 661.66 1e5 auto", PeakRequest::Unit::Energy, 661.66, 1e5, std::nullopt, 0, 0},
      {"KEV 661.66 1e5 AUTO tail 3.5", PeakRequest::Unit::Energy, 661.66, 1e5, std::nullopt, 3.5, 0},
      {"  ch\t20 300 2 step 0.01 tail 1.5  ", PeakRequest::Unit::Channel, 20, 300, 2.0, 1.5, 0.01},
      {"ch 20 300 2 step 0   # no step", PeakRequest::Unit::Channel, 20, 300, 2.0, 0, 0},
      {"ch 20 +300 2", PeakRequest::Unit::Channel, 20, 300, 2.0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto r = parsePeakLine(c.line, "x");
    ASSERT_TRUE(r.ok()) << c.line << ": " << r.error();
    ASSERT_TRUE(r.value().has_value()) << c.line;
    const PeakRequest& p = *r.value();
    EXPECT_EQ(p.unit, c.unit) << c.line;
    EXPECT_DOUBLE_EQ(p.position, c.position) << c.line;
    EXPECT_DOUBLE_EQ(p.area, c.area) << c.line;
    EXPECT_EQ(p.fwhm, c.fwhm) << c.line;
    EXPECT_DOUBLE_EQ(p.tail, c.tail) << c.line;
    EXPECT_DOUBLE_EQ(p.step, c.step) << c.line;
  }
}

// A blank or comment line succeeds with an empty optional, which keeps it apart from a line that
// fails.
TEST(PeakLine, BlankAndCommentLinesHoldNoPeak) {
  for (const char* line : {"", "   ", "# ch 100 100 3", "\t  # note"}) {
    const auto r = parsePeakLine(line, "x");
    ASSERT_TRUE(r.ok()) << line;
    EXPECT_FALSE(r.value().has_value()) << line;
  }
}

// Number checks are strict: 'nan' and '1e400' (beyond double range) count as not numbers, and a
// decimal comma is refused. 'tail 0' fails while 'step 0' passes, and a step below 0 or above 1 is
// rejected.
TEST(PeakLine, BadLinesSayWhatIsWrong) {
  const std::pair<const char*, const char*> cases[] = {
      {"1000 5000 3", "starts with 'ch' or 'keV'"},
      {"mm 1000 5000 3", "not 'mm'"},
      {"ch", "channel is missing"},
      {"ch x12 5000 3", "channel 'x12' is not a number"},
      {"keV -5 5000 3", "above 0 keV"},
      {"ch 100", "area (counts) is missing"},
      {"ch 100 lots 3", "area 'lots' is not a number"},
      {"ch 100 0 3", "area must be greater than 0"},
      {"ch 100 nan 3", "area 'nan' is not a number"},
      {"ch 100 1e400 3", "not a number"},
      {"ch 100 500", "FWHM (channels, or 'auto') is missing"},
      {"ch 100 500 wide", "neither a number nor 'auto'"},
      {"ch 100 500 -2", "FWHM must be greater than 0"},
      {"ch 100 500 3 tail", "'tail' needs a value"},
      {"ch 100 500 3 tail 0", "tail distance must be greater than 0"},
      {"ch 100 500 3 tail 2 tail 3", "'tail' is given twice"},
      {"ch 100 500 3 step 1.5", "between 0 and 1"},
      {"ch 100 500 3 step -0.1", "between 0 and 1"},
      {"ch 100 500 3 shape 2", "unknown word 'shape'"},
      {"ch 100 500 3 extra", "unknown word 'extra'"},
      {"ch 100 500 3,5", "neither a number nor 'auto'"},
  };
  for (const auto& [line, message] : cases) {
    const auto r = parsePeakLine(line, "lines.peaks, line 9");
    ASSERT_FALSE(r.ok()) << line;
    // With a start position of 0, rfind can match only at the front, so this checks that the
    // message begins with the origin and a colon.
    EXPECT_EQ(r.error().rfind("lines.peaks, line 9: ", 0), 0u) << r.error();
    EXPECT_NE(r.error().find(message), std::string::npos) << line << " -> " << r.error();
  }
}

TEST(PeakList, MessagesNameTheFileAndLine) {
  // Lines end in CR LF. The fifth line hides a letter O inside '12O0', and the comment and blank
  // lines are counted when the message names it.
  const std::string text =
      "# calibration peaks\r\n"
      "ch 100 1000 3\r\n"
      "\r\n"
      "keV 661.66 5e4 auto tail 2\r\n"
      "ch 300 12O0 3\r\n"
      "ch 400 100 3\r\n";
  const auto r = parsePeakList(text, "src/mix.peaks");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "src/mix.peaks, line 5: the area '12O0' is not a number");
}

TEST(PeakList, ReadsLinesWithAnyLineEnd) {
  // Mixes LF, CR LF and a last line with no line end; all three lines count, and the third keeps
  // its number in its origin.
  const auto r = parsePeakList("ch 100 1000 3\nch 200 2000 3\r\nch 300 3000 3", "p");
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_EQ(r.value().size(), 3u);
  EXPECT_EQ(r.value()[2].origin, "p, line 3");
  EXPECT_DOUBLE_EQ(r.value()[2].area, 3000);
}

TEST(ResolvePeaks, EnergiesAndAutomaticWidthsComeFromTheCalibrations) {
  const auto list = parsePeakList("keV 500.1 1000 auto\nch 1000 2000 4.5 tail 3 step 0.01\n", "p");
  ASSERT_TRUE(list.ok());
  // Energy is 0.1 + 0.25·channel, so 500.1 keV lands on channel 2000 and channel 1000 reads 250.1
  // keV.
  const EnergyCalibration cal{0.1, 0.25, 0.0};
  // The default FWHM calibration runs linearly from 3 channels at channel 100 to 5 at channel
  // 4000. The automatic width at channel 2000 is therefore 3 + 1900·2/3900, while the explicit 4.5
  // is kept as given.
  const auto r = resolvePeaks(list.value(), cal, FwhmCalibration{}, 8192);
  ASSERT_TRUE(r.ok()) << r.error();
  const auto& peaks = r.value();
  ASSERT_EQ(peaks.size(), 2u);
  EXPECT_NEAR(peaks[0].channel, 2000.0, 1e-9);
  EXPECT_NEAR(peaks[0].energy, 500.1, 1e-9);
  EXPECT_NEAR(peaks[0].fwhm, 3.0 + 1900.0 * 2.0 / 3900.0, 1e-12);
  EXPECT_DOUBLE_EQ(peaks[1].energy, 250.1);
  EXPECT_DOUBLE_EQ(peaks[1].fwhm, 4.5);
  EXPECT_DOUBLE_EQ(peaks[1].tail, 3.0);
  EXPECT_DOUBLE_EQ(peaks[1].step, 0.01);
}

TEST(ResolvePeaks, PeaksThatCannotBePlacedNameTheirLine) {
  // Width 3 at channel 100 falling to 1 at channel 1000; carried on to channel 5000 this gives 3 −
  // 4900·2/900, below zero.
  const FwhmCalibration falling{100.0, 3.0, 1000.0, 1.0};
  const std::tuple<const char*, EnergyCalibration, FwhmCalibration, const char*> cases[] = {
      {"ch 100 10 3\nch 9000 10 3\n",
       {0, 0.5, 0},
       {},
       "line 2: the peak lies at channel 9000, outside channels 0 to 8191"},
      {"ch -1 10 3\n", {0, 0.5, 0}, {}, "line 1: the peak lies at channel -1"},
      {"keV 5000 10 auto\n", {0, 0.5, 0}, {}, "line 1: the peak lies at channel 10000"},
      {"\nkeV 100 10 auto\n", {0, 0, 0}, {}, "line 2: the energy calibration does not reach 100 keV"},
      {"ch 5000 10 auto\n", {0, 0.5, 0}, falling, "line 1: the FWHM calibration gives"},
  };
  for (const auto& [text, cal, fwhm, message] : cases) {
    const auto list = parsePeakList(text, "q.peaks");
    ASSERT_TRUE(list.ok()) << list.error();
    const auto r = resolvePeaks(list.value(), cal, fwhm, 8192);
    ASSERT_FALSE(r.ok()) << text;
    EXPECT_NE(r.error().find(std::string("q.peaks, ") + message), std::string::npos) << r.error();
  }
}

TEST(ExamplePeakList, IsAMixedSourceWithACloseDoublet) {
  const std::string path = std::string(ORVANE_SPECSIM_EXAMPLES) + "/example.peaks";
  const auto text = readTextFile(path);
  ASSERT_TRUE(text.ok()) << text.error();
  const auto list = parsePeakList(text.value(), path);
  ASSERT_TRUE(list.ok()) << list.error();
  // asStored rounds the coefficients to float, so the peaks are placed with the coefficient values
  // a float field can hold.
  const EnergyCalibration cal = EnergyCalibration{0.35, 0.2497, 2e-9}.asStored();
  const auto peaks = resolvePeaks(list.value(), cal, FwhmCalibration{}, 8192);
  ASSERT_TRUE(peaks.ok()) << peaks.error();
  const auto& p = peaks.value();
  ASSERT_GE(p.size(), 10u);
  EXPECT_GE(p.front().energy, 59.0);
  EXPECT_LE(p.back().energy, 1837.0);
  double closest = 1e9;
  double weakest = 1e9;
  for (std::size_t i = 0; i < p.size(); ++i) {
    weakest = std::min(weakest, p[i].area);
    // Gap between list neighbours in units of the later peak's FWHM; a value below 2 means two
    // lines overlap.
    if (i > 0) closest = std::min(closest, (p[i].channel - p[i - 1].channel) / p[i].fwhm);
  }
  EXPECT_LT(closest, 2.0);  // a doublet closer than two FWHM
  EXPECT_LT(weakest, 5000.0);
}

}  // namespace
}  // namespace orvane::specsim
