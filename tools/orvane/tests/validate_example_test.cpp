// The worked example of the README: a synthetic mixed source counted for 1 hour and for 20 hours, both analysed by
// the real engine; the 20-hour report becomes the reference list and the 1-hour report is scored against it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/testing/scratch_files.h"
#include "tools/orvane/commands.h"
#include "tools/specsim/specsim_app.h"

namespace orvane::tools {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The true lines of tools/specsim/examples/example.peaks (keV); 511 keV is Doppler-broadened.
constexpr double kTrueLines[] = {59.54,  79.61,  80.99,  122.06,  136.47,  356.01, 383.85,
                                 511.00, 661.66, 898.04, 1173.23, 1332.49, 1836.06};

struct CommandRun {
  int status = 0;
  std::string out, err;
};

template <typename Command>
CommandRun run(Command command, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = command(args, out, err);
  return {status, out.str(), err.str()};
}

// The peak list with every area multiplied by `factor`.
std::string scaledPeaks(const fs::path& list, double factor) {
  std::ifstream in(list);
  std::string line, out;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string unit, position, area;
    if (words >> unit >> position >> area && (unit == "keV" || unit == "ch")) {
      std::string rest;
      std::getline(words, rest);
      line = unit + " " + position + " " + std::to_string(std::stod(area) * factor) + rest;
    }
    out += line + "\n";
  }
  return out;
}

TEST(ValidateExample, ShortCountAgainstTheLongCountOfTheSameSource) {
  const fs::path dir = orvane::testing::scratchFolder("orvane", "validate-example");
  const fs::path peaks = fs::path(ORVANE_SOURCE_DIR) / "tools/specsim/examples/example.peaks";
  orvane::testing::writeFile(dir / "long.peaks", scaledPeaks(peaks, 20));

  const std::vector<std::string> common = {"--ecal", "0.35,0.2497,2e-9", "--compton", "2.5",
                                           "--date", "15JAN26",          "--time",    "093000"};
  auto specsim = [&](std::vector<std::string> args) {
    args.insert(args.begin(), common.begin(), common.end());
    const CommandRun r = run(specsim::runSpecsim, args);
    ASSERT_EQ(r.status, 0) << r.err;
  };
  specsim({"--live", "3600", "--real", "3612.5", "--bkg-exp", "400,700", "--bkg-const", "6", "--seed", "2026",
           "--comment", "Mixed source, 1 h", "--out", (dir / "short.chn").string(), peaks.string()});
  specsim({"--live", "72000", "--real", "72250", "--bkg-exp", "8000,700", "--bkg-const", "120", "--seed", "4052",
           "--comment", "Mixed source, 20 h", "--out", (dir / "long.chn").string(), (dir / "long.peaks").string()});
  for (const char* name : {"short", "long"}) {
    const CommandRun r = run(analyseCommand, {"--type", "1", "--engine", ORVANE_QUENBOR_PATH, "--settings-dir",
                                              (dir / (std::string("settings-") + name)).string(), "--out", dir.string(),
                                              (dir / (std::string(name) + ".chn")).string()});
    ASSERT_EQ(r.status, 0) << r.err;
  }

  const CommandRun list = run(reportCommand, {(dir / "long.res").string(), "--reference-list"});
  ASSERT_EQ(list.status, 0) << list.err;
  orvane::testing::writeFile(dir / "long.ref", list.out);
  const CommandRun scored = run(validateCommand, {(dir / "short.res").string(), (dir / "long.ref").string(),
                                                  "--reference-live", "72000", "--json"});
  ASSERT_EQ(scored.status, 0) << scored.err;
  const json v = json::parse(scored.out);
  EXPECT_DOUBLE_EQ(v["options"]["factor"].get<double>(), 0.05);

  // Every true line except the broad annihilation line is in the reference, found in the short count, and agrees
  // within its uncertainties: the engine's areas and errors hold from 1 to 20 hours of counting.
  double chiSquare = 0.0;
  int found = 0;
  for (double truth : kTrueLines) {
    if (truth == 511.0) continue;
    const auto line = std::find_if(v["lines"].begin(), v["lines"].end(),
                                   [&](const json& l) { return std::fabs(l["energy"].get<double>() - truth) < 0.3; });
    ASSERT_NE(line, v["lines"].end()) << truth << " keV is not in the reference list";
    // Every line is found, the weak member of the 79.6/81.0 keV doublet (a tenth of its neighbour, on its low
    // flank, analysed with a FWHM calibration narrower than the spectrum's) included.
    EXPECT_EQ((*line)["result"], "matched") << truth;
    if ((*line)["result"] != "matched") continue;
    const double z = (*line)["z"].get<double>();
    EXPECT_LT(std::fabs(z), 3.5) << truth << " keV";
    chiSquare += z * z;
    ++found;
  }
  EXPECT_GE(found, 11);
  EXPECT_LT(chiSquare / found, 2.5);
  EXPECT_LE(v["summary"]["falsePeaks"].get<int>(), 2);
}

}  // namespace
}  // namespace orvane::tools
