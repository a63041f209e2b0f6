/*
 * Drives MorvelState as the window would, with a ScriptedPrompter standing in for every dialog:
 * queued answers feed the prompts, and each message, question and dialog is recorded for the
 * checks. Each test writes a series of peak reports whose rates follow a known 10 h decay, loads
 * them through a DataSetList, fills the window fields, then calls plotTabSelected to fit. The
 * order matters: a data set and fields must be in place before the fit, a fit before a save, and
 * answers must be queued before the command that asks for them. The checks cover fit results,
 * grids, report text, the temp and decay files, workbook opening and the limits of the data-set
 * list.
 */
#include "decay/morvel_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/scripted_prompter.h"
#include "common/testing/report_builder.h"
#include "common/testing/scratch_files.h"
#include "common/text_file.h"
#include "decay/data_set_list.h"
#include "decay/testing/biff_writer.h"

namespace orvane::decay {
namespace {

namespace fs = std::filesystem;
using orvane::testing::ReportBuilder;
using Kind = ScriptedPrompter::Kind;

// Formats one peak-table row in fixed columns. The channel is four times the energy, and the
// counts and their error are the rate and its error times the 1800 s live time. The percent error
// is rateError / rate × 100, so a 0.4 % rate error prints as 0.40.
std::string peakLine(int number, double energy, double rate, double rateError) {
  char text[256];
  std::snprintf(text, sizeof text, "%4d  %7.2f %5.2f  %7.2f  %11.2f %10.2f  %10.5f  %10.6f  %7.2f %6.2f %4d %4d %2d",
                number, energy * 4.0, 0.05, energy, rate * 1800.0, rateError * 1800.0, rate, rateError,
                rateError / rate * 100.0, 3.1, 10, 20, 4);
  return text;
}

// Ten reports of a 10 h line at 661.66 keV (noise-free mean rates over 30 min counts) and a steady line at 1460 keV.
struct Series {
  // Scratch folder of the series; names holds the report file names relative to it, the form
  // addReports takes.
  fs::path folder;
  std::vector<std::string> names;
};

// Writes count reports of 30 min counts, the first starting 2 h after EOB and each later one 4 h
// after the last, so the default ten span 2 h to 38 h.
Series writeSeries(const std::string& name, int count = 10) {
  Series s;
  s.folder = orvane::testing::scratchFolder("decay-state", name);
  // The decay constant of a 10 h half-life per second: 0.0115525 per minute for 1 h, divided by 10
  // and by 60, about 1.93e-5.
  const double lambda = 0.0115525 / 10.0 / 60.0;  // per second
  for (int i = 0; i < count; ++i) {
    const double start = (2.0 + 4.0 * i) * 3600.0;  // from EOB 2024-01-15 08:00:00
    // Mean rate over the count: 250 cps at EOB, decayed to the start, times (1 − e^(−λT))/(λT) for
    // T = 1800 s. The first count, at 7200 s, gets 250 × 0.8706 × 0.9828 ≈ 213.9 cps.
    const double rate = 250.0 * std::exp(-lambda * start) * -std::expm1(-lambda * 1800.0) / (lambda * 1800.0);
    // Seconds since midnight of 15 January, because EOB is 08:00. The last default count, 38 h
    // after EOB, has t = 165600, which gives day 16 and 22:00:00.
    const long t = 8 * 3600 + static_cast<long>(start);
    char date[32], time[64], file[32];
    std::snprintf(date, sizeof date, "24JAN%02ld", 15 + t / 86400);
    std::snprintf(time, sizeof time, "%02ld:%02ld:%02ld", (t % 86400) / 3600, (t % 3600) / 60, t % 60);
    std::snprintf(file, sizeof file, "s%02d.res", i + 1);
    ReportBuilder b;
    // The decaying line carries a 0.4 % rate error; the 1460.82 keV line stays at 3.5 cps in every
    // report.
    b.header("/spectra/" + std::string(file), "count " + std::to_string(i + 1), date, time, 1800.0)
        .tableHeader()
        .line(peakLine(1, 661.66, rate, rate * 0.004))
        .line(peakLine(2, 1460.82, 3.5, 0.05));
    orvane::testing::writeFile(s.folder / file, b.text());
    s.names.push_back(file);
  }
  return s;
}

class MorvelStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test runs as a process of its own, side by side with the others: each gets its own settings folder.
    systemDir = orvane::testing::scratchFolder(
        "decay-state", std::string("system-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The state is built on the test's prompter, so all its prompts go through the queued answers
    // and are recorded.
    state = std::make_unique<MorvelState>(prompter, systemDir.string());
  }

  void openSeries(const Series& s) {
    DataSetList list(prompter);
    ASSERT_EQ(list.addReports(s.folder.string(), s.names), static_cast<int>(s.names.size()));
    prompter.answerYesNo(false);  // no efficiency files: close anyway
    ASSERT_TRUE(list.confirm());
    // The data set reaches the state only after confirm has succeeded.
    state->takeDataSet(list.takeDataSet());
  }

  // Marks Decay and enters one half-life text per component, in order. The component count is the
  // length of the list, so an empty text in it counts as a component left unset, as in the SET
  // comp #2 HL case.
  void setComponents(std::vector<std::string> halfLives, int unknown) {
    WindowFields& f = state->fields();
    f.decay = true;
    f.components = static_cast<int>(halfLives.size());
    f.unknown = unknown;
    for (std::size_t i = 0; i < halfLives.size(); ++i) f.halfLives[i] = halfLives[i];
  }

  // Texts of every Message record so far, in recorded order; tests compare the size before and
  // after a command to find what it said.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& r : prompter.recordsOf(Kind::Message)) out.push_back(r.text);
    return out;
  }

  ScriptedPrompter prompter;
  fs::path systemDir;
  std::unique_ptr<MorvelState> state;
};

TEST_F(MorvelStateTest, OpenFitReportAndDecayFile) {
  const Series s = writeSeries("fit");
  state->fields().energy = "661.66";
  state->fields().delta = "1";
  openSeries(s);
  EXPECT_EQ(state->fields().eob, "20240115000000");  // the earliest day's start
  // The default EOB is midnight, eight hours before the true one, so the real EOB is entered
  // before fitting.
  state->fields().eob = "20240115080000";
  state->fields().efficiency = "50";
  state->fields().branching = "100";
  // One component with one unknown starts from 9.9 h and refines the half-life, which must reach
  // 10 h.
  setComponents({"9.9h"}, 1);
  // plotTabSelected runs the fit; on failure the last message says why, and it is shown in the
  // assertion text.
  ASSERT_TRUE(state->plotTabSelected()) << (messages().empty() ? "" : messages().back());
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(state->status(), "661.66keV, comp=1 unknownComp=1");

  const FitRecord* fit = state->lastFit();
  ASSERT_NE(fit, nullptr);
  const ComponentResult& c = fit->result.last().components[0];
  EXPECT_NEAR(c.halfLife.value, 10.0, 1e-4);
  // 250 cps is the rate at EOB the series was built from.
  EXPECT_NEAR(c.rateAtEob, 250.0, 1e-3);

  // Eff 50 % and B.R. 100 % give twice the rate.
  const GridText results = state->resultsGridText();
  ASSERT_EQ(results.rows.size(), 1u);
  EXPECT_EQ(results.rows[0][0], " ( 1)");
  // Column 5 holds 250 / 0.5 / 1.0 = 500.
  EXPECT_EQ(results.rows[0][5], "  5.0000e+002");

  // The temp report in the system folder is the fit's.
  const TextLines tmp = readTextFile(systemDir / "morvel.tmp");
  ASSERT_TRUE(tmp.ok);
  // The fit writes its report lines to morvel.tmp in the settings folder given at construction.
  EXPECT_EQ(tmp.lines, fit->result.report);

  const std::vector<std::string> report = state->reportText();
  ASSERT_GT(report.size(), 20u);
  EXPECT_EQ(report[0], "Morvel");
  // The first report is listed with a note because no efficiency file was paired to it.
  EXPECT_EQ(report[2], (s.folder / "s01.res").string() + " <--- not use eff data");
  EXPECT_EQ(report[13], "Energy=661.66keV, comp=1 unknownComp=1");
  EXPECT_EQ(report[15], "DPS at eob eff=50(%)   B.R.=100(%)");
  EXPECT_EQ(report[16], " Comp  dps at eob  sigma at eob");
  EXPECT_EQ(report[17].substr(0, 20), "  ( 1)   5.0000e+002");

  // Save: the dialog, the comment, the file.
  const fs::path out = orvane::testing::scratchFolder("decay-state", "out");
  // Answers are queued in the order they are asked: the save dialog gets a bare name with filter
  // 1, then the comment prompt gets its text, and the file is written as run1.dcy.
  prompter.answerSaveFile(FileDialogAnswer{(out / "run1").string(), 1}).answerText("10 h line");
  ASSERT_TRUE(state->saveDecayFileCommand());
  const TextLines dcy = readTextFile(out / "run1.dcy");
  ASSERT_TRUE(dcy.ok) << dcy.message;
  EXPECT_EQ(dcy.lines[0], "[Morvel fitting results]");
  EXPECT_EQ(dcy.lines[1].size(), 22u);  // yyyy/mm/dd, then hh:nn:ss at column 15
  EXPECT_EQ(dcy.lines[2], "[comments]");
  EXPECT_EQ(dcy.lines[3], "10 h line");
  EXPECT_EQ(dcy.lines[4], " ");
  EXPECT_EQ(dcy.lines[5], " ");
  // After the six header lines, the file holds exactly the report text.
  EXPECT_EQ(std::vector<std::string>(dcy.lines.begin() + 6, dcy.lines.end()), report);
  // A save moves the save-as folder to the folder of the chosen file.
  EXPECT_EQ(state->settings().saveAsDir, out.string());
  const auto dialog = prompter.recordsOf(Kind::SaveFile).back().dialog;
  EXPECT_EQ(dialog.filter, "decay file|*.dcy|All File|*.*");
  EXPECT_EQ(dialog.suggestedName, "*.dcy");
  EXPECT_EQ(prompter.recordsOf(Kind::Text).back().text, "Input comment of this data.");
  EXPECT_EQ(prompter.recordsOf(Kind::Text).back().title, "COMMENT");
}

// A fit that fails after a good one must clear the stored fit, so its results are neither shown
// nor saved.
TEST_F(MorvelStateTest, AFailedFitLeavesNothingOfTheLastOne) {
  openSeries(writeSeries("fail", 6));
  state->fields().energy = "661.66";
  state->fields().delta = "1";
  setComponents({"10h"}, 1);
  ASSERT_TRUE(state->plotTabSelected());
  ASSERT_NE(state->lastFit(), nullptr);

  // Five components and four unknown on six points: too few degrees of freedom.
  setComponents({"10h", "1d", "2d", "3d", "4d"}, 4);
  EXPECT_FALSE(state->plotTabSelected());
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(messages().back().substr(0, 28), "Initial Half Life set error!");
  // The earlier fit is gone, and the results grid is emptied with it.
  EXPECT_EQ(state->lastFit(), nullptr);
  EXPECT_TRUE(state->resultsGridText().rows.empty());
  EXPECT_EQ(state->pointsGridText().rows.size(), 7u);  // the points and the EOB row, no fitted values
  EXPECT_EQ(state->pointsGridText().rows[0][5], "");
  const std::vector<std::string> report = state->reportText();
  // The report ends at the results heading, with no component rows.
  EXPECT_EQ(report.back(), " Comp  dps at eob  sigma at eob");

  const std::size_t before = messages().size();
  EXPECT_FALSE(state->saveDecayFileCommand());  // nothing to save, no dialog
  // The refusal is given in exactly one message.
  EXPECT_EQ(messages().size(), before + 1);
  EXPECT_TRUE(prompter.recordsOf(Kind::SaveFile).empty());
}

// Each bad set-up must fail with a message naming the problem and leave no fit: an unset second
// half-life, half-lives the parser refuses, an EOB that is too short and one with hour 25.
TEST_F(MorvelStateTest, SetUpMessages) {
  openSeries(writeSeries("setup", 6));
  state->fields().energy = "661.66";
  state->fields().delta = "1";
  struct Case {
    std::vector<std::string> halfLives;
    int unknown;
    const char* eob;
    const char* message;
  } cases[] = {
      {{"10h", ""}, 0, "20240115080000", "SET comp #2 HL !"},
      {{"10 days"}, 0, "20240115080000", "comp #1 HL \"10 days\""},
      {{"0h"}, 1, "20240115080000", "comp #1 HL \"0h\""},
      {{"10h"}, 0, "2024011508", "EOB data/time"},
      {{"10h"}, 0, "20240115250000", "EOB data/time"},
  };
  for (const auto& c : cases) {
    setComponents(c.halfLives, c.unknown);
    state->fields().eob = c.eob;
    const std::size_t before = messages().size();
    EXPECT_FALSE(state->plotTabSelected()) << c.message;
    ASSERT_GT(messages().size(), before) << c.message;
    // The check reads the first message this attempt raised, since later ones may follow it.
    EXPECT_NE(messages()[before].find(c.message), std::string::npos) << messages()[before];
    EXPECT_EQ(state->lastFit(), nullptr);
  }
  // After a bad EOB no points stand from an older EOB.
  EXPECT_TRUE(state->points().empty());

  // Without "Decay" marked nothing is fitted and nothing is said.
  state->fields().eob = "20240115080000";
  // With Decay unmarked, the six points are still rebuilt from the valid EOB, but no fit runs and
  // no message appears.
  state->fields().decay = false;
  const std::size_t before = messages().size();
  EXPECT_FALSE(state->plotTabSelected());
  EXPECT_EQ(messages().size(), before);
  EXPECT_EQ(state->points().size(), 6u);
}

TEST_F(MorvelStateTest, SaveDialogRules) {
  openSeries(writeSeries("save", 6));
  state->fields().energy = "661.66";
  state->fields().delta = "1";
  state->fields().eob = "20240115080000";
  setComponents({"10h"}, 0);
  ASSERT_TRUE(state->plotTabSelected());
  const fs::path out = orvane::testing::scratchFolder("decay-state", "save-out");
  // A known start folder shows that the dialog opens there and that even a refused name moves it.
  state->settings().saveAsDir = "/start/here";
  // A name without ".dcy" writes nothing but moves the save-as folder.
  prompter.answerSaveFile(FileDialogAnswer{(out / "run.txt").string(), 2});
  EXPECT_FALSE(state->saveDecayFileCommand());
  EXPECT_EQ(prompter.recordsOf(Kind::SaveFile).back().dialog.folder, "/start/here");
  EXPECT_EQ(state->settings().saveAsDir, out.string());
  EXPECT_FALSE(fs::exists(out / "run.txt"));
  // Cancelling the comment writes nothing either.
  prompter.answerSaveFile(FileDialogAnswer{(out / "run.dcy").string(), 1}).answerText(std::nullopt);
  EXPECT_FALSE(state->saveDecayFileCommand());
  EXPECT_FALSE(fs::exists(out / "run.dcy"));
  // The dialog's proposed pattern is no name.
  prompter.answerSaveFile(FileDialogAnswer{(out / "*.dcy").string(), 1});
  EXPECT_FALSE(state->saveDecayFileCommand());
  EXPECT_FALSE(fs::exists(out / "*.dcy"));
  EXPECT_TRUE(prompter.problems().empty());
}

// A workbook with a formula cell must be refused without touching the loaded reports or fields; a
// good one replaces them.
TEST_F(MorvelStateTest, WorkbookOpensOnlyWhenGood) {
  openSeries(writeSeries("book", 6));
  const std::size_t reports = state->dataSet().files.size();
  const fs::path dir = orvane::testing::scratchFolder("decay-state", "books");
  testing::WorkbookWriter w;
  // Row 1 holds EOB at 15 January 08:00. Rows 2 to 7 hold rate, rate error, live time, date and
  // time, with row r counted at (8 + r) h, so row 2 is 10:00, 7200 s after EOB.
  w.date(1, 4, testing::serialDay(2024, 1, 15));
  w.time(1, 5, 8.0 / 24.0);
  for (int r = 2; r <= 7; ++r) {
    w.number(r, 1, 100.0 * std::exp(-0.1 * r));
    w.number(r, 2, 1.0);
    w.number(r, 3, 1800.0);
    w.date(r, 4, testing::serialDay(2024, 1, 15));
    w.time(r, 5, (8.0 + r) / 24.0);
  }
  testing::WorkbookWriter bad = w;
  // The bad copy differs only by a formula in row 4, column 2, which the message must name.
  bad.formula(4, 2, 1.0);
  ASSERT_TRUE(bad.save(dir / "bad.xls"));
  ASSERT_TRUE(w.save(dir / "good.xls"));

  state->fields().energy = "661.66";
  prompter.answerOpenFile(FileDialogAnswer{(dir / "bad.xls").string(), 1});
  EXPECT_FALSE(state->openWorkbookCommand());
  EXPECT_NE(messages().back().find("row 4, column 2"), std::string::npos) << messages().back();
  EXPECT_EQ(state->dataSet().files.size(), reports);
  EXPECT_EQ(state->fields().energy, "661.66");
  EXPECT_EQ(prompter.recordsOf(Kind::OpenFile).back().dialog.filter, "Excel file(*.xls)|*.xls");

  prompter.answerOpenFile(FileDialogAnswer{(dir / "good.xls").string(), 1});
  ASSERT_TRUE(state->openWorkbookCommand());
  // A workbook load sets energy to 0 and delta to 1, and takes EOB from row 1.
  EXPECT_EQ(state->fields().energy, "0");
  EXPECT_EQ(state->fields().delta, "1");
  EXPECT_EQ(state->fields().eob, "20240115080000");
  EXPECT_EQ(state->points().size(), 6u);
  EXPECT_DOUBLE_EQ(state->points()[0].secondsFromEob, 7200.0);
}

TEST_F(MorvelStateTest, DataSetDialogList) {
  // The three reports are s01 to s03; s01 is copied 51 times to go past the limit of 50 reports.
  const Series s = writeSeries("list", 3);
  // Fifty copies and one more: the 50th is added, then "Data >50", the rest is not.
  std::vector<std::string> names;
  for (int i = 0; i < 51; ++i) {
    const std::string name = "c" + std::to_string(i) + ".res";
    fs::copy_file(s.folder / "s01.res", s.folder / name);
    names.push_back(name);
  }
  orvane::testing::writeFile(s.folder / "broken.res", "FILE NAME : x\n");
  DataSetList list(prompter);
  // The broken report is refused with a message naming it, while s02 is still added.
  EXPECT_EQ(list.addReports(s.folder.string(), {"broken.res", "s02.res"}), 1);
  EXPECT_NE(messages().back().find("broken.res"), std::string::npos);
  // With one report already in the list, only 49 copies fit before the limit of 50.
  EXPECT_EQ(list.addReports(s.folder.string(), names), 49);
  EXPECT_EQ(messages().back(), "Data >50");
  EXPECT_EQ(list.dataSet().files.size(), 50u);
  EXPECT_EQ(list.addReports(s.folder.string(), {"s03.res"}), 0);  // full: said again, not silently ignored
  EXPECT_EQ(messages().back().substr(0, 8), "Data >50");
  EXPECT_EQ(list.reportFolder(), s.folder.string() + "/");

  // Removing rows 0 and 2 leaves 48 reports of two peaks each, and the peak file indices are
  // renumbered so the last peak points at report 47.
  list.removeRows({0, 2});
  EXPECT_EQ(list.dataSet().files.size(), 48u);
  EXPECT_EQ(list.dataSet().peaks.size(), 96u);
  EXPECT_EQ(list.dataSet().peaks.back().file, 47);

  // Efficiency files: paired, shown, counted; the question while some report has none.
  const fs::path eff = s.folder / "det1.eff";
  orvane::testing::writeFile(
      eff,
      "[Selkin calib date]\r\n2024/01/10    12:00:00\r\n[comments]\r\nHPGe 1, 10 cm\r\n[E(keV) boundary]\r\n200\r\n");
  // The efficiency file is paired with rows 1 and 3; the grid shows its path and the line after
  // [comments].
  EXPECT_TRUE(list.pairEfficiency(eff.string(), {1, 3}));
  EXPECT_EQ(list.grid().rows[1][4], eff.string());
  EXPECT_EQ(list.grid().rows[1][5], "HPGe 1, 10 cm");
  EXPECT_EQ(list.dataSet().efficiencyFiles(), 2);
  EXPECT_FALSE(list.pairEfficiency((s.folder / "s01.res").string(), {}));  // no "[comments]": refused by name
  prompter.answerYesNo(true);
  // Yes to the question returns false, so the list dialog stays open; No lets it close.
  EXPECT_FALSE(list.confirm());  // Yes: back to the dialog
  EXPECT_EQ(prompter.recordsOf(Kind::YesNo).back().text, "SET EFF data file !\r\nDo you set eff file ?");
  prompter.answerYesNo(false);
  EXPECT_TRUE(list.confirm());
  EXPECT_TRUE(prompter.problems().empty());
}

}  // namespace
}  // namespace orvane::decay
