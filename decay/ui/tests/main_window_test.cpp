// The morvel window driven through its widgets: captions, menus and tabs, the decay-type and component rules, a data
// set chosen in the "Morvel  Open file..." dialog, the fit on showing the PLOT tab with its grids and report, and
// morvel.inf at "Exit". Questions are answered by a scripted prompter.
#include "decay/ui/main_window.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/scripted_prompter.h"
#include "common/text_file.h"
#include "decay/ui/data_set_dialog.h"
#include "gui/folder_file_lists.h"

using namespace orvane;
using namespace orvane::decay;
using namespace orvane::decay::ui;
namespace fs = std::filesystem;

namespace {

// Lives under the build directory and is wiped on every call, so each test starts from an empty
// folder.
fs::path scratch(const std::string& name) {
  const fs::path dir = fs::path(ORVANE_BINARY_DIR) / "test-scratch" / "morvel-window" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Eight reports of a 6 h line at 511 keV, 30 min counts every 2 h from 1 h after 2024-01-15 08:00.
fs::path writeReports() {
  const fs::path dir = scratch("reports");
  // 0.0115525 is ln 2 / 60, so dividing by 6 and by 60 gives ln 2 over 21600 s, the decay constant
  // of a 6 h half-life.
  const double lambda = 0.0115525 / 6.0 / 60.0;
  for (int i = 0; i < 8; ++i) {
    // Counts start at 1 h, 3 h, …, 15 h after the reference time.
    const double start = 3600.0 * (1 + 2 * i);
    // Mean rate over a 1800 s count that starts at start, for 80 cps at the reference time: the
    // decay to start times (1 − e^(−λ·1800)) / (λ·1800).
    const double rate = 80.0 * std::exp(-lambda * start) * -std::expm1(-lambda * 1800.0) / (lambda * 1800.0);
    // Clock time in seconds since midnight: 08:00 plus start, so the first report is dated
    // 09:00:00.
    const int t = 8 * 3600 + static_cast<int>(start);
    char text[1024];
    std::snprintf(text, sizeof text,
                  "FILE NAME : /s/r%d.chn\nComment   : count %d\n"
                  "Option    :  0  0  0  0  0  0                    Date      : 24JAN15 - %02d:%02d:%02d\n"
                  "Anal.Range:   74 to 4095 ch                      Meas. Time:    1800.00 sec\n"
                  "   1   2044.00  0.02   511.00     %10.2f     100.00  %10.5f  %10.6f     0.50   3.10 2030 2060  4\n",
                  i + 1, i + 1, t / 3600, (t % 3600) / 60, t % 60, rate * 1800, rate, rate * 0.005);
    // Binary mode keeps the "\n" line endings exactly as written.
    std::ofstream(dir / ("r" + std::to_string(i + 1) + ".res"), std::ios::binary) << text;
  }
  return dir;
}

QAction* findAction(QWidget& window, const char* name) {
  return window.findChild<QAction*>(QString::fromUtf8(name));
}

}  // namespace

class MorvelWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test function, so every test gets an empty system folder and a fresh prompter
  // with no queued answers.
  void init() {
    system_ = scratch("system");
    prompter_ = std::make_unique<ScriptedPrompter>();
  }

  void captionMenusAndTabs() {
    MainWindow w(*prompter_, system_.string());
    // The test build relies on the default revision of 1.
    QCOMPARE(w.windowTitle(), QStringLiteral("Morvel Ver:1.1, Rev:1"));
    QStringList menus;
    for (QAction* a : w.menuBar()->actions()) menus << a->text();
    QCOMPARE(menus, (QStringList{"&File", "Cal", "Option"}));
    QCOMPARE(w.findChild<QMenu*>("openMenu")->title(), QStringLiteral("Open File..."));
    QCOMPARE(findAction(w, "openReportsAction")->text(), QStringLiteral("res"));
    QCOMPARE(findAction(w, "openWorkbookAction")->text(), QStringLiteral("xls"));
    QCOMPARE(findAction(w, "saveAction")->text(), QStringLiteral("Save dcy"));
    QCOMPARE(findAction(w, "printAction")->text(), QStringLiteral("Print"));
    QCOMPARE(findAction(w, "exitAction")->text(), QStringLiteral("Exit"));
    QCOMPARE(w.tabs()->count(), 4);
    QCOMPARE(w.tabs()->tabText(kPlotTab), QStringLiteral("PLOT"));
    QCOMPARE(w.tabs()->tabText(kOptionTab), QStringLiteral("Cal Option"));
    QCOMPARE(w.tabs()->tabText(kDataTab), QStringLiteral(" Raw and Fit data"));
    QCOMPARE(w.tabs()->currentIndex(), static_cast<int>(kPlotTab));
    // The grids carry their headers from the start.
    QCOMPARE(w.resultsTable()->columnCount(), 7);
    QCOMPARE(w.resultsTable()->horizontalHeaderItem(3)->text(), QStringLiteral("cps at eob"));
    QCOMPARE(w.pointsTable()->horizontalHeaderItem(2)->text(), QStringLiteral("fromEOB (h)"));
  }

  void decayTypeAndComponentRules() {
    MainWindow w(*prompter_, system_.string());
    // The window must be shown for the isVisible checks below to mean anything.
    w.show();
    w.tabs()->setCurrentIndex(kOptionTab);
    QVERIFY(!w.decayButton()->isChecked());
    QVERIFY(!w.growthButton()->isChecked());
    QVERIFY(!w.growthButton()->isEnabled());
    QVERIFY(!w.componentButton(1)->isEnabled());
    QVERIFY(w.energyEdit()->text().isEmpty());
    QVERIFY(w.growthBox()->isHidden());

    w.decayButton()->click();
    for (int k = 1; k <= 5; ++k) QVERIFY(w.componentButton(k)->isEnabled());
    w.componentButton(3)->click();
    for (int k = 1; k <= 5; ++k) {
      QCOMPARE(w.halfLifeEdit(k)->isVisible(), k <= 3);
      QCOMPARE(w.unknownButton(k)->isEnabled(), k <= 3);
    }
    w.unknownButton(2)->click();
    QVERIFY(w.unknownButton(2)->isChecked());
    // Going from three components to one clears the unknown choice, even the unknown 2 that was
    // checked.
    w.componentButton(1)->click();  // the unknown choice is cleared
    for (int k = 1; k <= 5; ++k) QVERIFY(!w.unknownButton(k)->isChecked());
    QVERIFY(w.halfLifeEdit(1)->isVisible());
    QVERIFY(!w.halfLifeEdit(2)->isVisible());
  }

  void dataSetDialogFitGridsReportAndExit() {
    const fs::path reports = writeReports();
    MainWindow w(*prompter_, system_.string());
    w.show();
    w.tabs()->setCurrentIndex(kOptionTab);
    w.energyEdit()->setText(QStringLiteral("511"));
    w.deltaEdit()->setText(QStringLiteral("2"));
    w.efficiencyEdit()->setText(QStringLiteral("50"));
    w.branchingEdit()->setText(QStringLiteral("100"));
    w.decayButton()->click();
    w.componentButton(1)->click();
    w.unknownButton(1)->click();
    w.halfLifeEdit(1)->setText(QStringLiteral("6h"));

    // The dialog: the reports chosen with "Set ddf", then OK, answering No to the efficiency question.
    prompter_->answerYesNo(false);
    bool dialogSeen = false;
    // openReportsCommand blocks in the dialog's exec(), so this zero-delay task runs inside the
    // dialog's event loop and drives it.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<DataSetDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialogSeen = true;
      QCOMPARE(dialog->windowTitle(), QStringLiteral("Morvel  Open file..."));
      dialog->reportLists()->setFolder(QString::fromStdString(reports.string()));
      QVERIFY(dialog->reportLists()->selectFiles(
          {"r1.res", "r2.res", "r3.res", "r4.res", "r5.res", "r6.res", "r7.res", "r8.res"}));
      dialog->findChild<QPushButton*>("setDdfButton")->click();
      QCOMPARE(dialog->table()->rowCount(), 8);
      QCOMPARE(dialog->table()->item(0, 3)->text(), QStringLiteral("count 1"));
      dialog->findChild<QPushButton*>("okButton")->click();
    });
    w.openReportsCommand();
    QVERIFY(dialogSeen);
    QCOMPARE(prompter_->recordsOf(ScriptedPrompter::Kind::YesNo).size(), std::size_t{1});
    // The data set sets the EOB to midnight of the earliest report day.
    QCOMPARE(w.eobEdit()->text(), QStringLiteral("20240115000000"));  // the earliest day
    QCOMPARE(w.pointsTable()->rowCount(), 9);                         // eight points and the EOB row
    // 08:00 is the reference time the rates were made for, so the fit should give back 80 cps.
    w.eobEdit()->setText(QStringLiteral("20240115080000"));

    QSignalSpy shown(&w, &MainWindow::plotShown);
    // Switching reads the fields, runs the set-up and fit, and emits plotShown exactly once.
    w.tabs()->setCurrentIndex(kPlotTab);
    QCOMPARE(shown.count(), 1);
    QVERIFY2(prompter_->recordsOf(ScriptedPrompter::Kind::Message).empty(),
             prompter_->records().empty() ? "" : prompter_->records().back().text.c_str());
    QCOMPARE(w.statusLabel()->text(), QStringLiteral("511keV, comp=1 unknownComp=1"));
    QCOMPARE(w.resultsTable()->rowCount(), 1);
    QCOMPARE(w.resultsTable()->item(0, 1)->text(), QStringLiteral("      6.000 h "));
    QCOMPARE(w.resultsTable()->item(0, 3)->text(), QStringLiteral("  8.0000e+001"));
    // 160 matches 80 / 0.50 / 1.00, from the 50 % efficiency and 100 % branching entered above.
    QCOMPARE(w.resultsTable()->item(0, 5)->text(), QStringLiteral("  1.6000e+002"));
    QCOMPARE(w.pointsTable()->rowCount(), 8);
    QCOMPARE(w.pointsTable()->horizontalHeaderItem(2)->text(), QStringLiteral("fromEOB (h)"));

    w.tabs()->setCurrentIndex(kReportTab);
    const QString report = w.reportView()->toPlainText();
    QVERIFY(report.startsWith(QStringLiteral("Morvel\n\n")));
    QVERIFY(report.contains(QStringLiteral("r1.res <--- not use eff data")));
    QVERIFY(report.contains(QStringLiteral("Energy=511keV, comp=1 unknownComp=1")));
    QVERIFY(report.contains(QStringLiteral("    iterations performed=")));

    // A failed fit empties the results.
    w.tabs()->setCurrentIndex(kOptionTab);
    // The set-up refuses "6 hours" with one message and leaves the previous fit in place.
    w.halfLifeEdit(1)->setText(QStringLiteral("6 hours"));
    w.tabs()->setCurrentIndex(kPlotTab);
    QCOMPARE(prompter_->recordsOf(ScriptedPrompter::Kind::Message).size(), std::size_t{1});
    QCOMPARE(w.resultsTable()->rowCount(), 1);  // a refused set-up leaves the last fit in place
    w.tabs()->setCurrentIndex(kOptionTab);
    w.halfLifeEdit(1)->setText(QStringLiteral("6h"));
    // A ten-digit EOB is refused with a message that starts with "EOB data/time".
    w.eobEdit()->setText(QStringLiteral("2024011508"));
    w.tabs()->setCurrentIndex(kPlotTab);
    QCOMPARE(prompter_->recordsOf(ScriptedPrompter::Kind::Message).back().text.substr(0, 13),
             std::string("EOB data/time"));

    // Exit stores the window place and writes morvel.inf, which holds 28 lines.
    findAction(w, "exitAction")->trigger();
    const TextLines inf = readTextFile(system_ / "morvel.inf");
    QVERIFY(inf.ok);
    QCOMPARE(inf.lines.size(), std::size_t{28});
    QCOMPARE(inf.lines[5], reports.string() + "/");  // "[res dir]" from "Set ddf"
    QVERIFY(inf.lines[12] != "0,0,0,0");             // row 1: the main window
    QVERIFY(inf.lines[13] != "0,0,0,0");             // row 2: the dialog
    QCOMPARE(inf.lines[11], std::string("0,0,0,0"));
    QVERIFY(prompter_->problems().empty());
  }

  void windowsReturnToTheirPlaces() {
    {
      MainWindow w(*prompter_, system_.string());
      // This window is never closed, so only the explicit saveSettings call writes the place.
      w.state().settings().windows[kMainWindowRow] = WindowSlot{1500, 1800, 9000, 12000};
      w.state().saveSettings();
    }
    MainWindow w(*prompter_, system_.string());
    // The test expects 15 twips per pixel, so the stored 12000×9000 gives 800×600.
    QCOMPARE(w.size(), QSize(12000 / 15, 9000 / 15));
  }

 private:
  fs::path system_;
  std::unique_ptr<ScriptedPrompter> prompter_;
};

QTEST_MAIN(MorvelWindowTest)
#include "main_window_test.moc"
