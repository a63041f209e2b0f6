// `orvane area`, run in-process: one set given by its windows, the refusals, and the stored sets of a lumeck.inf
// written as a .pkm file.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "common/testing/scratch_files.h"
#include "common/text_file.h"
#include "spectra/chn_file.h"
#include "tools/orvane/commands.h"
#include "viewer/viewer_settings.h"

namespace orvane::tools {
namespace {

namespace fs = std::filesystem;

// Runs the area command in-process on a synthetic 1024-channel CHN file and checks its text output
// and exit status. The status is 0 for a result, 1 for refused channel windows, a missing input or
// an unwritable .pkm, and 2 for malformed arguments. Windows come either from the command line as
// three channel ranges or from the stored sets of a settings file written by saveSettingsFile. run
// wraps areaCommand with string streams, so each case can compare standard output and standard
// error exactly.
struct CommandRun {
  int status = 0;
  std::string out, err;
};

CommandRun run(const CommandArgs& args) {
  std::ostringstream out, err;
  const int status = areaCommand(args, out, err);
  return {status, out.str(), err.str()};
}

// 1024 channels of 10 counts, 1000 more in channel 105; live time `seconds`.
std::string fixture(const fs::path& dir, int seconds) {
  spectra::Spectrum s = spectra::resetSpectrum(1024);
  // Live time is set at 50 ticks per second, so seconds 0 gives a file with no live time. The file
  // name carries the seconds, so the two fixtures in one folder do not overwrite each other.
  s.liveTicks = 50 * seconds;
  s.date = "06DEC051";
  s.time = "134813";
  s.comment = "area cli";
  s.counts.assign(1024, 10);
  s.counts[105] += 1000;
  s.calibration = {0.0, 0.5, 0.0};
  const fs::path path = dir / ("flat" + std::to_string(seconds) + ".chn");
  testing::writeFile(path, spectra::encodeChn(s).bytes);
  return path.string();
}

TEST(OrvaneArea, OneSetAsTheWindowShowsIt) {
  const fs::path dir = testing::scratchFolder("viewer", "area-cli-one");
  const std::string file = fixture(dir, 100);
  // Backgrounds 200..204 and 215..219 hold 50 counts each and the peak 205..214 holds 100. Ten
  // background channels against ten peak channels make the net 0. Its error 14.14 is sqrt(100 +
  // 100), and the cps line divides both by the 100 s live time. With no net, the error(%) field
  // stays blank.
  const CommandRun flat = run({file, "--bkg1", "200", "204", "--peak", "205", "214", "--bkg2", "215", "219"});
  EXPECT_EQ(flat.status, 0) << flat.err;
  EXPECT_EQ(flat.out,
            "Net Area : 0.0000E+00 +- 1.414E+01\n"
            "cps      : 0.0000E+00 +- 1.414E-01\n"
            "error(%) :       \n"
            "Gross    : BKG1       50  PK      100  BKG2       50\n");
  // Channel 105 adds 1000 to this peak window: gross 1100, background 100, net 1000. The error is
  // sqrt(1100 + 100) = 34.64, which is 3.464 % of the net.
  const CommandRun peak = run({file, "--bkg1", "100", "104", "--peak", "105", "114", "--bkg2", "115", "119"});
  EXPECT_EQ(peak.status, 0) << peak.err;
  EXPECT_NE(peak.out.find("Net Area : 1.0000E+03 +- 3.464E+01\n"), std::string::npos) << peak.out;
  EXPECT_NE(peak.out.find("error(%) : 3.464\n"), std::string::npos) << peak.out;

  // No live time: the rate stays blank, with a note.
  const CommandRun noLive =
      run({fixture(dir, 0), "--bkg1", "100", "104", "--peak", "105", "114", "--bkg2", "115", "119"});
  EXPECT_EQ(noLive.status, 0);
  EXPECT_NE(noLive.out.find("cps      : \n"), std::string::npos) << noLive.out;
  EXPECT_NE(noLive.err.find("Live time is 0 sec"), std::string::npos);
}

TEST(OrvaneArea, WindowsOutOfOrderOrBeyondTheSpectrumAreRefused) {
  const fs::path dir = testing::scratchFolder("viewer", "area-cli-refused");
  const std::string file = fixture(dir, 100);
  struct Case {
    CommandArgs windows;
    const char* message;
  };
  // Each refusal gives status 1, one 'Ch Error' line on standard error and nothing on standard
  // output. The cases are a first background touching the peak, and windows past channel 1023,
  // reported against the second background's high end.
  const Case cases[] = {
      {{"--bkg1", "100", "104", "--peak", "104", "114", "--bkg2", "115", "119"}, "BKG1(high) >= PK(low)"},
      {{"--bkg1", "5000", "5004", "--peak", "5005", "5014", "--bkg2", "5015", "5019"}, "BKG2(high) > last ch (1023)"},
  };
  for (const Case& c : cases) {
    CommandArgs args = {file};
    args.insert(args.end(), c.windows.begin(), c.windows.end());
    const CommandRun r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("orvane area: Ch Error: ") + c.message + "\n");
    EXPECT_EQ(r.out, "");
  }
  // Malformed arguments give status 2: a missing third window, a non-numeric channel, or no
  // windows at all. A missing spectrum with --sets gives status 1 instead.
  EXPECT_EQ(run({file, "--bkg1", "1", "2", "--peak", "3", "4"}).status, 2);  // a window missing
  EXPECT_EQ(run({file, "--bkg1", "1", "x", "--peak", "3", "4", "--bkg2", "5", "6"}).status, 2);
  EXPECT_EQ(run({file}).status, 2);
  EXPECT_EQ(run({(dir / "missing.chn").string(), "--sets", "x.inf"}).status, 1);
}

TEST(OrvaneArea, StoredSetsAsAPkmFile) {
  const fs::path dir = testing::scratchFolder("viewer", "area-cli-sets");
  const std::string file = fixture(dir, 100);
  viewer::ViewerSettings settings;
  settings.areaSetCount = 3;
  // In each row the six stored channels are listed as the first pair, then the third pair, then
  // the second pair.
  settings.areaSets[0].setStoredChannels({100, 104, 115, 119, 105, 114});
  settings.areaSets[1].setStoredChannels({114, 105, 115, 119, 100, 104});  // out of order: listed blank
  settings.areaSets[2].setStoredChannels({40, 44, 65, 69, 50, 60});
  ASSERT_TRUE(viewer::saveSettingsFile((dir / "lumeck.inf").string(), settings).ok);
  const fs::path pkm = dir / "out.pkm";
  const CommandRun r = run({file, "--sets", (dir / "lumeck.inf").string(), "--pkm", pkm.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, pkm.string() + ": 3 area data sets\n");
  const TextLines lines = readTextFile(pkm);
  ASSERT_TRUE(lines.ok);
  // Eight header lines come before one row per stored set, with one more line after them.
  ASSERT_EQ(lines.lines.size(), 8u + 3u + 1u);
  EXPECT_EQ(lines.lines[0], "File Name   :" + file);
  // The set stored third is listed first. Its peak 50..60 has 11 channels against 10 background
  // channels holding 100 counts in all. That gives net 110 − 100·11/10 = 0, with error sqrt(110 +
  // 121) = 15.20.
  EXPECT_EQ(lines.lines[8],
            "   1    55.0    27.5  0.0000E+00 1.520E+01  0.0000E+00 1.520E-01   40   44   50   60   65   69");
  // A set whose channels are out of order keeps its row and its channels, but its 44 result
  // characters are left blank.
  EXPECT_EQ(lines.lines[9], "   2   102.0    51.0" + std::string(44, ' ') + "  114  105  100  104  115  119");
  EXPECT_EQ(lines.lines[10],
            "   3   109.5    54.5  1.0000E+03 3.464E+01  1.0000E+01 3.464E-01  100  104  105  114  115  119");
  // Without --pkm the text goes to the standard output.
  const CommandRun text = run({file, "--sets", (dir / "lumeck.inf").string()});
  EXPECT_EQ(text.status, 0);
  EXPECT_NE(text.out.find(lines.lines[10]), std::string::npos);
  // A .pkm that cannot be written says so.
  const CommandRun unwritable =
      run({file, "--sets", (dir / "lumeck.inf").string(), "--pkm", (dir / "no" / "x.pkm").string()});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("x.pkm"), std::string::npos);
}

TEST(OrvaneArea, TheK40PeakOfARealSpectrum) {
  const fs::path file = fs::path(ORVANE_SHARED_DIR) / "spectra" / "ograyspy" / "CCI0501-I.Chn";
  if (!fs::exists(file)) GTEST_SKIP() << "no shared spectra";
  // The 1460.8 keV line lies near channel 2395 (E = -2.6935 + 0.61113 ch).
  const CommandRun r =
      run({file.string(), "--bkg1", "2370", "2379", "--peak", "2385", "2405", "--bkg2", "2411", "2420"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto at = r.out.find("Net Area : ");
  ASSERT_NE(at, std::string::npos);
  // 11 is the length of "Net Area : ", and the next ten characters hold the mantissa and exponent
  // that std::stod parses.
  const double net = std::stod(r.out.substr(at + 11, 10));
  EXPECT_GT(net, 100.0) << r.out;
}

}  // namespace
}  // namespace orvane::tools
