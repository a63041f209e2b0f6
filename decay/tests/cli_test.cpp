// `orvane decay` run in-process: exit statuses, messages and the printed results.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "common/testing/scratch_files.h"
#include "common/text_file.h"
#include "tools/orvane/commands.h"

namespace orvane::tools {
namespace {

struct CommandRun {
  int status;
  std::string out, err;
};

CommandRun decay(const CommandArgs& args) {
  // The command runs in-process against string streams, so each test sees the exit status and both
  // outputs as text.
  std::ostringstream out, err;
  const int status = decayCommand(args, out, err);
  return {status, out.str(), err.str()};
}

// Eight counts of a 2 h line, exact mean rates over 10 min counts, 1 % errors.
std::string pointsCsv() {
  std::string text = "seconds,rate,error,live\n";
  // The decay constant is per second; each row's time t is 1800 s x (i + 1), giving starts from
  // 1800 to 14400 s.
  const double lambda = 0.0115525 / 2.0 / 60.0;
  for (int i = 0; i < 8; ++i) {
    const double t = 1800.0 * (i + 1);
    // The rate at t is multiplied by (1 - e^(-lambda L)) / (lambda L), the mean over a count of L
    // = 600 s; expm1 keeps that factor accurate when lambda L is small.
    const double rate = 500.0 * std::exp(-lambda * t) * -std::expm1(-lambda * 600.0) / (lambda * 600.0);
    text +=
        std::to_string(static_cast<int>(t)) + "," + std::to_string(rate) + "," + std::to_string(rate * 0.01) + ",600\n";
  }
  return text;
}

TEST(OrvaneDecay, FitsPointsAndWritesTheFiles) {
  const auto dir = orvane::testing::scratchFolder("decay", "cli");
  orvane::testing::writeFile(dir / "p.csv", pointsCsv());
  const CommandRun r =
      decay({"--comp", "2h", "--unknown", "1", "--eff", "25", "--br", "80", "--temp-report", (dir / "t.tmp").string(),
             "--dcy", (dir / "r.dcy").string(), "--comment", "two hours", "--points", (dir / "p.csv").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // The eighth row's start of 8 x 1800 = 14400 s must come back unchanged as its time from EOB.
  EXPECT_NE(r.out.find("point 8 start=20000101040000 seconds_from_eob=14400"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("pass 1 points=8 parameters=1 unknown=0 iterations=1 status=linear"), std::string::npos);
  EXPECT_NE(r.out.find("pass 2 points=8 parameters=2 unknown=1"), std::string::npos);
  EXPECT_NE(r.out.find("status=convergent"), std::string::npos);
  EXPECT_NE(r.out.find("component 1 unknown=1 lambda_per_min="), std::string::npos);
  EXPECT_NE(r.out.find(" dps_at_eob="), std::string::npos);
  const TextLines tmp = readTextFile(dir / "t.tmp");
  ASSERT_TRUE(tmp.ok);
  // Lines of the two output files are checked by index, so their layout must stay fixed.
  EXPECT_EQ(tmp.lines[5], "to=-30 ");
  const TextLines dcy = readTextFile(dir / "r.dcy");
  ASSERT_TRUE(dcy.ok);
  EXPECT_EQ(dcy.lines[3], "two hours");
  EXPECT_EQ(dcy.lines[6], "Morvel");
}

TEST(OrvaneDecay, StatusesAndMessages) {
  const auto dir = orvane::testing::scratchFolder("decay", "cli-errors");
  orvane::testing::writeFile(dir / "p.csv", pointsCsv());
  orvane::testing::writeFile(dir / "bad.csv", "100,5,0.1,600\n200,abc,0.1,600\n");
  const std::string points = (dir / "p.csv").string();
  struct Case {
    CommandArgs args;
    int status;
    const char* err;
  } cases[] = {
      {{"--points", points}, 2, "--comp"},
      {{"--comp", "2h"}, 2, "one of them"},
      {{"--comp", "2h", "--unknown", "2", "--points", points}, 2, "more than the 1 components"},
      {{"--comp", "2h", "--dcy", "x.dcy", "--points", points}, 2, "--comment"},
      {{"--comp", "2h", "a.res"}, 2, "--energy"},
      {{"--comp", "2 hours", "--points", points}, 1, "comp #1 HL \"2 hours\""},
      {{"--comp", "2h", "--eob", "2024011508", "--points", points}, 1, "EOB data/time"},
      {{"--comp", "2h", "--points", (dir / "bad.csv").string()}, 1, "bad.csv, line 2"},
      {{"--comp", "2h", "--comp", "1d", "--comp", "3d", "--comp", "4d", "--comp", "5d", "--unknown", "4", "--points",
        points},
       1,
       "Initial Half Life set error!!"},
      {{"--comp", "2h", "--energy", "300", (dir / "none.res").string()}, 1, "File does not exist."},
      {{"--comp", "2h", "--workbook", (dir / "p.csv").string()}, 1, "p.csv"},
  };
  for (const auto& c : cases) {
    const CommandRun r = decay(c.args);
    EXPECT_EQ(r.status, c.status) << c.err << "\n" << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  // Help alone is not an error, so it returns status 0.
  EXPECT_EQ(decay({"--help"}).status, 0);
}

}  // namespace
}  // namespace orvane::tools
