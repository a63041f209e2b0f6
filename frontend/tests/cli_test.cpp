// The `orvane convert` and `orvane analyse` sub-commands, run in-process; analyse starts the stand-in engine.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>

#include "frontend/tests/test_support.h"
#include "tools/orvane/commands.h"

namespace orvane::tools {
namespace {

namespace fs = std::filesystem;
using frontend::testing::readFile;
using frontend::testing::writeFile;

// Exit status of one command and everything it wrote to its output and error streams.
struct CommandRun {
  int status = 0;
  std::string out, err;
};

// Runs the convert command in-process and captures both streams as strings.
CommandRun convert(const CommandArgs& args) {
  std::ostringstream out, err;
  const int status = convertCommand(args, out, err);
  return {status, out.str(), err.str()};
}

CommandRun analyse(const CommandArgs& args) {
  std::ostringstream out, err;
  const int status = analyseCommand(args, out, err);
  return {status, out.str(), err.str()};
}

// A minimal CRLF SPE text: channels 0 to 3 with counts 10, 20, 30 and 40, live time `live`, real
// time live + 2 and calibration 1.5 + 0.5 ch. For example, spe(100) writes "100 102", which
// convert prints as 100.00 s and 102.00 s.
std::string spe(int live, const std::string& date = "01/02/2003 04:05:06") {
  return "$SPEC_ID:\r\nCLI test\r\n$MEAS_TIM:\r\n" + std::to_string(live) + " " + std::to_string(live + 2) +
         "\r\n$DATE_MEA:\r\n" + date + "\r\n$DATA:\r\n0 3\r\n10\r\n20\r\n30\r\n40\r\n$MCA_CAL:\r\n3\r\n1.5 0.5 0\r\n";
}

// A lower-case and an upper-case .spe extension both convert. The date 01/02/2003 is expected back
// as 02 JAN 2003, so the SPE date is read month first.
TEST(OrvaneConvert, WritesChnFilesAndSaysWhatItRead) {
  const auto dir = frontend::testing::scratchFolder("cli-convert");
  writeFile(dir / "a.spe", spe(100));
  writeFile(dir / "b.SPE", spe(200));
  const CommandRun r = convert({(dir / "a.spe").string(), (dir / "b.SPE").string(), "--out", (dir / "out").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "out" / "a.chn"));
  EXPECT_TRUE(fs::exists(dir / "out" / "b.chn"));
  EXPECT_NE(r.out.find("  channels:    4\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  live time:   100.00 s\n  real time:   102.00 s\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  start:       02 JAN 2003 04:05:06\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  calibration: E = 1.5 + 0.5 ch + 0 ch^2 keV\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  comment:     CLI test\n"), std::string::npos) << r.out;
}

TEST(OrvaneConvert, NamesTheFileAndReasonOfEveryFailure) {
  const auto dir = frontend::testing::scratchFolder("cli-convert-fail");
  writeFile(dir / "good.spe", spe(1));
  // "0 9" announces ten channels, but only one count follows, which gives the "only 1 of 10
  // counts" reason.
  writeFile(dir / "bad.spe", "$DATA:\r\n0 9\r\n1\r\n");
  writeFile(dir / "x.asc", "anything");
  // The broken file comes first, so the test also shows that one failure does not stop later
  // files: good.chn is still written even though the status is 1.
  const CommandRun r = convert(
      {(dir / "bad.spe").string(), (dir / "good.spe").string(), (dir / "x.asc").string(), "--out", dir.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find((dir / "bad.spe").string() + ": only 1 of 10 counts"), std::string::npos) << r.err;
  // An .asc extension fits more than one type, so without --type the file is refused and the error
  // asks for a type.
  EXPECT_NE(r.err.find("x.asc: give --type N"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(dir / "good.chn"));

  // With type 2, the reader needs a "Conversion Gain:" line, and the text "anything" has none.
  const CommandRun typed = convert({"--type", "2", (dir / "x.asc").string(), "--out", dir.string()});
  EXPECT_EQ(typed.status, 1);
  EXPECT_NE(typed.err.find("x.asc: no line contains \"Conversion Gain:\""), std::string::npos) << typed.err;
}

// A CHN file as bytes: header, `n` counts of 1 and a flavour B trailer with the given calibration.
std::string rawChn(int n, double e0, double e1) {
  // 32 header bytes, four bytes for each channel, then a 512-byte trailer, all zero-filled at
  // first.
  std::string b(32 + 4 * static_cast<std::size_t>(n) + 512, '\0');
  // Writes v as two little-endian bytes; -1 gives two 0xff bytes.
  const auto put16 = [&](std::size_t at, int v) {
    b[at] = static_cast<char>(v & 0xff);
    b[at + 1] = static_cast<char>((v >> 8) & 0xff);
  };
  put16(0, -1);
  put16(6, 5);  // binary seconds: trailer flavour B
  put16(30, n);
  // Only the low bytes are set, to 100. At the 50 ticks a second the engine test divides by, 100
  // ticks is the 2 s in the comment.
  b[12] = 100;  // live time 2 s
  b[8] = 100;
  // Each channel holds a count of 1 in the low byte of its four-byte field.
  for (int k = 0; k < n; ++k) b[32 + 4 * static_cast<std::size_t>(k)] = 1;
  const std::size_t t = 32 + 4 * static_cast<std::size_t>(n);
  // E0 and E1 go at trailer offsets 96 and 104. E2 stays zero from the zero fill, which is the "E2
  // = 0" the NaN case expects.
  std::memcpy(&b[t + 96], &e0, 8);
  std::memcpy(&b[t + 104], &e1, 8);
  return b;
}

// What would lose the original, hang, or carry a number no report can show is refused with the file and the reason.
TEST(OrvaneConvert, RefusesWhatWouldLoseHangOrInventData) {
  const auto dir = frontend::testing::scratchFolder("cli-convert-refuse");
  const auto out = (dir / "out").string();
  struct Case {
    const char* name;
    // Creates the case's input just before that case runs, so each case sees only its own file.
    std::function<void()> make;
    std::string file;
    CommandArgs extra;  // --out and more
    std::string says;
  };
  const std::string own = (dir / "own.chn").string();
  const std::vector<Case> cases = {
      {"OwnFolder",
       [&] { writeFile(own, rawChn(8, 0, 0.5)); },
       own,
       {"--out", dir.string()},
       own + ": the CHN file would replace the spectrum itself; give another --out folder"},
      {"Fifo",
       [&] { ASSERT_EQ(::mkfifo((dir / "f.spe").c_str(), 0600), 0); },
       (dir / "f.spe").string(),
       {"--out", out},
       (dir / "f.spe").string() + ": is a FIFO (named pipe), not a file"},
      {"MoreChannelsThanTheEngineTakes",
       [&] { writeFile(dir / "wide.chn", rawChn(16385, 0, 0.5)); },
       (dir / "wide.chn").string(),
       {"--out", out},
       "16385 channels; a CHN file for the analysis holds 1 to 16384"},
      {"CalibrationNotANumber",
       [&] { writeFile(dir / "nan.chn", rawChn(8, 0, std::nan(""))); },
       (dir / "nan.chn").string(),
       {"--out", out},
       "the energy calibration in the trailer (E0 = 0, E1 = nan, E2 = 0) holds a value that is not a number"},
      {"SpeCalibrationHuge",
       [&] {
         std::string text = spe(5);
         // The 9 characters replaced are "1.5 0.5 0". -1e300 fits in a double but lies far outside
         // the float range.
         text.replace(text.find("1.5 0.5 0"), 9, "-1e300 0.5 0");
         writeFile(dir / "huge.spe", text);
       },
       (dir / "huge.spe").string(),
       {"--out", out},
       "beyond the float range of a CHN file"},
  };
  for (const Case& c : cases) {
    c.make();
    // The FIFO is never read: opening a FIFO for reading blocks until a writer opens it.
    const bool fifo = std::string(c.name) == "Fifo";
    const std::string before = fifo ? std::string() : readFile(c.file);
    CommandArgs args = {c.file};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const CommandRun r = convert(args);
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
    // Standard output must not show "nan" for any case, including the NaN calibration.
    EXPECT_EQ(r.out.find("nan"), std::string::npos) << c.name << ": " << r.out;
    if (!fifo) {
      // A refused input stays byte for byte as it was. This matters most in OwnFolder, where the
      // output would have replaced the input.
      EXPECT_EQ(readFile(c.file), before) << c.name;
    }
  }
  // A refused spectrum leaves no partial CHN file behind.
  EXPECT_FALSE(fs::exists(dir / "out" / "wide.chn"));
}

TEST(OrvaneConvert, UsageErrors) {
  // --help exits with 0. Usage errors exit with 2: no --out, no input file, type 12, or an unknown
  // option.
  EXPECT_EQ(convert({"--help"}).status, 0);
  EXPECT_NE(convert({"--help"}).out.find("usage: orvane convert"), std::string::npos);
  EXPECT_EQ(convert({"a.spe"}).status, 2);
  EXPECT_EQ(convert({"--out", "/tmp"}).status, 2);
  EXPECT_EQ(convert({"--type", "12", "a.spe", "--out", "/tmp"}).status, 2);
  EXPECT_EQ(convert({"--bogus", "a.spe", "--out", "/tmp"}).status, 2);
}

// Spectra, result and settings folders for one analyse run with the stand-in engine.
struct AnalyseFixture {
  // Only the spectra folder is made here. Results and settings are left for the command to create,
  // unless a test makes them first.
  explicit AnalyseFixture(const std::string& name) {
    root = frontend::testing::scratchFolder(name);
    spectra = root / "spectra";
    results = root / "results";
    settings = root / "settings";
    fs::create_directories(spectra);
  }
  CommandArgs args(std::vector<std::string> files, std::vector<std::string> extra = {}) const {
    CommandArgs a = {"--engine", FAKE_ENGINE_PATH, "--settings-dir", settings.string(), "--out", results.string()};
    a.insert(a.end(), extra.begin(), extra.end());
    for (const auto& f : files) a.push_back((spectra / f).string());
    return a;
  }
  fs::path root, spectra, results, settings;
};

TEST(OrvaneAnalyse, ConvertsRunsTheEngineAndPrintsTheReports) {
  AnalyseFixture f("cli-analyse");
  writeFile(f.spectra / "s1.spe", spe(10));
  writeFile(f.spectra / "s2.spe", spe(20));
  const CommandRun r = analyse(f.args({"s1.spe", "s2.spe"}));
  EXPECT_EQ(r.status, 0) << r.err;
  // One report path per line, in the order the spectra were given.
  EXPECT_EQ(r.out, (f.results / "s1.res").string() + "\n" + (f.results / "s2.res").string() + "\n");
  EXPECT_TRUE(fs::exists(f.results / "s1.chn")) << "the default conversion keeps the CHN files";
  const std::string inf = readFile(f.settings / "taddix.inf");
  // taddix.inf has CRLF lines, and the CHN folder is written with a trailing slash.
  EXPECT_NE(inf.find("[chn dir]\r\n" + f.results.string() + "/\r\n"), std::string::npos) << inf;
  EXPECT_NE(inf.find("[file name]\r\ns1\r\ns2\r\n"), std::string::npos) << inf;
  EXPECT_EQ(readFile(f.settings / "fake_engine_argument.txt"), "2\n" + f.settings.string() + "\n");
}

TEST(OrvaneAnalyse, DeleteChoiceRemovesTheConvertedFiles) {
  AnalyseFixture f("cli-analyse-delete");
  writeFile(f.spectra / "s1.spe", spe(10));
  const CommandRun r = analyse(f.args({"s1.spe"}, {"--conversion", "delete"}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(f.results / "s1.chn"));
  EXPECT_TRUE(fs::exists(f.results / "s1.res"));
}

TEST(OrvaneAnalyse, OnlyConversionPrintsTheChnFilesAndStartsNothing) {
  AnalyseFixture f("cli-analyse-only");
  writeFile(f.spectra / "s1.spe", spe(10));
  // "only" converts and writes taddix.inf, but no engine is started, so no argument file appears
  // and the CHN path is printed instead of a report.
  const CommandRun r = analyse(f.args({"s1.spe"}, {"--conversion", "only"}));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, (f.results / "s1.chn").string() + "\n");
  EXPECT_FALSE(fs::exists(f.settings / "fake_engine_argument.txt"));
  EXPECT_TRUE(fs::exists(f.settings / "taddix.inf"));
}

TEST(OrvaneAnalyse, MissingReportsAndUnreadableSpectraFail) {
  AnalyseFixture f("cli-analyse-missing");
  writeFile(f.spectra / "s1.spe", spe(10));
  writeFile(f.spectra / "s2.spe", spe(10));
  writeFile(f.spectra / "broken.spe", "no spectrum");
  fs::create_directories(f.settings);
  writeFile(f.settings / "fake_engine_skip.txt", "s2\n");
  const CommandRun r = analyse(f.args({"s1.spe", "s2.spe", "broken.spe"}));
  // s1 still succeeds and is printed, while the status is 1 because of s2 and the broken file.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, (f.results / "s1.res").string() + "\n");
  EXPECT_NE(r.err.find("s2.spe: no report " + (f.results / "s2.res").string()), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("broken.spe: no \"$DATA:\" line"), std::string::npos) << r.err;
  // Besides the reader's own reason, the error stream carries this fixed message for the
  // unreadable spectrum.
  EXPECT_NE(r.err.find("File does not read. Different format ?!   Check file type !!"), std::string::npos) << r.err;
}

TEST(OrvaneAnalyse, AnOlderReportDoesNotCountForAChnSpectrum) {
  AnalyseFixture f("cli-analyse-stale");
  fs::create_directories(f.results);
  writeFile(f.spectra / "old.chn", "not really a CHN file, but the stand-in engine does not care");
  writeFile(f.results / "gone.res", "stale");
  fs::last_write_time(f.results / "gone.res", fs::file_time_type::clock::now() - std::chrono::hours(1));
  writeFile(f.spectra / "gone.chn", "x");
  fs::create_directories(f.settings);
  writeFile(f.settings / "fake_engine_skip.txt", "gone\n");
  const CommandRun r = analyse(f.args({"old.chn", "gone.chn"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, (f.results / "old.res").string() + "\n");
  EXPECT_NE(r.err.find("gone.chn: no report"), std::string::npos) << r.err;
}

TEST(OrvaneAnalyse, OptionFileAndItsChecks) {
  AnalyseFixture f("cli-analyse-options");
  writeFile(f.spectra / "s1.spe", spe(10));
  // Manual peak search without channels: the run command refuses.
  writeFile(f.root / "manual.opa", "[CNTL option]\r\n01 00 00 00 01 01 01 01 08 00 \r\n");
  const CommandRun r = analyse(f.args({"s1.spe"}, {"--options", (f.root / "manual.opa").string()}));
  // A refused option file is a usage error, status 2, and the engine's own OPTION message is
  // passed on.
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("OPTION error: Manual PK ch is not set."), std::string::npos) << r.err;

  // An option file that does not exist is also a status-2 error that names the file.
  const CommandRun missing = analyse(f.args({"s1.spe"}, {"--options", (f.root / "none.opa").string()}));
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("none.opa: no such file"), std::string::npos) << missing.err;
}

TEST(OrvaneAnalyse, UsageErrors) {
  AnalyseFixture f("cli-analyse-usage");
  writeFile(f.spectra / "a.asc", "x");
  fs::create_directories(f.root / "other");
  writeFile(f.root / "other" / "b.spe", spe(1));
  writeFile(f.spectra / "c.spe", spe(1));
  EXPECT_EQ(analyse({"--help"}).status, 0);
  EXPECT_NE(analyse({"--help"}).out.find("usage: orvane analyse"), std::string::npos);
  EXPECT_EQ(analyse({}).status, 2);
  // An .asc spectrum needs --type here too.
  const CommandRun ambiguous = analyse(f.args({"a.asc"}));
  EXPECT_EQ(ambiguous.status, 2);
  EXPECT_NE(ambiguous.err.find("give --type N"), std::string::npos);
  // Spectra from two different folders are refused with status 2.
  CommandArgs twoFolders = f.args({"c.spe"});
  twoFolders.push_back((f.root / "other" / "b.spe").string());
  const CommandRun folders = analyse(twoFolders);
  EXPECT_EQ(folders.status, 2);
  EXPECT_NE(folders.err.find("one folder"), std::string::npos) << folders.err;
  // An unknown --conversion choice and a spectrum that does not exist are both usage errors.
  EXPECT_EQ(analyse(f.args({"c.spe"}, {"--conversion", "maybe"})).status, 2);
  EXPECT_EQ(analyse(f.args({"nothere.spe"})).status, 2);
}

}  // namespace
}  // namespace orvane::tools
