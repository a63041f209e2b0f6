// End to end with known truth: synthetic spectra of a series of counts after the end of bombardment are written by
// specsim, analysed by the real engine through `orvane analyse`, and their decay curves fitted by `orvane decay`,
// once from the peak reports and once from a workbook made of the same rates. The fitted half-life and rates at
// EOB must lie within 3 sigma of the truth, with no point rejected.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/civil_date.h"
#include "common/peak_report.h"
#include "common/testing/scratch_files.h"
#include "common/text_file.h"
#include "decay/half_life.h"
#include "decay/testing/biff_writer.h"

extern char** environ;

namespace orvane::decay {
namespace {

namespace fs = std::filesystem;

// Runs a program with its standard output and error in files; the exit status, or -1 when it cannot start.
int run(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A line of the truth: a nuclide's line with its rate in the peak at EOB.
struct TrueLine {
  double energy;     // keV
  double rateAtEob;  // counts per second in the peak
  HalfLife halfLife;
};

constexpr double kLive = 1800.0;
const CivilDateTime kEob{2024, 1, 15, 8, 0, 0};

const std::vector<TrueLine> kLines = {
    {300.0, 200.0, {10.0, 'h'}},  // the 10 h line
    {800.0, 40.0, {5.0, 'd'}},    // the 5 d line
    {1460.0, 8.0, {1e9, 'y'}},    // the steady control line
};

// Counts expected in a peak of a count that starts `start` seconds after EOB: the decay during the count included.
double expectedArea(const TrueLine& line, double start) {
  const double lambda = decayConstantFactor(line.halfLife.unit) / line.halfLife.value / 60.0;
  return line.rateAtEob * std::exp(-lambda * start) * -std::expm1(-lambda * kLive) / lambda;
}

// The key=value fields of the lines of `orvane decay` that start with `kind`.
std::vector<std::map<std::string, std::string>> recordsOf(const std::string& output, const std::string& kind) {
  std::vector<std::map<std::string, std::string>> out;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(kind + " ", 0) != 0) continue;
    std::map<std::string, std::string> fields;
    std::istringstream words(line);
    std::string w;
    while (words >> w) {
      const auto eq = w.find('=');
      if (eq != std::string::npos) fields[w.substr(0, eq)] = w.substr(eq + 1);
    }
    out.push_back(fields);
  }
  return out;
}

double num(const std::map<std::string, std::string>& f, const std::string& key) {
  const auto it = f.find(key);
  return it == f.end() ? std::nan("") : std::stod(it->second);
}

class EndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One folder per process: the tests of this suite run side by side, each making the series for itself.
    root_ = orvane::testing::scratchFolder("decay", "end-to-end-" + std::to_string(::getpid()));
    const fs::path spectra = root_ / "spectra";
    fs::create_directories(spectra);
    fs::create_directories(root_ / "settings");
    std::vector<std::string> analyse = {ORVANE_PATH, "analyse",   "--settings-dir", (root_ / "settings").string(),
                                        "--engine",  QUENBOR_PATH};
    for (int i = 0; i < 10; ++i) {
      const double start = (2.0 + 4.0 * i) * 3600.0;  // 2 h to 38 h after EOB
      const CivilDateTime t = addSeconds(kEob, static_cast<std::int64_t>(start));
      char date[16], time[16], name[16];
      std::snprintf(date, sizeof date, "%02d%s%02d", t.day, monthAbbreviation(t.month).c_str(), t.year % 100);
      std::snprintf(time, sizeof time, "%02d%02d%02d", t.hour, t.minute, t.second);
      std::snprintf(name, sizeof name, "c%02d.chn", i + 1);
      std::vector<std::string> args = {SPECSIM_PATH,
                                       "--seed",
                                       std::to_string(101 + i),
                                       "--live",
                                       "1800",
                                       "--date",
                                       date,
                                       "--time",
                                       time,
                                       "--fwhm-cal",
                                       "200,2.6,4000,3.5",
                                       "--bkg-exp",
                                       "300,800",
                                       "--bkg-const",
                                       "5",
                                       "--comment",
                                       "decay series",
                                       "--out",
                                       (spectra / name).string()};
      for (const TrueLine& line : kLines) {
        char peak[64];
        std::snprintf(peak, sizeof peak, "keV %.2f %.1f auto", line.energy, expectedArea(line, start));
        args.push_back("--peak");
        args.push_back(peak);
      }
      ASSERT_EQ(run(args, root_ / "specsim.out", root_ / "specsim.err"), 0);
      analyse.push_back((spectra / name).string());
      reports_.push_back((spectra / name).replace_extension(".res").string());
    }
    ASSERT_EQ(run(analyse, root_ / "analyse.out", root_ / "analyse.err"), 0)
        << orvane::testing::readFile(root_ / "analyse.err");
    for (const auto& r : reports_) ASSERT_TRUE(fs::exists(r)) << r;
  }

  // Runs `orvane decay` with the arguments and the inputs; its standard output.
  static std::string decay(std::vector<std::string> args, bool withReports = true) {
    args.insert(args.begin(), {ORVANE_PATH, "decay"});
    if (withReports) args.insert(args.end(), reports_.begin(), reports_.end());
    const int status = run(args, root_ / "decay.out", root_ / "decay.err");
    EXPECT_EQ(status, 0) << orvane::testing::readFile(root_ / "decay.err");
    return orvane::testing::readFile(root_ / "decay.out");
  }

  static void expectTruth(const std::string& output, const TrueLine& truth, bool halfLifeRefined) {
    SCOPED_TRACE(output);
    EXPECT_TRUE(recordsOf(output, "rejected").empty());
    const auto components = recordsOf(output, "component");
    ASSERT_EQ(components.size(), 1u);
    const auto& c = components[0];
    const double rate = num(c, "cps_at_eob"), rateSigma = num(c, "cps_sigma");
    std::printf("[ figures  ] %7.1f keV: rate at EOB %.3f +- %.3f cps (truth %.3f, %+.2f sigma)", truth.energy, rate,
                rateSigma, truth.rateAtEob, (rate - truth.rateAtEob) / rateSigma);
    EXPECT_LT(std::fabs(rate - truth.rateAtEob), 3.0 * rateSigma);
    if (halfLifeRefined) {
      const double h = num(c, "half_life"), hs = num(c, "half_life_sigma");
      std::printf("; half-life %.4f +- %.4f %c (truth %.4g, %+.2f sigma)", h, hs, truth.halfLife.unit,
                  truth.halfLife.value, (h - truth.halfLife.value) / hs);
      EXPECT_LT(std::fabs(h - truth.halfLife.value), 3.0 * hs);
      EXPECT_EQ(recordsOf(output, "pass").back()["status"], "convergent");
    }
    std::printf("; fit %.3f\n", num(recordsOf(output, "pass").back(), "fit"));
  }

  static fs::path root_;
  static std::vector<std::string> reports_;
};

fs::path EndToEnd::root_;
std::vector<std::string> EndToEnd::reports_;

TEST_F(EndToEnd, ReportsOfTheEngineGiveTheTruth) {
  // The 10 h line with its half-life refined.
  const std::string tenHours =
      decay({"--energy", "300", "--delta", "1", "--eob", "20240115080000", "--comp", "10h", "--unknown", "1"});
  EXPECT_EQ(recordsOf(tenHours, "point").size(), 10u);
  expectTruth(tenHours, kLines[0], true);
  // The 5 d line, fixed and refined.
  expectTruth(decay({"--energy", "800", "--delta", "1", "--eob", "20240115080000", "--comp", "5d"}), kLines[1], false);
  expectTruth(decay({"--energy", "800", "--delta", "1", "--eob", "20240115080000", "--comp", "5d", "--unknown", "1"}),
              kLines[1], true);
  // The steady line.
  expectTruth(decay({"--energy", "1460", "--delta", "1", "--eob", "20240115080000", "--comp", "1e9y"}), kLines[2],
              false);
}

TEST_F(EndToEnd, AWorkbookOfTheSameRatesGivesTheSameFit) {
  // The rates of the 300 keV peak written into a workbook: EOB in row 1, one count a row, dates as date cells and
  // times as fractions of a day.
  testing::WorkbookWriter w;
  w.text(1, 1, "EOB");
  w.date(1, 4, testing::serialDay(kEob.year, kEob.month, kEob.day));
  w.number(1, 5, (kEob.hour * 3600.0 + kEob.minute * 60.0 + kEob.second) / 86400.0);
  int row = 2;
  for (const auto& path : reports_) {
    const PeakReportFile r = readPeakReport(path);
    ASSERT_TRUE(r.ok);
    const CivilDateTime s = *r.report.header.start;
    for (const PeakLine& p : r.report.peaks) {
      if (std::fabs(p.energy - 300.0) >= 1.0) continue;
      w.number(row, 1, *p.rate);
      w.number(row, 2, *p.rateError);
      w.number(row, 3, *r.report.header.liveTime);
      w.date(row, 4, testing::serialDay(s.year, s.month, s.day));
      w.number(row, 5, (s.hour * 3600.0 + s.minute * 60.0 + s.second) / 86400.0);
      ++row;
    }
  }
  ASSERT_EQ(row, 12);
  const fs::path book = root_ / "series.xls";
  ASSERT_TRUE(w.save(book));

  const std::string fromBook = decay({"--comp", "10h", "--unknown", "1", "--workbook", book.string()}, false);
  expectTruth(fromBook, kLines[0], true);
  const std::string fromReports =
      decay({"--energy", "300", "--delta", "1", "--eob", "20240115080000", "--comp", "10h", "--unknown", "1"});
  const auto a = recordsOf(fromBook, "component")[0];
  const auto b = recordsOf(fromReports, "component")[0];
  for (const char* key : {"half_life", "half_life_sigma", "cps_at_eob", "cps_sigma"}) {
    EXPECT_NEAR(num(a, key), num(b, key), 1e-9 * std::fabs(num(b, key))) << key;
  }
}

}  // namespace
}  // namespace orvane::decay
