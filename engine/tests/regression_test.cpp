// The report of one real spectrum kept as expected output. Several of its peaks were checked by hand against
// window sums with a linear background (channel 403.4: 308 +- 32 counts by hand, 282 +- 39 fitted; 545.1:
// 527 +- 36 and 517 +- 40; 841.1 (511 keV): 2231 +- 54 and 2137 +- 58; 2395.9 (K-40): 319 +- 20 and 311 +- 22).
// The fitted errors carry the uncertainty of the fitted width and background as well as the counts.
// Set ORVANE_UPDATE_FIXTURES=1 to rewrite it after a deliberate change of the arithmetic, and check the differences
// before committing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/driver.h"

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;

TEST(Regression, RealSpectrumReport) {
  const fs::path spectrum = fs::path(ORVANE_SHARED_DIR) / "spectra/ograyspy/CCI0501-I.Chn";
  if (!fs::exists(spectrum)) GTEST_SKIP() << "no shared spectra";
  const fs::path expected = fs::path(ORVANE_SOURCE_DIR) / "engine/tests/data/CCI0501.res";
  const fs::path root = fs::temp_directory_path() / ("quenbor-regression-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "chn");
  fs::create_directories(root / "res");
  fs::copy_file(spectrum, root / "chn" / "CCI0501.chn");
  std::ofstream(root / "taddix.inf", std::ios::binary)
      << "[file name]\r\nCCI0501\r\n[chn dir]\r\n/spectra/\r\n[res dir]\r\n" << (root / "res").string()
      << "/\r\n[CNTL option]\r\n00 00 00 01 01 01 00 00 00 00 \r\n[Cal area]\r\n0 0\r\n"
      << "[Eng cal]\r\n100 50.0 3.0\r\n4000 2000.0 5.0\r\n";
  // The spectrum is found through the chn directory written above; point it at the copy.
  {
    std::ifstream in(root / "taddix.inf", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.replace(text.find("/spectra/"), 9, (root / "chn").string() + "/");
    std::ofstream(root / "taddix.inf", std::ios::binary) << text;
  }
  EngineServices services;
  services.milliseconds = [] { return 0L; };
  services.calendar = [] { return std::string("Sat Dec 12 13:43:06 2026\n"); };
  services.print = [](const std::string&, TextOut&) { return true; };
  StringOut console;
  ASSERT_EQ(runEngine({"quenbor", root.string()}, console, services), 0);

  std::ifstream got(root / "res" / "CCI0501.res", std::ios::binary);
  std::string report((std::istreambuf_iterator<char>(got)), std::istreambuf_iterator<char>());
  // The report names the spectrum by its path in the temporary folder.
  const std::string path = (root / "chn").string() + "/CCI0501.chn";
  report.replace(report.find(path), path.size(), "CCI0501.chn");
  fs::remove_all(root);

  if (std::getenv("ORVANE_UPDATE_FIXTURES")) {
    std::ofstream(expected, std::ios::binary) << report;
    GTEST_SKIP() << "fixture rewritten";
  }
  std::ifstream want(expected, std::ios::binary);
  ASSERT_TRUE(want) << expected;
  const std::string wanted((std::istreambuf_iterator<char>(want)), std::istreambuf_iterator<char>());
  EXPECT_EQ(report, wanted);
}

}  // namespace
}  // namespace orvane::engine
