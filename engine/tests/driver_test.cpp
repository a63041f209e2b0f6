/*
 * Tests the engine end to end. Each EngineRun test builds a throwaway folder holding a settings
 * file, spectra written by ChnBuilder and a result folder. It scripts the clock, calendar and
 * printer through EngineServices, calls runEngine with the settings folder as the only argument,
 * and checks the exit code, the console text and the files left behind. The EngineProgram tests
 * start the built binary instead, through system or fork and exec, to check real exit statuses and
 * two concurrent runs. Tests with several cases reuse one root, so each case clears or restores
 * what the previous case changed.
 */
#include "engine/driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/tests/chn_builder.h"

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;
using testing::ChnBuilder;

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string, because
// the failed stream gives an empty iterator range.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts overlapping matches too, because each search resumes one byte past the previous hit:
// "aaa" holds "aa" twice.
size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A run folder: system dir with taddix.inf, chn/, res/ and a working dir; the engine's clock and printer
// are scripted.
class EngineRun : public ::testing::Test {
 protected:
  // The root name joins the process id and the test name, so parallel test processes and different
  // tests never share a folder. remove_all clears what an earlier killed run left.
  void SetUp() override {
    root = fs::temp_directory_path() / ("quenbor-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    for (const char* d : {"sys", "chn", "res", "work"}) fs::create_directories(root / d);
    // Each clock reading advances by 7 ms, so the first reading is 1007. The CPU-time check in
    // OutputModes relies on this step size.
    services.milliseconds = [this] { return clock += 7; };
    services.calendar = [] { return std::string("Sat Dec 12 13:43:06 2026\n"); };
    // Records which report would be printed and reports success without printing anything.
    services.print = [this](const std::string& path, TextOut&) {
      printed.push_back(path);
      return true;
    };
  }
  void TearDown() override { fs::remove_all(root); }

  // Writes taddix.inf with CR LF line ends. `names` must carry its own CR LF endings, and both
  // folders get a trailing "/". Text appended to `options` lands before the final "[Cal area] 0
  // 0". Only a first occurrence of a section counts, so a [Cal area] passed that way wins.
  void settings(const std::string& names, const std::string& options) {
    std::ofstream(root / "sys" / "taddix.inf", std::ios::binary) << "[file name]\r\n"
                                                                 << names << "[chn dir]\r\n"
                                                                 << (root / "chn").string() << "/\r\n"
                                                                 << "[res dir]\r\n"
                                                                 << (root / "res").string() << "/\r\n"
                                                                 << "[CNTL option]\r\n"
                                                                 << options << "\r\n[Cal area]\r\n0 0\r\n";
  }
  // A 1024-channel spectrum with 40 counts in every channel and `comment` in its trailer, so
  // report text can show which file was read.
  void spectrum(const std::string& name, const std::string& comment = "flat") {
    ChnBuilder(std::vector<int32_t>(1024, 40)).trailerA(0, 0.5f, 0, comment).write((root / "chn" / name).string());
  }
  std::string chnDir() const { return (root / "chn").string() + "/"; }
  std::string resDir() const { return (root / "res").string() + "/"; }
  std::string settingsFile() const { return (root / "sys" / "taddix.inf").string(); }
  // Searches the console output of the latest run only.
  bool says(const std::string& text) const { return console.text().find(text) != std::string::npos; }
  // Clears the console first, so every check sees just this run's lines.
  int run() {
    console.clear();
    return runEngine({"quenbor", (root / "sys").string()}, console, services);
  }

  fs::path root;
  EngineServices services;
  StringOut console;
  long clock = 1000;
  // Grows across runs and is never cleared by run().
  std::vector<std::string> printed;
};

// One argument or three are both refused with status 1. The message echoes the argument count and
// then each argument indented by three spaces.
TEST_F(EngineRun, WrongArgumentCountPrintsTheArgumentsAndFails) {
  StringOut out;
  EXPECT_EQ(runEngine({"quenbor"}, out, services), 1);
  EXPECT_EQ(out.text(), "Parameter error!! 1\n   quenbor\n");
  out.clear();
  EXPECT_EQ(runEngine({"quenbor", "a", "b"}, out, services), 1);
  EXPECT_EQ(out.text(), "Parameter error!! 3\n   quenbor\n   a\n   b\n");
}

// One readable spectrum and one missing one. The run counts both names, writes a report only for
// s1, and ends with kExitSomeSpectraFailed. The timestamp after the s1 path is not the scripted
// calendar string, and the missing spectrum gets no timestamp.
TEST_F(EngineRun, ConsoleLinesOfANormalRun) {
  settings("s1\r\nmissing\r\n", "00 00 00 00 01 00");
  spectrum("s1.chn");
  EXPECT_EQ(run(), kExitSomeSpectraFailed);
  const std::string chn = (root / "chn").string() + "/";
  EXPECT_EQ(console.text(),
            "Taddix runtime started.\nRead file(s) = #2 in this run.  \r\n\r\nTaddix runtime parm read end.\n"
            "No.1/2\t" +
                chn +
                "s1.chn\t03JAN01 12:34:05\n"
                "No.2/2\t" +
                chn +
                "missing.chn\n"
                "error : " +
                chn +
                "missing.chn(data) cannot be read: no such file.\r\n"
                "error : 1 of 2 spectra have no report; the reasons are above.\r\n");
  EXPECT_TRUE(fs::exists(root / "res" / "s1.res"));
  EXPECT_FALSE(fs::exists(root / "res" / "missing.res"));
}

// SetUp writes no taddix.inf, so the engine finds no settings and analyses nothing.
TEST_F(EngineRun, MissingSettingsFileRunsNothingAndSaysSo) {
  EXPECT_EQ(run(), kExitNotStarted);
  EXPECT_NE(console.text().find("taddix.inf can not open.  Default parm set.\n"), std::string::npos);
  EXPECT_NE(console.text().find("error : no settings: no spectrum is analysed.\r\n"), std::string::npos);
}

// Per output mode, the expected number of "FILE NAME" headers and whether the channel listing, the
// CPU-time footer and the NET AREA table appear. Mode 0 has two headers, listing and footer. Mode
// 1 has one header and no listing. Mode 2 has a listing but neither footer nor NET AREA.
TEST_F(EngineRun, OutputModes) {
  spectrum("s1.chn");
  struct Mode {
    int mode;
    size_t headers;
    bool listing;
    bool footer;
  };
  for (const Mode m : {Mode{0, 2, true, true}, Mode{1, 1, false, true}, Mode{2, 1, true, false}}) {
    settings("s1\r\n", "00 00 00 00 0" + std::to_string(m.mode) + " 00");
    ASSERT_EQ(run(), 0);
    const std::string report = slurp(root / "res" / "s1.res");
    EXPECT_EQ(countOf(report, "FILE NAME : "), m.headers) << m.mode;
    EXPECT_EQ(report.find("   0 ch") != std::string::npos, m.listing) << m.mode;
    EXPECT_EQ(report.find("CPU time") != std::string::npos, m.footer) << m.mode;
    EXPECT_EQ(report.find("NET AREA") != std::string::npos, m.mode < 2) << m.mode;
    // Equal counts of "\n" and "\r\n" mean that no line ends in a bare LF.
    EXPECT_EQ(countOf(report, "\n"), countOf(report, "\r\n")) << "every line ends with CR LF";
    // A finished save leaves no temporary ".part" file beside the report.
    EXPECT_FALSE(fs::exists(root / "res" / "s1.res.part"));
  }
  // Mode 0 restarts the clock at the second header: the footer shows only the analysis time.
  settings("s1\r\n", "00 00 00 00 00 00");
  // With the clock stepping 7 ms per reading, "7 msec" proves that exactly one reading lies
  // between the restart at the second header and the footer.
  run();
  EXPECT_NE(slurp(root / "res" / "s1.res").find(" CPU time  :    7 msec "), std::string::npos);
}

// Mode 4 writes s1.csv over an existing file. rfind with position 0 checks that the file starts
// with the header.
TEST_F(EngineRun, CsvModeReplacesTheOldFileAndLeavesNoTemporaryFile) {
  spectrum("s1.chn");
  std::ofstream(root / "res" / "s1.csv") << "old";
  settings("s1\r\n", "00 00 00 00 04 00");
  ASSERT_EQ(run(), kExitDone);
  const std::string csv = slurp(root / "res" / "s1.csv");
  EXPECT_EQ(csv.rfind("FILE NAME : ", 0), 0u);
  EXPECT_NE(csv.find("  1023,      0\r\n\r\n\f"), std::string::npos);
  EXPECT_FALSE(fs::exists(root / "res" / "s1.res"));
  // A single directory entry means no .res report and no temporary file were left.
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "res"), fs::directory_iterator()), 1) << "only s1.csv";
}

// Mode 3 only prints reports already in the result folder. No spectrum files exist and no "No.1/2"
// line appears, which shows that no spectrum is read. Paths are printed in the order the settings
// list them.
TEST_F(EngineRun, PrintModeSendsTheStoredReportOfTheResultFolderAndReadsNothing) {
  settings("s1\r\ns2\r\n", "00 00 00 00 03 00");
  ASSERT_EQ(run(), kExitDone);
  const std::string res = (root / "res").string() + "/";
  EXPECT_EQ(printed, (std::vector<std::string>{res + "s1.res", res + "s2.res"}));
  EXPECT_EQ(console.text().find("No.1/2"), std::string::npos);

  // A report that could not be printed counts as a failure of the run.
  services.print = [](const std::string&, TextOut&) { return false; };
  EXPECT_EQ(run(), kExitSomeSpectraFailed);
  EXPECT_NE(console.text().find("2 of 2 spectra have no printout"), std::string::npos) << console.text();
}

// A name that already ends in .chn is opened as written. The report name appends .res to the full
// name, giving abc.chn.res.
TEST_F(EngineRun, NameWithExtensionLoadsThatFileAndKeepsTheNameForTheReport) {
  spectrum("abc.chn");
  settings("abc.chn\r\n", "00 00 00 00 01 00");
  ASSERT_EQ(run(), kExitDone);
  const std::string report = slurp(root / "res" / "abc.chn.res");
  EXPECT_NE(report.find("FILE NAME : " + (root / "chn").string() + "/abc.chn\r\n"), std::string::npos);
}

// A name without an extension must also find a file whose extension is upper case.
TEST_F(EngineRun, UpperCaseExtensionIsFound) {
  spectrum("up.CHN");
  settings("up\r\n", "00 00 00 00 01 00");
  ASSERT_EQ(run(), 0);
  EXPECT_TRUE(fs::exists(root / "res" / "up.res")) << console.text();
}

// A folder where s1.res belongs makes the temporary file fail to open, and the system's reason is
// quoted. s2 is still written, and no temporary file named with this process id is left.
TEST_F(EngineRun, ReportThatCannotBeSavedIsNamedWithItsReasonAndTheRunGoesOn) {
  spectrum("s1.chn");
  spectrum("s2.chn");
  fs::create_directories(root / "res" / "s1.res");  // a folder where the report should go
  settings("s1\r\ns2\r\n", "00 00 00 00 01 00");
  ASSERT_EQ(run(), kExitSomeSpectraFailed);
  const std::string report = (root / "res").string() + "/s1.res";
  EXPECT_NE(console.text().find("error : output temp file cannot open: " + report + ": Is a directory.\r\n"),
            std::string::npos)
      << console.text();
  EXPECT_TRUE(fs::exists(root / "res" / "s2.res"));
  EXPECT_FALSE(fs::exists(root / "res" / ("s1.res." + std::to_string(::getpid()) + ".part")));
}

// A 4-byte file is refused with its size in the message, and the next spectrum is still analysed.
TEST_F(EngineRun, RefusedSpectrumDoesNotStopTheRun) {
  std::ofstream(root / "chn" / "bad.chn", std::ios::binary) << "tiny";
  spectrum("good.chn");
  settings("bad\r\ngood\r\n", "00 00 00 00 01 00");
  ASSERT_EQ(run(), kExitSomeSpectraFailed);
  EXPECT_NE(
      console.text().find("bad.chn\nerror : " + (root / "chn").string() + "/bad.chn(data) cannot be read: 4 bytes"),
      std::string::npos)
      << console.text();
  EXPECT_FALSE(fs::exists(root / "res" / "bad.res"));
  EXPECT_TRUE(fs::exists(root / "res" / "good.res"));
}

// Option #1 set to 12. The report keeps NET AREA, states that no peak search was done, and the
// console carries a warning that names the settings file.
TEST_F(EngineRun, RemainderTwoWritesNoPeaksAndNoFinalFormFeedAndSaysWhy) {
  spectrum("s1.chn");
  settings("s1\r\n", "12 00 00 00 01 00");
  ASSERT_EQ(run(), kExitDone);
  const std::string report = slurp(root / "res" / "s1.res");
  EXPECT_NE(report.find("NET AREA"), std::string::npos);
  EXPECT_NE(report.find("    no peak search: control option #1 = 12 selects neither"), std::string::npos);
  // The report's last two bytes are CR LF, so it ends without a form feed.
  EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
  EXPECT_NE(console.text().find("warning : " + (root / "sys").string() + "/taddix.inf: [CNTL option]: option #1 is 12"),
            std::string::npos)
      << console.text();
}

// The real binary exits with kExitUsage when given no argument and with kExitNotStarted when given
// a folder that does not exist. WEXITSTATUS extracts the status that system returns.
TEST(EngineProgram, ExitStatusOfTheRealBinary) {
  const std::string cmd = std::string(QUENBOR_PATH) + " >/dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), kExitUsage);
  const std::string missing = std::string(QUENBOR_PATH) + " /nonexistent-dir >/dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(missing.c_str())), kExitNotStarted);
}

// The settings decide nothing before they are known to be usable: each of these stops the run before any spectrum
// is touched, with a line naming the settings file and the value.
TEST_F(EngineRun, SettingsThatCannotServeStopTheRunWithTheReason) {
  // Each case puts one bad section in front of `rest`. `rest` holds valid sections, so only the
  // prepended first occurrence can cause the refusal.
  spectrum("s1.chn");
  const std::string names = "[file name]\r\ns1\r\n";
  const std::string chn = "[chn dir]\r\n" + chnDir() + "\r\n";
  const std::string res = "[res dir]\r\n" + resDir() + "\r\n";
  const std::string rest = names + chn + res + "[CNTL option]\r\n00 00 00 00 01 00\r\n";
  struct Case {
    const char* name;
    std::string text;  // sections before the usual ones take precedence: only a first occurrence counts
    const char* says;
  };
  // The expected texts echo values as the engine holds them. 1e99 and 1e300 come back as "inf",
  // while 1e30 comes back as "1e+30". The overflowing case uses the largest int for both channels,
  // which are equal, so the first is not below the last. 2147483648 is one past that largest int.
  const std::vector<Case> cases = {
      {"OutputOptionFive", "[CNTL option]\r\n00 00 00 00 05 00\r\n" + rest,
       "[CNTL option]: output option #5 is 5; 0 to 4"},
      {"HugeOutputOption", "[CNTL option]\r\n0 0 0 0 99999999 0\r\n" + rest,
       "[CNTL option]: output option #5 is 99999999"},
      {"OptionBeyondAnInt", "[CNTL option]\r\n0 0 0 0 99999999999 0\r\n" + rest,
       "[CNTL option]: 99999999999 is beyond the range of an option"},
      {"ReversedCalArea", "[Cal area]\r\n500 100\r\n" + rest, "[Cal area] 500 100: the first channel must lie below"},
      {"OverflowingCalArea", "[Cal area]\r\n2147483647 2147483647\r\n" + rest,
       "[Cal area] 2147483647 2147483647: the first channel must lie below the last"},
      {"CalAreaBeyondAnInt", "[Cal area]\r\n100 2147483648\r\n" + rest, "[Cal area]: 2147483648 is no channel"},
      {"NegativeCalArea", "[Cal area]\r\n-5 100\r\n" + rest, "[Cal area] -5 100: channel numbers cannot be negative"},
      {"NanCalibrationChannel", "[Eng cal]\r\nnan 50 3\r\n" + rest, "[Eng cal] line 1: channel nan is no channel"},
      {"HugeCalibrationChannel", "[Eng cal]\r\n100 50 3\r\n1e30 2000 5\r\n" + rest,
       "[Eng cal] line 2: channel 1e+30 is no channel"},
      {"NegativeCalibrationChannel", "[Eng cal]\r\n-1 50 3\r\n" + rest, "[Eng cal] line 1: channel -1 is no"},
      {"NanEnergy", "[Eng cal]\r\n100 nan 3\r\n" + rest, "[Eng cal] line 1: energy nan keV is no energy"},
      {"HugeEnergy", "[Eng cal]\r\n100 1e300 3\r\n" + rest, "[Eng cal] line 1: energy inf keV"},
      {"ZeroFwhm", "[Eng cal]\r\n100 50 0\r\n" + rest, "[Eng cal] line 1: FWHM 0 is no peak width"},
      {"NanBkgShape", "[BKG shape]\r\nnan\r\n" + rest, "[BKG shape] nan is no background shape parameter"},
      {"InfiniteSensitivity", "[PKF sens]\r\n1e99\r\n" + rest, "[PKF sens] inf is no peak-find sensitivity"},
      {"ManualPeakNotANumber", "[CNTL option]\r\n01 00 00 00 01 00\r\n[Manual cal]\r\n1\r\n\r\nnan\r\n" + rest,
       "[Manual cal] peak 1: nan is no channel position"},
      {"ManualPeakHuge", "[CNTL option]\r\n01 00 00 00 01 00\r\n[Manual cal]\r\n2\r\n\r\n100\r\n1e30\r\n" + rest,
       "[Manual cal] peak 2: 1e+30 is no channel position"},
      {"NoResultFolder", names + chn, "there is no [res dir] section: no folder for the reports"},
      {"NoChnFolder", names + res, "there is no [chn dir] section"},
      {"NoNames", chn + res, "there is no [file name] section: no spectrum to analyse"},
  };
  // Each case rewrites the settings file and must stop before any spectrum: no "No.1/1" line and
  // an empty result folder.
  for (const Case& c : cases) {
    std::ofstream(settingsFile(), std::ios::binary) << c.text;
    EXPECT_EQ(run(), kExitNotStarted) << c.name;
    EXPECT_TRUE(says("error : " + settingsFile() + ": " + c.says)) << c.name << "\n" << console.text();
    EXPECT_TRUE(says("error : the settings cannot be used: no spectrum is analysed.\r\n")) << c.name;
    EXPECT_FALSE(says("No.1/1")) << c.name;
    EXPECT_TRUE(fs::is_empty(root / "res")) << c.name;
  }
}

// A folder, a FIFO and a file with binary content must each be refused at once. Opening a FIFO for
// reading would otherwise wait for a writer.
TEST_F(EngineRun, SettingsFileThatIsNoTextFileIsRefusedWithoutWaiting) {
  const std::string path = settingsFile();
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* says;
  };
  // The binary case passes an explicit length of 17, because a literal with an embedded NUL would
  // otherwise end at the NUL. "[file name]\r\n" is 13 bytes and "x" is at offset 13, so the NUL is
  // at offset 14.
  const std::vector<Case> cases = {
      {"Folder", [&] { fs::create_directories(path); }, "can not open: is a folder, not a file."},
      {"Fifo", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       "can not open: is a FIFO (named pipe), not a file."},
      {"Binary", [&] { std::ofstream(path, std::ios::binary) << std::string("[file name]\r\nx\0\x01\x02", 17); },
       "can not be used: it holds binary data (byte 0 at offset 14); it is no settings file."},
  };
  for (const Case& c : cases) {
    // Removes the previous case's folder, FIFO or file, so make() starts from nothing.
    fs::remove_all(path);
    c.make();
    EXPECT_EQ(run(), kExitNotStarted) << c.name;
    EXPECT_TRUE(says("error : " + path + " " + c.says)) << c.name << "\n" << console.text();
  }
}

// A file of the spectrum's name that is no spectrum is named with the reason, and the next spectrum is analysed.
TEST_F(EngineRun, SpectraThatCannotBeReadAreNamedWithTheReasonAndTheRunGoesOn) {
  // Every case replaces x.chn, which is listed before good.chn. The run must report x's reason,
  // skip it and still write good.res.
  const fs::path x = root / "chn" / "x.chn";
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* says;
  };
  // From the expected texts, the second ticks() argument is the live time and the first is the
  // real time, both counted in fiftieths of a second: -50 becomes -1.00 s and -100 becomes -2.00
  // s.
  const std::vector<Case> cases = {
      {"FolderNamedLikeASpectrum", [&] { fs::create_directories(x); },
       "(data) cannot be read: is a folder, not a file."},
      {"Fifo", [&] { ASSERT_EQ(::mkfifo(x.c_str(), 0600), 0); },
       "(data) cannot be read: is a FIFO (named pipe), not a file."},
      {"OneGibibyte",
       [&] {
         std::ofstream(x, std::ios::binary) << "x";
         // Resizing after writing one byte gives a 1 GiB file. The expected message gives 69664
         // bytes as the most such a file can have.
         fs::resize_file(x, 1ull << 30);  // sparse: takes no disk space
       },
       "(data) cannot be read: 1073741824 bytes, more than the 69664 such a file can have."},
      {"TextRenamed", [&] { std::ofstream(x, std::ios::binary) << "$SPEC_ID:\r\nnot a CHN file\r\n$DATA:\r\n0 3\r\n"; },
       "(data) cannot be read: file type 21284 at offset 0, not -1: no CHN spectrum."},
      {"NegativeLiveTime", [&] { ChnBuilder(std::vector<int32_t>(1024, 40)).ticks(5000, -50).write(x.string()); },
       "(data) cannot be used: the live time -1.00 s is negative."},
      {"NegativeRealTime", [&] { ChnBuilder(std::vector<int32_t>(1024, 40)).ticks(-100, 50).write(x.string()); },
       "(data) cannot be used: the real time -2.00 s is negative."},
  };
  spectrum("good.chn");
  settings("x\r\ngood\r\n", "00 00 00 00 01 00");
  for (const Case& c : cases) {
    // Clears x and recreates an empty result folder, so each case's report checks see only its own
    // run.
    fs::remove_all(x);
    fs::remove_all(root / "res");
    fs::create_directories(root / "res");
    c.make();
    EXPECT_EQ(run(), kExitSomeSpectraFailed) << c.name;
    // The error must follow directly on the "No.1/2" line of x, so the reason is tied to that
    // spectrum.
    EXPECT_TRUE(says("No.1/2\t" + x.string() + "\nerror : " + x.string() + c.says)) << c.name << "\n" << console.text();
    EXPECT_FALSE(fs::exists(root / "res" / "x.res")) << c.name;
    EXPECT_TRUE(fs::exists(root / "res" / "good.res")) << c.name;
  }
}

TEST_F(EngineRun, NamesOpenTheirOwnFileAndNeverLeaveTheFolders) {
  spectrum("sp.chn", "plain sp");
  spectrum("sp.v2.chn", "second version");
  fs::create_directories(root / "chn" / "sub");
  spectrum("sub/y.chn");
  settings("sp.v2\r\n../../x\r\nsub/y\r\n..\r\n\r\n   \r\n sp\r\n", "00 00 00 00 01 00");
  EXPECT_EQ(run(), kExitSomeSpectraFailed);
  const std::string report = slurp(root / "res" / "sp.v2.res");
  EXPECT_NE(report.find("FILE NAME : " + chnDir() + "sp.v2.chn\r\nComment   : second version\r\n"), std::string::npos);
  for (const char* name : {"../../x", "sub/y"}) {
    EXPECT_TRUE(says(std::string("error : \"") + name + "\" in [file name]: a spectrum name cannot hold \"/\""))
        << name;
  }
  EXPECT_TRUE(says("error : \"..\" in [file name]: \"..\" is a folder, not a spectrum name.")) << console.text();
  EXPECT_TRUE(says("error : \" sp\" in [file name]: the entry starts with a blank")) << console.text();
  // Blank lines name nothing and are not counted.
  EXPECT_TRUE(says("Read file(s) = #5 in this run."));
  EXPECT_TRUE(says("error : 4 of 5 spectra have no report"));
  // "../../x" taken from the result folder would resolve to root's parent, so no report may appear
  // there.
  EXPECT_FALSE(fs::exists(root.parent_path() / "x.res"));
  EXPECT_FALSE(fs::exists(root / "res" / "sub"));
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "res"), fs::directory_iterator()), 1);
}

// Both folders are written without a trailing slash. "ress1.res" next to res would mean the name
// had been glued onto the folder path.
TEST_F(EngineRun, FoldersWrittenWithoutTheFinalSlashAreStillFolders) {
  spectrum("s1.chn");
  std::ofstream(settingsFile(), std::ios::binary)
      << "[file name]\r\ns1\r\n[chn dir]\r\n"
      << (root / "chn").string() << "\r\n[res dir]\r\n"
      << (root / "res").string() << "\r\n[CNTL option]\r\n00 00 00 00 01 00\r\n";
  ASSERT_EQ(run(), kExitDone) << console.text();
  EXPECT_TRUE(fs::exists(root / "res" / "s1.res"));
  EXPECT_FALSE(fs::exists(root / "ress1.res"));
}

// Each case breaks one folder. The expected message names its kind, "result" or "chn", and shows
// the path with a trailing slash.
TEST_F(EngineRun, FolderThatCannotServeStopsTheRunWithTheReason) {
  spectrum("s1.chn");
  settings("s1\r\n", "00 00 00 00 01 00");
  struct Case {
    const char* name;
    fs::path folder;
    std::function<void()> make;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"MissingResultFolder", root / "res", [&] { fs::remove_all(root / "res"); }, "no such folder."},
      {"ResultFolderIsAFile", root / "res",
       [&] {
         fs::remove_all(root / "res");
         std::ofstream(root / "res") << "x";
       },
       "is not a folder."},
      {"MissingChnFolder", root / "chn", [&] { fs::rename(root / "chn", root / "chn-away"); }, "no such folder."},
  };
  for (const Case& c : cases) {
    c.make();
    EXPECT_EQ(run(), kExitNotStarted) << c.name;
    const std::string kind = c.folder.filename() == "res" ? "result" : "chn";
    EXPECT_TRUE(says("error : " + kind + " folder " + c.folder.string() + "/ " + c.says)) << c.name << console.text();
    EXPECT_TRUE(says("error : no spectrum is analysed.\r\n")) << c.name;
    // Restores the chn folder and a fresh, empty result folder before the next case.
    if (fs::exists(root / "chn-away")) fs::rename(root / "chn-away", root / "chn");
    fs::remove_all(root / "res");
    fs::create_directories(root / "res");
  }
  // Read and search permission without write permission makes the folder unwritable. The
  // permissions are restored afterwards so TearDown can delete it.
  if (::geteuid() != 0) {  // permissions do not bind root
    fs::permissions(root / "res", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(run(), kExitNotStarted);
    EXPECT_TRUE(says("error : result folder " + resDir() + " cannot be written: Permission denied.")) << console.text();
    fs::permissions(root / "res", fs::perms::owner_all);
  }
}

// 5000 to 6000 lies beyond a 1024-channel spectrum, so s1 fails and the run goes on. "200 0" only
// draws a warning, and the report shows that the analysis starts at channel 175.
TEST_F(EngineRun, AnalysisRangeOutsideTheSpectrumIsRefusedAndAHalfRangeIsTold) {
  spectrum("s1.chn");
  settings("s1\r\n", "00 00 00 00 01 00\r\n[Cal area]\r\n5000 6000");
  EXPECT_EQ(run(), kExitSomeSpectraFailed);
  EXPECT_TRUE(
      says("(data) cannot be analysed: the analysis range 5000 to 6000 ch leaves no channels of a spectrum of "
           "1024 channels."))
      << console.text();

  settings("s1\r\n", "00 00 00 00 01 00\r\n[Cal area]\r\n200 0");
  EXPECT_EQ(run(), kExitDone);
  EXPECT_TRUE(says("warning : " + settingsFile() +
                   ": [Cal area] 200 0: a range needs both channels; channels 175 to the end of each spectrum are "
                   "analysed."))
      << console.text();
  EXPECT_NE(slurp(root / "res" / "s1.res").find("Anal.Range:  175 to 1023 ch"), std::string::npos);
}

TEST_F(EngineRun, ATemporaryFileOfAStoppedRunIsRemovedAndOthersAreKept) {
  // The child exits at once and waitpid reaps it, so files named with its process id belong to a
  // process that no longer runs.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone);
  // Removed: report names (.res, .csv) that carry the dead process id. Kept: the id of a running
  // process, a name that is no report, and a name with no process id.
  const std::vector<std::string> stale = {"s1.res." + dead + ".part", "old.csv." + dead + ".part"};
  // A process that runs (pid 1), a file of another program and one without a process number stay.
  const std::vector<std::string> kept = {"s1.res.1.part", "notes." + dead + ".part", "s2.res.part"};
  for (const auto& f : stale) std::ofstream(root / "res" / f) << "half a report";
  for (const auto& f : kept) std::ofstream(root / "res" / f) << "x";
  spectrum("s1.chn");
  settings("s1\r\n", "00 00 00 00 01 00");
  ASSERT_EQ(run(), kExitDone);
  for (const auto& f : stale) {
    EXPECT_FALSE(fs::exists(root / "res" / f)) << f;
    EXPECT_TRUE(says("note : removed " + resDir() + f + ", left by a run that was stopped while saving.")) << f;
  }
  for (const auto& f : kept) EXPECT_TRUE(fs::exists(root / "res" / f)) << f;
}

// The real program, started in `cwd` with the settings folder `sys`; returns its process id.
pid_t startEngine(const fs::path& cwd, const fs::path& sys) {
  // The child changes into `cwd`, sends standard output to /dev/null and execs the binary. Status
  // 120 means chdir failed and 121 means execl failed.
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(cwd.c_str()) != 0) ::_exit(120);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execl(QUENBOR_PATH, "quenbor", sys.c_str(), static_cast<char*>(nullptr));
    ::_exit(121);
  }
  return pid;
}

// A process killed by a signal is reported as 128 plus the signal number, so it cannot be mistaken
// for a normal exit status.
int exitStatusOf(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Two CSV runs started together from one working folder (the result folder, where a spectrum "zeltab" also
// lives): every listing holds its own spectrum, and no report is deleted behind a run's back.
TEST(EngineProgram, TwoRunsFromOneWorkingFolderKeepTheirOwnFiles) {
  // Two runs of 40 CSV spectra each, named a100 to a139 and b100 to b139. Each spectrum has 256
  // channels holding 10+i counts and carries its own name as its comment.
  const fs::path root = fs::temp_directory_path() / ("quenbor-two-runs-" + std::to_string(::getpid()));
  fs::remove_all(root);
  for (const char* d : {"chn", "res", "sysA", "sysB"}) fs::create_directories(root / d);
  const int perRun = 40;
  for (const char run : {'a', 'b'}) {
    std::ofstream inf(root / (run == 'a' ? "sysA" : "sysB") / "taddix.inf", std::ios::binary);
    inf << "[file name]\r\n";
    for (int i = 0; i < perRun; ++i) {
      const std::string name = std::string(1, run) + std::to_string(100 + i);
      ChnBuilder(std::vector<int32_t>(256, 10 + i))
          .trailerA(0, 0.5f, 0, name)
          .write((root / "chn" / (name + ".chn")).string());
      inf << name << "\r\n";
    }
    inf << "[chn dir]\r\n"
        << (root / "chn").string() << "/\r\n[res dir]\r\n"
        << (root / "res").string() << "/\r\n[CNTL option]\r\n00 00 00 00 04 00\r\n";
  }
  // A report in the working folder that is not one of either run's spectra must survive both runs
  // untouched.
  std::ofstream(root / "res" / "zeltab.res") << "a report kept in the working folder";
  const pid_t a = startEngine(root / "res", root / "sysA");
  const pid_t b = startEngine(root / "res", root / "sysB");
  EXPECT_EQ(exitStatusOf(a), kExitDone);
  EXPECT_EQ(exitStatusOf(b), kExitDone);
  for (const char run : {'a', 'b'}) {
    for (int i = 0; i < perRun; ++i) {
      const std::string name = std::string(1, run) + std::to_string(100 + i);
      const std::string csv = slurp(root / "res" / (name + ".csv"));
      // Each CSV must start with its own spectrum's path and comment, so neither run wrote into
      // the other's file.
      EXPECT_EQ(
          csv.rfind("FILE NAME : " + (root / "chn").string() + "/" + name + ".chn\r\nComment   : " + name + "\r\n", 0),
          0u)
          << name;
    }
  }
  EXPECT_EQ(slurp(root / "res" / "zeltab.res"), "a report kept in the working folder");
  // 2 × 40 CSV files plus zeltab.res make 81 entries, so no temporary file remains.
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "res"), fs::directory_iterator()), 2 * perRun + 1);
  fs::remove_all(root);
}

}  // namespace
}  // namespace orvane::engine
