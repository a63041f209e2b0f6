// `orvane spectrum info` and `orvane spectrum csv`, run in-process on fixtures and a real spectrum.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "common/testing/scratch_files.h"
#include "spectra/chn_file.h"
#include "tools/orvane/commands.h"

namespace orvane::tools {
namespace {

namespace fs = std::filesystem;

// Runs the spectrum command in-process with its info and csv subcommands. The inputs are a
// four-channel CHN fixture, written with or without its calibration trailer, and a real SPE file
// from the shared folder. The tests compare output lines and the conversions between channel and
// energy under the file's or a manual calibration. They also check exit codes: 0 on success, 1
// when a file cannot be read, written or typed by its name, and 2 for an invalid manual line.
struct CommandRun {
  int status = 0;
  std::string out, err;
};

CommandRun run(const CommandArgs& args) {
  std::ostringstream out, err;
  const int status = spectrumCommand(args, out, err);
  return {status, out.str(), err.str()};
}

std::string fixture(const fs::path& dir, bool calibrated) {
  spectra::Spectrum s = spectra::resetSpectrum(4);
  s.liveTicks = 50 * 120;
  s.date = "06DEC051";
  s.time = "134813";
  s.comment = "cli";
  // Channel 3 holds 12345678, so the CSV test sees a count wider than the channel column.
  s.counts = {1, 2, 3, 12345678};
  s.calibration = {0.0, 0.5, 0.0};
  std::string bytes = spectra::encodeChn(s).bytes;
  if (!calibrated) {  // counts only: no trailer, seconds bytes 0
    // 32 + 16 bytes keep the header and the four 4-byte counts, and nothing after them.
    bytes.resize(32 + 16);
    bytes[6] = bytes[7] = '\0';
  }
  const fs::path path = dir / (calibrated ? "cal.chn" : "bare.chn");
  testing::writeFile(path, bytes);
  return path.string();
}

TEST(OrvaneSpectrum, InfoWithConversionsBothWays) {
  const fs::path dir = testing::scratchFolder("viewer", "cli-info");
  const std::string file = fixture(dir, true);
  // With E = 0.5 ch the conversions run both ways, even outside the four channels. Channel 661 is
  // 330.5 keV and back again, and -3 keV becomes channel -6. 1e9 keV is reported as having no
  // channel.
  const CommandRun r =
      run({"info", file, "--channel", "661", "--energy", "330.5", "--energy", "1e9", "--energy", "-3"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("File Name: " + file + "\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Date     : 2005/12/06-134813\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Live Time:  120sec\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Channels : 4\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("File calibration  : E = 0 + 0.5 ch + 0 ch^2 keV\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Active calibration: E = 0 + 0.5 ch + 0 ch^2 keV (automatic)\n"), std::string::npos);
  EXPECT_NE(r.out.find("channel 661: 330.5 keV\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("energy 330.5 keV: channel 661\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("energy 1000000000 keV: no channel\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("energy -3 keV: channel -6\n"), std::string::npos) << r.out;
}

TEST(OrvaneSpectrum, ManualLineAndAFileWithoutCalibration) {
  const fs::path dir = testing::scratchFolder("viewer", "cli-line");
  const std::string bare = fixture(dir, false);
  CommandRun r = run({"info", bare, "--type", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The file without a trailer reports no file calibration, yet still an automatic active one of
  // 0.5 keV per channel.
  EXPECT_NE(r.out.find("File calibration  : (none in the file)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Active calibration: E = 0 + 0.5 ch + 0 ch^2 keV (automatic)\n"), std::string::npos);

  // --line gives two channel/energy points, (100, 50) and (1100, 1050). That is slope 1 and offset
  // -50, so 550 keV falls on channel 600.
  r = run({"info", bare, "--line", "100", "50", "1100", "1050", "--energy", "550"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Active calibration: E = -50 + 1 ch + 0 ch^2 keV (manual)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("energy 550 keV: channel 600\n"), std::string::npos) << r.out;

  // Both points on channel 100 leave no slope, which is a usage error with status 2.
  r = run({"info", bare, "--line", "100", "50", "100", "1050"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Ch(low) >= Ch(high)"), std::string::npos) << r.err;
}

TEST(OrvaneSpectrum, CsvAndFailures) {
  const fs::path dir = testing::scratchFolder("viewer", "cli-csv");
  const std::string file = fixture(dir, true);
  CommandRun r = run({"csv", file, (dir / "out.csv").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  // Each row is the channel right-aligned in six characters, a comma and the count, ended by CR
  // LF.
  EXPECT_NE(testing::readFile(dir / "out.csv").find("     3,12345678\r\n"), std::string::npos);

  r = run({"csv", file, (dir / "missing" / "out.csv").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("missing"), std::string::npos) << r.err;

  r = run({"info", (dir / "nothing.chn").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("nothing.chn"), std::string::npos) << r.err;

  testing::writeFile(dir / "x.asc", "x");
  // Each of these is refused with text on standard error. The cases are a type not known from an
  // .asc name, a missing file, csv without an output path, an unknown subcommand, type 9, and a
  // non-numeric energy.
  for (const CommandArgs& bad :
       {CommandArgs{"info", (dir / "x.asc").string()}, CommandArgs{"info"}, CommandArgs{"csv", file},
        CommandArgs{"draw", file}, CommandArgs{"info", file, "--type", "9"},
        CommandArgs{"info", file, "--energy", "x"}}) {
    r = run(bad);
    EXPECT_NE(r.status, 0) << bad[0];
    EXPECT_FALSE(r.err.empty()) << bad[0];
  }
  EXPECT_EQ(run({"info", (dir / "x.asc").string()}).status, 1);  // the name does not tell the type
}

TEST(OrvaneSpectrum, RealSixteenThousandChannelSpectrum) {
  const fs::path file = fs::path(ORVANE_SHARED_DIR) / "spectra" / "becquerel" / "1110C NAA cave pottery.Spe";
  if (!fs::exists(file)) GTEST_SKIP() << "no shared spectra";
  const CommandRun r = run({"info", file.string(), "--energy", "1460.8"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Channels : 16384\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Live Time:  16543sec\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("energy 1460.8 keV: channel "), std::string::npos) << r.out;
}

}  // namespace
}  // namespace orvane::tools
