/*
 * Runs the whole command through runSpecsim with an argument vector and two string streams, then
 * checks the exit status, the messages and the bytes of the files written. Each fixture test works
 * in a fresh folder named after the test and starts from a two-peak list. Helpers from
 * test_support decode CHN fields at fixed byte offsets. Status 0 means success, 1 means a peak
 * list or model that cannot be used, and 2 means a malformed command line. A last test checks
 * writeFileAtomically on its own.
 */
#include "tools/specsim/specsim_app.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>
#include <sstream>

#include "tools/specsim/file_io.h"
#include "tools/specsim/tests/test_support.h"

namespace orvane::specsim {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::chnCounts;
using testing::filesIn;
using testing::floatAt;
using testing::freshFolder;
using testing::int16At;
using testing::int32At;
using testing::readBytes;
using testing::readText;
using testing::textAt;
using testing::writeText;

struct CommandRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the command inside this process, so the output streams are captured without a subprocess.
CommandRun run(std::vector<std::string> args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = runSpecsim(args, out, err);
  return {status, out.str(), err.str()};
}

class SpecsimCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // Naming the folder after the running test keeps tests from seeing each other's files.
    folder = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    peaks = folder / "two.peaks";
    // One peak is given in channels with a tail; the other is given in keV with an automatic width
    // and a step, so it depends on the energy and FWHM calibrations.
    writeText(peaks,
              "# two lines on a short spectrum\n"
              "ch 300.25 20000 3.5 tail 2.5\n"
              "keV 400.0 8000 auto step 0.005\n");
  }
  std::string at(const std::string& name) const { return (folder / name).string(); }

  fs::path folder;
  fs::path peaks;
};

TEST_F(SpecsimCommand, WritesTheSpectrumWithItsSettings) {
  const CommandRun r =
      run({peaks.string(), "--channels", "1024", "--live", "600", "--real", "612.34", "--ecal", "0.1,0.5,0", "--date",
           "17feb26", "--time", "081522", "--comment", "two lines", "--out", at("a.chn"), "--seed", "5"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("a.chn: 1024 channels"), std::string::npos) << r.out;
  const Bytes b = readBytes(folder / "a.chn");
  // For 1024 channels the file is a 32-byte header, 4 bytes per channel and a 512-byte trailer.
  ASSERT_EQ(b.size(), 32u + 4096u + 512u);
  EXPECT_EQ(int16At(b, 30), 1024);
  // Times are stored in 20 ms units: 612.34 s is 30617, and the 600 s live time is 30000.
  EXPECT_EQ(int32At(b, 8), 30617);  // 612.34 s
  EXPECT_EQ(int32At(b, 12), 30000);
  // The date is stored upper-cased with a '1' appended, and the seconds of the start time also sit
  // at offset 6.
  EXPECT_EQ(textAt(b, 16, 8), "17FEB261");
  EXPECT_EQ(textAt(b, 24, 6), "081522");
  EXPECT_EQ(textAt(b, 6, 2), "22");
  // The trailer starts right after the counts. It holds the energy coefficients at offsets 4 and 8
  // and the FWHM line as intercept and slope at offsets 16 and 20.
  const std::size_t t = 32 + 4096;
  EXPECT_EQ(floatAt(b, t + 4), 0.1f);
  EXPECT_EQ(floatAt(b, t + 8), 0.5f);
  // The default width calibration, 3 channels at channel 100 and 5 at channel 4000, is stored as
  // intercept 3 − 100·2/3900 and slope 2/3900.
  EXPECT_EQ(floatAt(b, t + 16), static_cast<float>(3.0 - 100.0 * 2.0 / 3900.0));
  EXPECT_EQ(floatAt(b, t + 20), static_cast<float>(2.0 / 3900.0));
  // The comment is stored as a length byte at trailer offset 320 followed by its text.
  EXPECT_EQ(textAt(b, t + 321, b[t + 320]), "two lines");
  // Counts sit where the peaks are: 400 keV is channel 799.8.
  const auto counts = chnCounts(b);
  EXPECT_GT(counts[300], 1000);
  EXPECT_GT(counts[800], 500);
  EXPECT_LT(counts[950], 10);                                                    // above both peaks and their steps
  EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"a.chn", "two.peaks"}));  // no temporary file left
}

TEST_F(SpecsimCommand, NoNoiseCountsAddUpToTheAreas) {
  writeText(folder / "plain.peaks", "ch 300.25 20000 3.5 tail 2.5\nkeV 400.0 8000 auto\n");
  // The --peak lines follow the file's peaks in the truth rows. With --no-noise, the expected
  // counts are written rounded instead of drawn.
  const CommandRun r =
      run({at("plain.peaks"), "--channels", "1024", "--no-noise", "--out", at("e.chn"), "--truth", at("e.csv"),
           "--peak", "ch 150 5000 2.2", "--peak", "ch 40 9000 3 step 0.005", "--ecal", "0.1,0.5,0"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto counts = chnCounts(readBytes(folder / "e.chn"));
  // Sums channels from and to, both inclusive.
  const auto sum = [&](int from, int to) {
    return static_cast<double>(std::accumulate(counts.begin() + from, counts.begin() + to + 1, 0LL));
  };
  // No continuum, and the only step lies below channel 40: each window holds one peak, to within half a count per
  // channel that carries counts.
  EXPECT_NEAR(sum(80, 220), 5000.0, 10.0);
  EXPECT_NEAR(sum(221, 500), 20000.0, 15.0);
  EXPECT_NEAR(sum(501, 1023), 8000.0, 10.0);
  // The step: 0.005 of the 9000-count peak's height in every channel far below it.
  const double height = 9000.0 / std::sqrt(std::numbers::pi / (2.773 / 9.0));
  EXPECT_EQ(counts[5], std::lround(0.005 * height));
  // Truth rows end in CR LF and follow the peak order. The automatic width at channel 799.8 is 3 +
  // 699.8·2/3900 = 3.3589, and the step column prints 0 or the value as given.
  EXPECT_EQ(readText(folder / "e.csv"),
            "index,channel,energy_keV,area,fwhm_ch,tail_ch,step\r\n"
            "1,300.2500,150.2250,20000.000,3.5000,2.5000,0\r\n"
            "2,799.8000,400.0000,8000.000,3.3589,0.0000,0\r\n"
            "3,150.0000,75.1000,5000.000,2.2000,0.0000,0\r\n"
            "4,40.0000,20.1000,9000.000,3.0000,0.0000,0.005\r\n");
}

TEST_F(SpecsimCommand, SameSeedSameFileOtherSeedOtherFile) {
  // Exponential, constant and Compton background are added, so the compared counts hold continuum
  // as well as peaks.
  const std::vector<std::string> common = {peaks.string(), "--channels", "2048",      "--bkg-exp", "200,300",
                                           "--bkg-const",  "3",          "--compton", "1.5"};
  auto with = [&](const std::string& seed, const std::string& name) {
    auto args = common;
    args.insert(args.end(), {"--seed", seed, "--out", at(name)});
    return run(args);
  };
  ASSERT_EQ(with("77", "a.chn").status, 0);
  ASSERT_EQ(with("77", "b.chn").status, 0);
  ASSERT_EQ(with("78", "c.chn").status, 0);
  const Bytes a = readBytes(folder / "a.chn");
  const Bytes b = readBytes(folder / "b.chn");
  const Bytes c = readBytes(folder / "c.chn");
  EXPECT_EQ(a, b);
  EXPECT_NE(chnCounts(a), chnCounts(c));
  // Only the counts and the default comment (which names the seed) differ.
  EXPECT_EQ(std::vector<unsigned char>(a.begin(), a.begin() + 32),
            std::vector<unsigned char>(c.begin(), c.begin() + 32));
  // For 2048 channels, the comment's length byte sits at 32 + 4·2048 + 320.
  EXPECT_EQ(textAt(c, 32 + 4 * 2048 + 321, c[32 + 4 * 2048 + 320]), "specsim seed 78");
}

TEST_F(SpecsimCommand, BatchUsesConsecutiveSeeds) {
  // The three files from seed 100 are numbered from 0001. The second must match a single run with
  // seed 101 byte for byte, default comment included, which shows the seed counts up by one per
  // file.
  const CommandRun r = run({peaks.string(), "--channels", "1024", "--seed", "100", "--count", "3", "--out-dir",
                            at("batch"), "--prefix", "run"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(filesIn(folder / "batch"), (std::vector<std::string>{"run0001.chn", "run0002.chn", "run0003.chn"}));
  ASSERT_EQ(run({peaks.string(), "--channels", "1024", "--seed", "101", "--out", at("single.chn")}).status, 0);
  EXPECT_EQ(readBytes(folder / "batch" / "run0002.chn"), readBytes(folder / "single.chn"));
  EXPECT_NE(chnCounts(readBytes(folder / "batch" / "run0001.chn")),
            chnCounts(readBytes(folder / "batch" / "run0003.chn")));
}

TEST_F(SpecsimCommand, BadPeakLineNamesFileAndLineAndWritesNothing) {
  // The third line misspells 'tail'. The run stops with status 1, and neither requested output
  // file exists afterwards.
  writeText(folder / "bad.peaks", "ch 100 1000 3\n# fine so far\nch 200 1000 3 tial 2\n");
  const CommandRun r = run({at("bad.peaks"), "--out", at("x.chn"), "--truth", at("x.csv")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "specsim: " + at("bad.peaks") + ", line 3: unknown word 'tial' (expected 'tail T' or 'step S')\n");
  EXPECT_FALSE(fs::exists(folder / "x.chn"));
  EXPECT_FALSE(fs::exists(folder / "x.csv"));
}

TEST_F(SpecsimCommand, InputProblemsAreReported) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const std::string out = at("o.chn");
  // Status 1 covers a file that cannot be read and peaks or a model that cannot be used; status 2
  // covers option errors. Peaks given with --peak are named '--peak N' in messages. Unlike a
  // comment line in a file, a --peak holding only a comment is an error. Dates are checked against
  // the calendar, and a comment may hold at most 63 characters.
  const Case cases[] = {
      {{at("missing.peaks"), "--out", out}, 1, "cannot read"},
      {{folder.string(), "--out", out}, 1, "is a folder"},
      {{"--peak", "ch 100 100", "--out", out}, 1, "--peak 1: the FWHM"},
      {{"--peak", "ch 100 100 3", "--peak", "# nothing", "--out", out}, 1, "--peak 2: no peak given"},
      {{"--peak", "keV 3000 100 auto", "--ecal", "0,0.25,0", "--out", out}, 1, "outside channels 0 to 8191"},
      {{"--peak", "ch 100 100 3", "--compton", "1", "--ecal", "0,0,0", "--out", out}, 1, "Compton"},
      {{"--peak", "ch 100 100 3"}, 2, "give --out FILE or --out-dir DIR"},
      {{"--peak", "ch 100 100 3", "--out", out, "--out-dir", folder.string()}, 2, "not both"},
      {{"--peak", "ch 100 100 3", "--out", out, "--count", "2"}, 2, "--count needs --out-dir"},
      {{"--out", out, "--count", "0"}, 2, "--count: expected a whole number from 1 to 9999"},
      {{"--out", out, "--channels", "16385"}, 2, "from 8 to 16384"},
      {{"--out", out, "--channels", "4k"}, 2, "got '4k'"},
      {{"--out", out, "--live", "0"}, 2, "--live: must be greater than 0"},
      {{"--out", out, "--live", "100", "--real", "99"}, 2, "shorter than the live time"},
      {{"--out", out, "--ecal", "0,0.5"}, 2, "expected E0,E1,E2"},
      {{"--out", out, "--ecal", "0,x,0"}, 2, "'x' is not a number"},
      {{"--out", out, "--fwhm-cal", "100,3,100,5"}, 2, "the two channels must differ"},
      {{"--out", out, "--date", "31APR26"}, 2, "--date: date '31APR26' has no such day"},
      {{"--out", out, "--time", "1230"}, 2, "HHMMSS"},
      {{"--out", out, "--comment", std::string(64, 'c')}, 2, "at most 63"},
      {{"--out", out, "--bkg-exp", "100,0"}, 2, "decay length"},
      {{"--out", out, "--bkg-const", "-1"}, 2, "must not be negative"},
      {{"--out", out, "--seed", "-4"}, 2, "--seed: expected a whole number"},
      {{"--out", out, "--prefix", "a.b"}, 2, "must not contain"},
      {{"--out", out, "--colour", "red"}, 2, "unknown option '--colour'"},
      {{"--out", out, "--live"}, 2, "--live needs a value"},
      {{"a.peaks", "b.peaks", "--out", out}, 2, "one peak list file only"},
  };
  for (const auto& c : cases) {
    const CommandRun r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.message << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.message << " -> " << r.err;
  }
  // Every case used the same output path, so this checks that no failing run created it.
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(SpecsimCommand, OptionsAcceptEqualsForm) {
  // Each option here takes its value after '=' in the same argument.
  const CommandRun r = run({"--peak=ch 500 1000 3", "--channels=1024", "--seed=9", "--out=" + at("eq.chn")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(int16At(readBytes(folder / "eq.chn"), 30), 1024);
}

// The engine finds "run.2.chn" under the name "run.2": nothing to warn about.
TEST_F(SpecsimCommand, NameWithPointsIsWrittenWithoutANote) {
  const CommandRun r = run({"--peak", "ch 50 100 3", "--channels", "64", "--out", at("run.2.chn")});
  EXPECT_EQ(r.status, 0) << r.err;
  // A file name with extra points produces no message on standard error at all.
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::exists(folder / "run.2.chn"));
}

TEST_F(SpecsimCommand, ContinuumOnlySpectrumNeedsNoPeaks) {
  // With no peaks and no noise, a constant continuum of 40 gives exactly 40 in each of the 512
  // channels.
  const CommandRun r = run({"--channels", "512", "--bkg-const", "40", "--no-noise", "--out", at("flat.chn")});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto counts = chnCounts(readBytes(folder / "flat.chn"));
  EXPECT_EQ(counts, std::vector<std::int32_t>(512, 40));
}

TEST_F(SpecsimCommand, HelpAndEmptyCommandLine) {
  // --help prints the usage to standard output with status 0; an empty command line prints it to
  // standard error with status 2.
  const CommandRun help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: specsim"), std::string::npos);
  const CommandRun none = run({});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("usage: specsim"), std::string::npos);
}

TEST_F(SpecsimCommand, OverwritesAnOldFileWhole) {
  // The 100000-byte file is replaced by the 800 bytes of a 64-channel spectrum (32 + 256 + 512),
  // so nothing of the old content remains past the new end.
  writeText(folder / "old.chn", std::string(100000, 'x'));
  ASSERT_EQ(run({"--peak", "ch 50 100 3", "--channels", "64", "--out", at("old.chn")}).status, 0);
  EXPECT_EQ(fs::file_size(folder / "old.chn"), 32u + 256u + 512u);
}

TEST(AtomicWrite, FailureLeavesNothingBehind) {
  const fs::path folder = freshFolder("AtomicWrite");
  // A missing parent folder makes the write fail with a message saying the file cannot be written.
  const Status missingFolder = writeFileAtomically((folder / "no" / "such.chn").string(), "abc");
  ASSERT_FALSE(missingFolder.ok());
  EXPECT_NE(missingFolder.error().find("cannot be written"), std::string::npos);
  fs::create_directories(folder / "taken.chn");  // a folder where the file should go
  // A folder in the target's place also fails, and afterwards the parent holds only that folder,
  // so no temporary file is left behind.
  const Status overFolder = writeFileAtomically((folder / "taken.chn").string(), "abc");
  ASSERT_FALSE(overFolder.ok());
  EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"taken.chn"}));
}

}  // namespace
}  // namespace orvane::specsim
