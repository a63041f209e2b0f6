#include "engine/driver.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/tests/chn_builder.h"

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;
using testing::ChnBuilder;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A run folder: system dir with taddix.inf, chn/, res/ and a working dir; the engine's clock and printer
// are scripted.
class EngineRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("quenbor-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    for (const char* d : {"sys", "chn", "res", "work"}) fs::create_directories(root / d);
    services.milliseconds = [this] { return clock += 7; };
    services.calendar = [] { return std::string("Sat Dec 12 13:43:06 2026\n"); };
    services.print = [this](const std::string& path, TextOut&) { printed.push_back(path); };
    services.workingDir = (root / "work").string();
  }
  void TearDown() override { fs::remove_all(root); }

  void settings(const std::string& names, const std::string& options) {
    std::ofstream(root / "sys" / "taddix.inf", std::ios::binary)
        << "[file name]\r\n" << names << "[chn dir]\r\n" << (root / "chn").string() << "/\r\n"
        << "[res dir]\r\n" << (root / "res").string() << "/\r\n"
        << "[CNTL option]\r\n" << options << "\r\n[Cal area]\r\n0 0\r\n";
  }
  void spectrum(const std::string& name) {
    ChnBuilder(std::vector<int32_t>(1024, 40)).trailerA(0, 0.5f, 0, "flat").write((root / "chn" / name).string());
  }
  int run() {
    console.clear();
    return runEngine({"quenbor", (root / "sys").string()}, console, services);
  }

  fs::path root;
  EngineServices services;
  StringOut console;
  long clock = 1000;
  std::vector<std::string> printed;
};

TEST_F(EngineRun, WrongArgumentCountPrintsTheArgumentsAndFails) {
  StringOut out;
  EXPECT_EQ(runEngine({"quenbor"}, out, services), 1);
  EXPECT_EQ(out.text(), "Parameter error!! 1\n   quenbor\n");
  out.clear();
  EXPECT_EQ(runEngine({"quenbor", "a", "b"}, out, services), 1);
  EXPECT_EQ(out.text(), "Parameter error!! 3\n   quenbor\n   a\n   b\n");
}

TEST_F(EngineRun, ConsoleLinesOfANormalRun) {
  settings("s1\r\nmissing\r\n", "00 00 00 00 01 00");
  spectrum("s1.chn");
  EXPECT_EQ(run(), 0);
  const std::string chn = (root / "chn").string() + "/";
  EXPECT_EQ(console.text(), "Taddix runtime started.\nRead file(s) = #2 in this run.  \r\n\r\nTaddix runtime parm read end.\n"
                            "No.1/2\t" + chn + "s1.chn\t03JAN01 12:34:05\n"
                            "No.2/2\t" + chn + "missing.chn" + "error : " + chn + "missing.chn(data) cannot be read.\r\n");
  EXPECT_TRUE(fs::exists(root / "res" / "s1.res"));
  EXPECT_FALSE(fs::exists(root / "res" / "missing.res"));
}

TEST_F(EngineRun, MissingSettingsFileRunsNothing) {
  EXPECT_EQ(run(), 0);
  EXPECT_NE(console.text().find("taddix.inf can not open.  Default parm set.\n"), std::string::npos);
  EXPECT_NE(console.text().find("Taddix runtime parm read end.\n"), std::string::npos);
}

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
    EXPECT_EQ(countOf(report, "\n"), countOf(report, "\r\n")) << "every line ends with CR LF";
    EXPECT_FALSE(fs::exists(root / "res" / "s1.res.part"));
  }
  // Mode 0 restarts the clock at the second header: the footer shows only the analysis time.
  settings("s1\r\n", "00 00 00 00 00 00");
  run();
  EXPECT_NE(slurp(root / "res" / "s1.res").find(" CPU time  :    7 msec "), std::string::npos);
}

TEST_F(EngineRun, CsvModeReplacesTheOldFileAndLeavesNoTemporaryFile) {
  spectrum("s1.chn");
  std::ofstream(root / "res" / "s1.csv") << "old";
  settings("s1\r\n", "00 00 00 00 04 00");
  ASSERT_EQ(run(), 0);
  const std::string csv = slurp(root / "res" / "s1.csv");
  EXPECT_EQ(csv.rfind("FILE NAME : ", 0), 0u);
  EXPECT_NE(csv.find("  1023,      0\r\n\r\n\f"), std::string::npos);
  EXPECT_FALSE(fs::exists(root / "work" / "zeltab.res"));
  EXPECT_FALSE(fs::exists(root / "res" / "s1.res"));
}

TEST_F(EngineRun, PrintModeSendsTheStoredReportAndReadsNothing) {
  settings("s1\r\ns2\r\n", "00 00 00 00 03 00");
  ASSERT_EQ(run(), 0);
  const std::string chn = (root / "chn").string() + "/";
  EXPECT_EQ(printed, (std::vector<std::string>{chn + "s1.res", chn + "s2.res"}));
  EXPECT_EQ(console.text().find("No.1/2"), std::string::npos);
}

TEST_F(EngineRun, NameWithExtensionLoadsTheFileAndKeepsTheNameForTheReport) {
  spectrum("abc.chn");
  settings("abc.chn\r\n", "00 00 00 00 01 00");
  ASSERT_EQ(run(), 0);
  const std::string report = slurp(root / "res" / "abc.chn.res");
  EXPECT_NE(report.find("FILE NAME : " + (root / "chn").string() + "/abc.chn.chn\r\n"), std::string::npos);
}

TEST_F(EngineRun, UpperCaseExtensionIsFound) {
  spectrum("up.CHN");
  settings("up\r\n", "00 00 00 00 01 00");
  ASSERT_EQ(run(), 0);
  EXPECT_TRUE(fs::exists(root / "res" / "up.res")) << console.text();
}

TEST_F(EngineRun, ReportThatCannotBeCreatedIsSkipped) {
  spectrum("s1.chn");
  settings("s1\r\n", "00 00 00 00 01 00");
  fs::remove_all(root / "res");
  ASSERT_EQ(run(), 0);
  EXPECT_NE(console.text().find("error : output temp file cannot open\r\n"), std::string::npos);
}

TEST_F(EngineRun, RefusedSpectrumDoesNotStopTheRun) {
  std::ofstream(root / "chn" / "bad.chn", std::ios::binary) << "tiny";
  spectrum("good.chn");
  settings("bad\r\ngood\r\n", "00 00 00 00 01 00");
  ASSERT_EQ(run(), 0);
  EXPECT_NE(console.text().find("bad.chn(data) cannot be read: 4 bytes"), std::string::npos) << console.text();
  EXPECT_FALSE(fs::exists(root / "res" / "bad.res"));
  EXPECT_TRUE(fs::exists(root / "res" / "good.res"));
}

TEST_F(EngineRun, RemainderTwoWritesNoPeaksAndNoFinalFormFeed) {
  spectrum("s1.chn");
  settings("s1\r\n", "12 00 00 00 01 00");
  ASSERT_EQ(run(), 0);
  const std::string report = slurp(root / "res" / "s1.res");
  EXPECT_NE(report.find("NET AREA"), std::string::npos);
  EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
}

TEST(EngineProgram, ExitStatusOfTheRealBinary) {
  const std::string cmd = std::string(QUENBOR_PATH) + " >/dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 1);
  const std::string ok = std::string(QUENBOR_PATH) + " /nonexistent-dir >/dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(ok.c_str())), 0);
}

}  // namespace
}  // namespace orvane::engine
