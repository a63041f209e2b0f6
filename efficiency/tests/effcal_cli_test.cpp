// `orvane effcal points|fit|eval`, run in-process: outputs, files and exit statuses.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "common/testing/report_builder.h"
#include "efficiency/curve_fit.h"
#include "efficiency/eff_file.h"
#include "efficiency/points_csv.h"
#include "efficiency/tests/test_support.h"
#include "tools/orvane/commands.h"

namespace orvane::efficiency {
namespace {

namespace fs = std::filesystem;

// Holds the exit status and the text the command wrote to its output and error streams.
struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

CliRun effcal(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CliRun r;
  // The command runs in-process on string streams, so its output can be inspected and nothing
  // reaches the console.
  r.status = tools::effcalCommand(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// "key=value" of an output line.
std::string value(const std::string& out, const std::string& key) {
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    // rfind(..., 0) == 0 is a starts-with test. A missing key returns "(no key)", which fails any
    // comparison and names the key in the failure.
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return "(no " + key + ")";
}

int lineCount(const std::string& text, const std::string& prefix) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

class EffcalCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // Naming the folder after the running test gives each test its own starter database and files.
    dir_ = testing::starterDatabaseFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    db_ = (dir_ / "isodex.mdb").string();
    // An Eu-152 report measured 2018-08-16 13:04:05: peaks at 121.78, 344.28, 778.90 and 1408.01 keV.
    orvane::testing::ReportBuilder b;
    // The peak positions are channels, and the energies are channels × 0.25: 487.12 gives 121.78
    // keV and 5632.04 gives 1408.01 keV.
    b.header("/data/eu.chn", "Eu-152", "18AUG16", "13:04:05", 615.1)
        .tableHeader()
        .peak(1, 487.12, 360000, 470, 500, 1200)
        .peak(2, 1377.12, 180000, 1360, 1390, 900)
        .peak(3, 3115.6, 50000, 3100, 3130, 400)
        .peak(4, 5632.04, 36000, 5610, 5650, 400);
    report_ = (dir_ / "eu.res").string();
    testing::writeFile(report_, b.text());
  }
  std::vector<std::string> pointsArgs() const {
    return {"points",     report_,  "--nuclide", "eu152", "--date", "201711010000",
            "--activity", "484000", "--error",   "7000",  "--db",   db_};
  }
  fs::path dir_;
  std::string db_;
  std::string report_;
};

TEST_F(EffcalCli, PointsFromAReport) {
  const CliRun r = effcal(pointsArgs());
  ASSERT_EQ(r.status, 0) << r.err;
  // 288 whole days × 86400 s = 24883200 s, plus 13:04:05 = 47045 s, gives 24930245 s.
  EXPECT_NE(r.out.find("# measured: 2018/08/16 13:04:05, 24930245 s later\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("# certificate: 2017/11/01 00:00:00, 484000 +- 7000 Bq\n"), std::string::npos) << r.out;
  const PointsCsv points = parsePointsCsv(r.out, "output");
  ASSERT_TRUE(points.ok) << points.message;
  ASSERT_EQ(points.points.size(), 4u);
  // Point energies are the nuclide's line energies (121.7817), not the report's peak energies
  // (121.78).
  EXPECT_EQ(points.points[0].energy, 121.7817f);
  EXPECT_EQ(points.points[3].energy, 1408.006f);
  // The half-life is 13.537 years of 31557600 s (365.25 days). The expected efficiency is the
  // rate, divided by the probability 28.67 % as a fraction, divided by the decayed activity, times
  // 100 for percent.
  const double decay = std::exp(-std::log(2.0) * 24930245.0 / (13.537 * 31557600.0));
  EXPECT_NEAR(points.points[0].efficiency, 100.0 / 0.2867 / (484000.0 * decay) * 100.0, 1e-8);
}

TEST_F(EffcalCli, PointsAppendedFittedAndEvaluated) {
  const std::string eff = (dir_ / "detector.eff").string();
  std::vector<std::string> args = pointsArgs();
  args.insert(args.end(), {"--append", eff, "--label", "2"});
  ASSERT_EQ(effcal(args).status, 0);
  // The same report again, as a second measurement of the source.
  const CliRun again = effcal(args);
  ASSERT_EQ(again.status, 0) << again.err;
  // The second run appends to the file written by the first and reports the total on the error
  // stream.
  EXPECT_NE(again.err.find("8 in all"), std::string::npos) << again.err;
  const EfficiencyFileRead appended = readEfficiencyFile(eff);
  ASSERT_TRUE(appended.ok) << appended.message;
  ASSERT_EQ(appended.file.points.size(), 8u);
  // Index 5 comes from the second run and still carries label 2.
  EXPECT_EQ(appended.file.points[5].label, 2);
  // The points file holds no curve until a fit is written.
  EXPECT_FALSE(appended.file.curve.exists());

  const std::string fitted = (dir_ / "fitted.eff").string();
  const CliRun fit = effcal({"fit", eff, "--write", fitted, "--comment", "Eu-152 twice"});
  ASSERT_EQ(fit.status, 0) << fit.err;
  // Fitting the same points directly gives the reference, so the command's printed and written
  // results must equal it exactly.
  const FitOutcome core = fitEfficiencyCurve(appended.file.points);
  ASSERT_TRUE(core.ok);
  EXPECT_EQ(value(fit.out, "points"), "8");
  EXPECT_EQ(std::stod(value(fit.out, "boundary")), core.curve.boundary);
  for (std::size_t k = 0; k < 5; ++k) {
    // Full precision: the printed numbers are the very doubles.
    EXPECT_EQ(std::stod(value(fit.out, "p" + std::to_string(k + 1))), core.curve.p[k]) << k;
    EXPECT_EQ(std::stod(value(fit.out, "s" + std::to_string(k + 1))), core.curve.s[k]) << k;
  }
  const EfficiencyFileRead written = readEfficiencyFile(fitted);
  ASSERT_TRUE(written.ok);
  EXPECT_EQ(written.file.comment, "Eu-152 twice");
  EXPECT_EQ(written.file.curve.p, core.curve.p);

  const CliRun eval = effcal({"eval", fitted, "661.657", "5"});
  ASSERT_EQ(eval.status, 0) << eval.err;
  std::istringstream lines(eval.out);
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_EQ(
      first, "energy=661.65700000000004 efficiency=" + [&] {
        char t[64];
        // Formatting with %.17g makes the expected line match the command's full-precision output.
        std::snprintf(t, sizeof t, "%.17g", *core.curve.efficiencyAt(661.657));
        return std::string(t);
      }());
  // 5 keV lies below 10 keV, so there is no efficiency, yet the run still succeeds.
  EXPECT_EQ(second, "energy=5 efficiency=none");
}

TEST_F(EffcalCli, FitFromCsvWithEveryCandidate) {
  const fs::path csv = dir_ / "points.csv";
  std::string text = "# energy, efficiency, error\n";
  for (double e : {60.0, 81.0, 122.0, 244.0, 344.0, 662.0, 1173.0, 1332.0}) {
    const double x = std::log10(e);
    // The points lie on a parabola below log10 E = 2.2 (about 158 keV) and a line above it, not
    // joined smoothly. Only the candidate and point counts are checked.
    const double y = x < 2.2 ? -10.0 + 9.6 * x - 2.2 * x * x : 0.6 - 0.9 * x;
    char line[128];
    std::snprintf(line, sizeof line, "%.6f, %.9g, 2\n", e, std::pow(10.0, y));
    text += line;
  }
  testing::writeFile(csv, text);
  const CliRun r = effcal({"fit", "--points", csv.string(), "--candidates"});
  ASSERT_EQ(r.status, 0) << r.err;
  // One line per candidate gives 174, with exactly one line for 127 keV.
  EXPECT_EQ(lineCount(r.out, "candidate="), 174);
  EXPECT_EQ(lineCount(r.out, "candidate=127 chi_square="), 1);
  EXPECT_EQ(value(r.out, "points"), "8");
}

TEST_F(EffcalCli, RefusalsAndUsageErrors) {
  auto with = [&](std::vector<std::string> change) {
    auto a = pointsArgs();
    // Replaces the value after each named option in pointsArgs; options not present are ignored.
    for (std::size_t i = 0; i + 1 < change.size(); i += 2) {
      for (std::size_t j = 0; j + 1 < a.size(); ++j) {
        if (a[j] == change[i]) a[j + 1] = change[i + 1];
      }
    }
    return a;
  };
  const fs::path high = dir_ / "high.csv";
  // All points lie at 300 keV or above.
  testing::writeFile(high, "300,0.1,2\n662,0.05,2\n1332,0.03,2\n");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // Status 2 marks argument errors, found before any file is opened ("x.eff" need not exist).
  // Status 1 marks well-formed requests that are refused.
  const Case cases[] = {
      {"no verb", {}, 2, "give points, fit or eval"},
      {"unknown option", {"fit", "x.eff", "--fast"}, 2, "unknown option --fast"},
      {"activity not a number", with({"--activity", "lots"}), 2, "--activity 'lots' is not a number"},
      {"no nuclide",
       {"points", report_, "--date", "201711010000", "--activity", "1", "--error", "0"},
       2,
       "--nuclide is missing"},
      {"30 February", with({"--date", "201702300000"}), 1, "no valid date"},
      {"activity 0", with({"--activity", "0"}), 1, "above 0 Bq"},
      {"no such report",
       {"points", (dir_ / "none.res").string(), "--nuclide", "eu152", "--date", "201711010000", "--activity", "1",
        "--error", "0", "--db", db_},
       1,
       "none.res"},
      {"no database", with({"--db", (dir_ / "none.mdb").string()}), 1, "is not there"},
      {"unknown nuclide", with({"--nuclide", "Xx999"}), 1, "This nucl. does not exist on DB!"},
      {"no name", with({"--nuclide", "152"}), 1, "no nuclide name"},
      {"all points above 300 keV", {"fit", "--points", high.string()}, 1, "below the boundary"},
      {"eval without a curve", {"eval", report_, "100"}, 1, "was not read"},
      {"eval energy not a number", {"eval", "x.eff", "keV"}, 2, "'keV' is not a number"},
  };
  for (const auto& c : cases) {
    const CliRun r = effcal(c.args);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
  }
}

}  // namespace
}  // namespace orvane::efficiency
