// The main window's commands and the report window's computation, driven headless through a scripted prompter.
#include "efficiency/calibration_session.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/scripted_prompter.h"
#include "common/testing/report_builder.h"
#include "efficiency/report_points.h"
#include "efficiency/tests/test_support.h"

namespace orvane::efficiency {
namespace {

namespace fs = std::filesystem;
using Kind = ScriptedPrompter::Kind;

// A session with the starter database and two labels, started without a settings file.
struct Fixture {
  // Writes the starter database into a scratch folder and points databaseDir at it before start(),
  // so start finds the database and prompts nothing, as the empty records check confirms.
  explicit Fixture(const std::string& name) : dir(testing::scratchFolder(name)) {
    const std::string error = nuclides::writeStarterDatabase(nuclides::NuclideDatabase::fileInDirectory(dir));
    EXPECT_EQ(error, "");
    session = std::make_unique<CalibrationSession>(prompter, dir.string());
    session->settings().databaseDir = dir.string();
    session->start();
    EXPECT_TRUE(prompter.records().empty());
    auto& sources = session->settings().sources;
    // addLabel returns no notice on success, hence EXPECT_FALSE. The second label names a nuclide
    // that passes validation, which only checks for emptiness, but is absent from the database;
    // the label-1 choice below relies on this.
    EXPECT_FALSE(sources.addLabel({"Eu-152 point source", "Eu-152g", "201711010000", "484000", "7000"}));
    EXPECT_FALSE(sources.addLabel({"Unknown", "Xx-999g", "201711010000", "1000", "10"}));
  }
  fs::path dir;
  ScriptedPrompter prompter;
  std::unique_ptr<CalibrationSession> session;
};

// A report of an Eu-152 measurement: peaks at 121.78, 344.28 and 1408.01 keV (channel x 0.25), rates area / 3600.
fs::path euReport(const fs::path& dir, bool withDate = true) {
  orvane::testing::ReportBuilder b;
  // Channels times 0.25 give the energies: 487.12, 1377.12 and 5632.04 become 121.78, 344.28 and
  // 1408.01 keV. Without a date, the header's date and time are empty, which the no-date test
  // relies on.
  b.header("/data/Eu152_point.chn", "Eu-152 point source", withDate ? "18AUG16" : "", withDate ? "13:04:05" : "", 615.1)
      .tableHeader()
      .peak(1, 487.12, 360000, 470, 500, 1200)
      .peak(2, 1377.12, 180000, 1360, 1390, 900)
      .peak(4, 5632.04, 36000, 5610, 5650, 400);
  const fs::path path = dir / "Eu152_point.res";
  testing::writeFile(path, b.text());
  return path;
}

TEST(OpenReport, DialogAnswersAndTheirMessages) {
  Fixture f("open-report");
  // The four scripted answers are used in order: cancel, an empty name, a .txt file, then a .res
  // file. Only the last makes chooseReport return a path.
  f.prompter.answerOpenFile(std::nullopt)
      .answerOpenFile(FileDialogAnswer{"", 1})
      .answerOpenFile(FileDialogAnswer{"/data/run/report.txt", 2})
      .answerOpenFile(FileDialogAnswer{"/data/run/report.res", 1});
  EXPECT_FALSE(f.session->chooseReport());
  EXPECT_FALSE(f.session->chooseReport());
  EXPECT_FALSE(f.session->chooseReport());
  EXPECT_EQ(f.session->chooseReport(), "/data/run/report.res");
  // reportDir becomes the folder of the accepted file, without a trailing slash.
  EXPECT_EQ(f.session->settings().reportDir, "/data/run");
  const auto messages = f.prompter.recordsOf(Kind::Message);
  // The three refused answers give three messages; the accepted file adds none.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].text, "Accidental Error \r\nError Code: 32755\r\nCancel by user.\r\n");
  EXPECT_EQ(messages[0].icon, MessageIcon::Question);
  EXPECT_EQ(messages[1].text, "File name Not set ");
  EXPECT_EQ(messages[2].text, "Not res Data ");
  for (const auto& m : messages) EXPECT_EQ(m.title, "Error...");
  EXPECT_EQ(f.prompter.recordsOf(Kind::OpenFile)[0].dialog.filter, "res file|*.res|All File|*.*");
}

TEST(ReportPoints, PointsFromTheReportCarryTheLabelTheyWereComputedWith) {
  Fixture f("report-points");
  ReportPoints window(euReport(f.dir).string(), f.session->settings(), f.session->database(), f.prompter);
  ASSERT_TRUE(window.loaded()) << window.message();
  EXPECT_NE(window.text().find("FILE NAME : /data/Eu152_point.chn\n"), std::string::npos);
  ASSERT_EQ(window.labelChoices().size(), 2u);
  // A label choice is the label's 24-character field, blank-padded.
  EXPECT_EQ(window.labelChoices()[0], "Eu-152 point source     ");

  // Chooses label index 0 with tolerance "0.5" and cutoff "2"; both texts are stored as floats
  // into the settings the session shares.
  ASSERT_TRUE(window.setEfficiency(0, "0.5", "2"));
  EXPECT_EQ(f.session->settings().tolerance, 0.5f);
  EXPECT_EQ(f.session->settings().cutoff, 2.0f);
  ASSERT_EQ(window.points().size(), 3u) << f.prompter.records().size();
  EXPECT_EQ(window.points()[0].energy, 121.7817f);
  EXPECT_EQ(window.points()[2].energy, 1408.006f);
  for (const auto& p : window.points()) EXPECT_EQ(p.label, 0);
  // 2017-11-01 00:00 to 2018-08-16 13:04:05 with Eu-152's 13.537 y.
  EXPECT_DOUBLE_EQ(window.outcome().decayFactor, std::exp(-std::log(2.0) * 24930245.0 / (13.537 * 31557600.0)));
  // For the first peak, 360000 counts / 3600 s gives 100. That is divided by 0.2867 and by the
  // decayed certified activity, then multiplied by 100.
  const double expected = 100.0 / 0.2867 / (484000.0 * window.outcome().decayFactor) * 100.0;
  EXPECT_NEAR(window.points()[0].efficiency, expected, expected * 1e-6);
  // The table shows each energy 8 characters wide with two decimals.
  EXPECT_EQ(window.rows()[0].energy, "  121.78");

  // Another choice that computes nothing leaves the points and their label as they were.
  EXPECT_FALSE(window.setEfficiency(std::nullopt, "x", ""));
  // Without a label choice nothing is computed, and the tolerance text "x" is not stored either.
  EXPECT_EQ(f.session->settings().tolerance, 0.5f);
  // Label 1 names Xx-999g, which is not in the database. The result is one "ERROR" message, and
  // the points from label 0 stay.
  EXPECT_FALSE(window.setEfficiency(1, "1", "1"));
  const auto messages = f.prompter.recordsOf(Kind::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "This nucl. does not exist on DB!");
  EXPECT_EQ(messages[0].title, "ERROR");
  ASSERT_EQ(window.points().size(), 3u);
  for (const auto& p : window.points()) EXPECT_EQ(p.label, 0);
}

TEST(ReportPoints, AReportWithoutADateGivesNoPoints) {
  Fixture f("report-no-date");
  ReportPoints window(euReport(f.dir, false).string(), f.session->settings(), f.session->database(), f.prompter);
  ASSERT_TRUE(window.loaded());
  // The report loads, but without a measurement time no efficiency can be computed, so there are
  // no points and one message.
  EXPECT_FALSE(window.setEfficiency(0, "1", "1"));
  EXPECT_TRUE(window.points().empty());
  const auto messages = f.prompter.recordsOf(Kind::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find("the measurement time is not known"), std::string::npos) << messages[0].text;
}

TEST(ReportPoints, AFileThatIsNoReportIsNotLoaded) {
  Fixture f("report-not");
  // A text without the report layout is not loaded, and the message names the file.
  testing::writeFile(f.dir / "notes.res", "just some notes\n");
  ReportPoints window((f.dir / "notes.res").string(), f.session->settings(), f.session->database(), f.prompter);
  EXPECT_FALSE(window.loaded());
  EXPECT_NE(window.message().find("notes.res"), std::string::npos);
}

// Efficiencies follow a log-log curve: quadratic in x = log10(E) below x = 2.2 (about 158 keV) and
// linear above it. At 1408 keV, x ≈ 3.149 gives y ≈ -2.234, an efficiency of about 0.0058.
std::vector<DataPoint> detectorPoints() {
  std::vector<DataPoint> points;
  for (float e : {53.0f, 81.0f, 122.0f, 244.0f, 344.0f, 779.0f, 964.0f, 1408.0f}) {
    const double x = std::log10(e);
    const double y = x < 2.2 ? -10.0 + 9.6 * x - 2.2 * x * x : 0.6 - 0.9 * x;
    points.push_back({e, static_cast<float>(std::pow(10.0, y)), 2.0f, 10.0f, 0});
  }
  return points;
}

TEST(Session, TheTableTakesAtMost1025Points) {
  Fixture f("table-limit");
  const std::vector<DataPoint> many(1000, DataPoint{100.0f, 1.0f, 1.0f, 1.0f, 0});
  // 1000 + 26 = 1026 exceeds the 1025-point limit, so the whole batch is refused and the count
  // stays 1000. Adding 25 instead fills exactly 1025.
  ASSERT_TRUE(f.session->appendPoints(many));
  EXPECT_FALSE(f.session->appendPoints(std::vector<DataPoint>(26, DataPoint{})));
  EXPECT_EQ(f.session->points().size(), 1000u);
  ASSERT_TRUE(f.session->appendPoints(std::vector<DataPoint>(25, DataPoint{})));
  EXPECT_EQ(f.session->points().size(), 1025u);
  const auto messages = f.prompter.recordsOf(Kind::Message);
  // Only the refused batch produced a message.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find("at most 1025 points"), std::string::npos);
}

TEST(Session, DelTwiceRestoresAPointAndTheCursorStaysInTheTable) {
  Fixture f("del-cursor");
  ASSERT_TRUE(f.session->appendPoints(detectorPoints()));
  // The cursor stays at row 0 when moved up from there; later, twenty steps down stop at row 7,
  // the last of eight points.
  f.session->moveCursor(-1);
  EXPECT_EQ(f.session->cursor(), 0u);
  f.session->moveCursor(1);
  f.session->moveCursor(1);
  EXPECT_EQ(f.session->cursor(), 2u);
  // Exclusion makes the energy negative; a second toggle restores it.
  f.session->toggleExclusion();
  EXPECT_EQ(f.session->points()[2].energy, -122.0f);
  f.session->toggleExclusion();
  EXPECT_EQ(f.session->points()[2].energy, 122.0f);
  for (int i = 0; i < 20; ++i) f.session->moveCursor(1);
  EXPECT_EQ(f.session->cursor(), 7u);
}

TEST(Session, CalFitsAndAFailedCalKeepsTheCurve) {
  Fixture f("cal");
  ASSERT_TRUE(f.session->appendPoints(detectorPoints()));
  ASSERT_TRUE(f.session->cal());
  const EfficiencyCurve fitted = f.session->curve();
  EXPECT_TRUE(fitted.exists());
  // jump accepts a value followed by a unit. A value below 10 keV returns the previous text
  // unchanged.
  EXPECT_EQ(f.session->jump("661.66 keV"), *jumpText(fitted, 661.66));
  EXPECT_EQ(f.session->jump("5"), *jumpText(fitted, 661.66));  // below 10 keV: the box keeps its text

  // Exclude all but two energies: no boundary gives a fit; the curve stays.
  for (std::size_t i = 0; i < 6; ++i) {
    // Excludes rows 0 to 5, leaving 964 and 1408 keV as the only active points.
    f.session->toggleExclusion();
    f.session->moveCursor(1);
  }
  EXPECT_FALSE(f.session->cal());
  // The failed fit keeps the earlier parameters and boundary, and shows exactly one message.
  EXPECT_EQ(f.session->curve().p, fitted.p);
  EXPECT_EQ(f.session->curve().boundary, fitted.boundary);
  EXPECT_EQ(f.prompter.recordsOf(Kind::Message).size(), 1u);

  // eraseAll clears the points and the curve, and returns the axes to their defaults.
  f.session->eraseAll();
  EXPECT_TRUE(f.session->points().empty());
  EXPECT_FALSE(f.session->curve().exists());
  EXPECT_EQ(f.session->axes(), PlotAxes{});
}

TEST(Session, SaveAndOpenTheEfficiencyFile) {
  Fixture f("save-open");
  // No curve yet: nothing is written.
  EXPECT_FALSE(f.session->saveEfficiencyFile(CivilDateTime{2026, 1, 15, 9, 30, 0}));
  EXPECT_TRUE(f.prompter.recordsOf(Kind::SaveFile).empty());

  ASSERT_TRUE(f.session->appendPoints(detectorPoints()));
  ASSERT_TRUE(f.session->cal());
  const EfficiencyCurve fitted = f.session->curve();
  const fs::path file = f.dir / "curves" / "hpge";
  fs::create_directories(file.parent_path());
  // Answers the save dialog with a path that has no extension, and the comment box with a text.
  // The file is then written with ".eff" appended.
  f.prompter.answerSaveFile(FileDialogAnswer{file.string(), 1}).answerText("HPGe at 20 cm");
  ASSERT_TRUE(f.session->saveEfficiencyFile(CivilDateTime{2026, 1, 15, 9, 30, 0}));
  const auto save = f.prompter.recordsOf(Kind::SaveFile);
  ASSERT_EQ(save.size(), 1u);
  EXPECT_EQ(save[0].dialog.filter, "eff file|*.eff|All File|*.*");
  EXPECT_EQ(save[0].dialog.suggestedName, "*.eff");
  const auto comment = f.prompter.recordsOf(Kind::Text);
  ASSERT_EQ(comment.size(), 1u);
  EXPECT_EQ(comment[0].text, "Input comment of this data.");
  EXPECT_EQ(comment[0].title, "COMMENT");
  EXPECT_EQ(f.session->settings().saveAsDir, file.parent_path().string());
  ASSERT_TRUE(fs::exists(file.string() + ".eff"));  // the default extension

  f.session->eraseAll();
  // Reopening after eraseAll restores the curve, the points, the comment and the save time,
  // written as "YYYY/MM/DD    HH:MM:SS".
  f.prompter.answerOpenFile(FileDialogAnswer{file.string() + ".eff", 1});
  ASSERT_TRUE(f.session->openEfficiencyFile());
  EXPECT_EQ(f.session->curve().p, fitted.p);
  EXPECT_EQ(f.session->points(), detectorPoints());
  EXPECT_EQ(f.session->fileComment(), "HPGe at 20 cm");
  EXPECT_EQ(f.session->fileDate(), "2026/01/15    09:30:00");
  // Opening the file also sets the axes from the loaded data, here ymax 1 and ymin -4.
  EXPECT_EQ(f.session->axes().ymax, 1);
  EXPECT_EQ(f.session->axes().ymin, -4);

  // A damaged file changes nothing.
  testing::writeFile(f.dir / "damaged.eff", "[E(keV) boundary]\r\n150\r\n[parm err]\r\n1 2 3\r\n");
  f.prompter.answerOpenFile(FileDialogAnswer{(f.dir / "damaged.eff").string(), 1});
  EXPECT_FALSE(f.session->openEfficiencyFile());
  EXPECT_EQ(f.session->curve().p, fitted.p);
  EXPECT_EQ(f.session->points(), detectorPoints());
  EXPECT_EQ(f.prompter.recordsOf(Kind::Message).back().title, "Error...");
}

TEST(Session, ResultPage) {
  EfficiencyCurve c;
  c.boundary = 163.0;
  c.p = {-10.0, 9.6, -2.2, 1.25, -0.5};
  c.s = {0.1, 0.2, 0.05, 0.001, 0.0};
  // The page starts with its print time, then the calibration date and comment as given, and the
  // boundary as " 163 ". Parameters follow in exponent form separated by two blanks, and the page
  // ends with an empty line.
  const auto lines = resultPageLines("2026/01/15    09:30:00", "HPGe", c, CivilDateTime{2026, 2, 1, 14, 5, 9});
  const std::vector<std::string> expected = {
      "Selkin RESULT                             2026/02/01 14:05:09",
      "[calib date]",
      "2026/01/15    09:30:00",
      "[comments]",
      "HPGe",
      "[E(keV) boundary]",
      " 163 ",
      "[parm; p1 to p5 of f(x)=p1+p2x+p3x^2, =p4+p5x]",
      "-1.00000e+01  9.60000e+00  -2.20000e+00  1.25000e+00  -5.00000e-01",
      "[parm err]",
      "1.00000e-01  2.00000e-01  5.00000e-02  1.00000e-03  .00000e+00",  // "#": no digit before the point
      ""};
  EXPECT_EQ(lines, expected);
}

TEST(Session, StartAsksForTheDatabaseOnceWhenItIsMissing) {
  const auto dir = testing::scratchFolder("start-no-db");
  ScriptedPrompter prompter;
  // In an empty folder with the dialog cancelled, start asks once, shows one message and keeps the
  // default registry.
  prompter.answerOpenFile(std::nullopt);
  CalibrationSession session(prompter, dir.string());
  session.start();
  EXPECT_EQ(prompter.recordsOf(Kind::OpenFile).size(), 1u);
  EXPECT_EQ(prompter.recordsOf(Kind::Message).size(), 1u);
  EXPECT_EQ(session.settings().sources.nuclides().size(), 11u);
  EXPECT_TRUE(session.settings().sources.labels().empty());
  // saveSettings writes selkin.inf into the folder given to the session, although no settings file
  // existed before.
  ASSERT_TRUE(session.saveSettings());
  EXPECT_TRUE(fs::exists(dir / "selkin.inf"));
}

}  // namespace
}  // namespace orvane::efficiency
