// The selkin windows driven through their widgets on the offscreen platform, with a scripted prompter and the
// starter nuclide database: menus and caption, a report's points through the modal report window, the Option window's
// lists and settings, the point cursor, "Jump", the efficiency file, the printed page and selkin.inf at closing.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "common/scripted_prompter.h"
#include "common/testing/report_builder.h"
#include "common/testing/scratch_files.h"
#include "common/text_file.h"
#include "efficiency/calibration_session.h"
#include "efficiency/selkin_settings.h"
#include "efficiency/ui/main_window.h"
#include "efficiency/ui/option_window.h"
#include "efficiency/ui/plot_widget.h"
#include "efficiency/ui/report_window.h"
#include "nuclides/database.h"
#include "nuclides/database_writer.h"

using namespace orvane;
using namespace orvane::efficiency;
using namespace orvane::efficiency::ui;
namespace fs = std::filesystem;

namespace {

// Runs `step` on the modal dialog of type T once it is open (the modal loop of exec() keeps running meanwhile).
template <class T>
void whenModal(std::function<void(T&)> step) {
  // A zero-delay timer queues the lambda, which then runs inside the modal exec() loop started by
  // the menu trigger that follows the call.
  QTimer::singleShot(0, [step] {
    // Polls up to 200 times at 10 ms, about two seconds, because the dialog may not be active yet
    // on the first pass.
    for (int tries = 0; tries < 200; ++tries) {
      if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
        step(*dialog);
        return;
      }
      // qWait keeps processing events, so the dialog can finish opening meanwhile.
      QTest::qWait(10);
    }
    // Records the failure when no active modal widget of type T turned up in time.
    QFAIL("the modal window did not open");
  });
}

// Searches all descendants and returns the first button whose text matches exactly, or nullptr
// when none does.
QPushButton* buttonNamed(QWidget& parent, const QString& text) {
  for (auto* b : parent.findChildren<QPushButton*>()) {
    if (b->text() == text) return b;
  }
  return nullptr;
}

// Matches a top-level menu title, then an item text inside that menu; returns nullptr when either
// is absent.
QAction* menuAction(QMainWindow& window, const QString& menu, const QString& item) {
  for (QAction* m : window.menuBar()->actions()) {
    if (m->text() != menu) continue;
    for (QAction* a : m->menu()->actions()) {
      if (a->text() == item) return a;
    }
  }
  return nullptr;
}

// A picture of a window under <build>/screenshots, to look at.
void savePicture(QWidget& w, const char* name) {
  // The folder is created on demand; save picks the image format from the file's suffix.
  const fs::path folder = fs::path(ORVANE_BINARY_DIR) / "screenshots";
  fs::create_directories(folder);
  w.grab().save(QString::fromStdString((folder / name).string()));
}

// Writes a six-peak report at reports/Eu152_point.res under dir and returns its path for the
// scripted open-file answer.
std::string euReport(const fs::path& dir) {
  orvane::testing::ReportBuilder b;
  b.header("/data/Eu152_point.chn", "Eu-152 point source", "18AUG16", "13:04:05", 615.1)
      .tableHeader()
      .peak(1, 487.12, 360000, 470, 500, 1200)
      .peak(2, 978.8, 75000, 960, 1000, 600)
      .peak(3, 1377.12, 180000, 1360, 1390, 900)
      .peak(4, 3115.6, 50000, 3100, 3130, 400)
      .peak(5, 3856.3, 47000, 3840, 3870, 400)
      .peak(6, 5632.04, 36000, 5610, 5650, 400);
  // A reports subfolder is used so the test can check that reportDir follows the opened report's
  // folder.
  const fs::path path = dir / "reports" / "Eu152_point.res";
  fs::create_directories(path.parent_path());
  orvane::testing::writeFile(path, b.text());
  return path.string();
}

}  // namespace

// Each test slot calls start with its own scratch name, and cleanup tears the objects down after
// every slot.
class SelkinWindowTest : public QObject {
  Q_OBJECT

 private:
  fs::path dir_;
  std::unique_ptr<ScriptedPrompter> prompter_;
  std::unique_ptr<CalibrationSession> session_;
  std::unique_ptr<MainWindow> window_;

  // Every test begins from a fresh folder holding the starter database and a settings file with
  // one label, so the session starts the same way each time.
  void start(const char* name) {
    dir_ = orvane::testing::scratchFolder("selkin-window", name);
    // An empty result from the writer means the database was written.
    QVERIFY(nuclides::writeStarterDatabase(nuclides::NuclideDatabase::fileInDirectory(dir_)).empty());
    SelkinSettings s;
    s.systemDir = dir_.string();
    s.databaseDir = dir_.string();
    // addLabel returns nothing on success; this label is the one every report test later picks at
    // index 0.
    QVERIFY(!s.sources.addLabel({"Eu-152 point source", "Eu-152g", "201711010000", "484000", "7000"}));
    QVERIFY(saveSettingsFile(settingsFilePath(dir_.string()), s).ok);
    prompter_ = std::make_unique<ScriptedPrompter>();
    session_ = std::make_unique<CalibrationSession>(*prompter_, dir_.string());
    session_->start();
    // Starting the session must not have asked or told the user anything.
    QVERIFY(prompter_->records().empty());
    // The 7 shows up as "Rev:7" in the caption checked below.
    window_ = std::make_unique<MainWindow>(*session_, *prompter_, 7);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  // Adds the report's six points the same way the report test does, without checking them.
  void addEuPoints() {
    // The scripted answer is queued before the trigger, because the file dialog is answered by the
    // prompter.
    prompter_->answerOpenFile(FileDialogAnswer{euReport(dir_), 1});
    // This must be scheduled before the trigger, since trigger blocks in exec() until the dialog
    // closes.
    whenModal<ReportWindow>([](ReportWindow& w) {
      w.labelChoice()->setCurrentIndex(0);
      buttonNamed(w, QStringLiteral("SET Efficiency"))->click();
      buttonNamed(w, QStringLiteral("OK"))->click();
    });
    menuAction(*window_, "File", "Open res File...")->trigger();
  }

 private slots:
  // The window goes first and the prompter last, because the window was built on the session and
  // prompter, and the session on the prompter.
  void cleanup() {
    window_.reset();
    session_.reset();
    prompter_.reset();
  }

  void captionMenusAndEmptyState() {
    start("caption");
    QCOMPARE(window_->windowTitle(), QStringLiteral("Selkin Ver:1.1, Rev:7"));
    for (const char* item : {"Open res File...", "Open eff File...", "Save eff parm", "Print", "Exit"}) {
      QVERIFY2(menuAction(*window_, "File", item), item);
    }
    QVERIFY(menuAction(*window_, "Erase", "All Data"));
    QVERIFY(menuAction(*window_, "Erase", "Member"));
    QCOMPARE(window_->energyBox()->text(), QStringLiteral("keV"));
    QCOMPARE(window_->resultBox()->text(), QStringLiteral("Engy:    .  (keV) Eff: .   e   (%)"));
    // With no points, the axes stay at their defaults.
    QCOMPARE(session_->axes(), PlotAxes{});
  }

  void reportPointsThroughTheModalWindow() {
    start("report");
    std::vector<std::string> gridEnergies;
    QString decay;
    prompter_->answerOpenFile(FileDialogAnswer{euReport(dir_), 1});
    // State is copied out by reference inside the dialog step and checked only after the trigger
    // returns.
    whenModal<ReportWindow>([&](ReportWindow& w) {
      QCOMPARE(w.windowTitle(), QStringLiteral("Open res file...  Set Efficiency"));
      QVERIFY(w.reportText()->toPlainText().startsWith(QStringLiteral("FILE NAME : /data/Eu152_point.chn\n")));
      QCOMPARE(w.labelChoice()->count(), 1);
      QCOMPARE(w.toleranceBox()->text(), QStringLiteral("1"));
      w.labelChoice()->setCurrentIndex(0);
      w.cutoffBox()->setText(QStringLiteral("2"));
      buttonNamed(w, QStringLiteral("SET Efficiency"))->click();
      // The grid is read before OK, because the dialog closes on accept.
      for (int r = 0; r < w.grid()->rowCount(); ++r) gridEnergies.push_back(w.grid()->item(r, 0)->text().toStdString());
      QCOMPARE(w.grid()->horizontalHeaderItem(1)->text(), QStringLiteral(" eff(%)"));
      decay = w.decayLine()->text();
      savePicture(w, "selkin-report-window.png");
      buttonNamed(w, QStringLiteral("OK"))->click();
    });
    menuAction(*window_, "File", "Open res File...")->trigger();
    // Energies show two decimals, right-aligned in eight characters, e.g. "  121.78".
    QCOMPARE(gridEnergies,
             (std::vector<std::string>{"  121.78", "  244.70", "  344.28", "  778.90", "  964.08", " 1408.01"}));
    // Only the leading digits of the decay factor are pinned.
    QVERIFY2(decay.startsWith(QStringLiteral("Decay factor 0.960")), qPrintable(decay));
    QCOMPARE(session_->points().size(), std::size_t{6});
    // The cutoff typed in the report window ends up in the session settings.
    QCOMPARE(session_->settings().cutoff, 2.0f);
    QCOMPARE(session_->settings().reportDir, (dir_ / "reports").string());
    // Rescaled to the points: efficiencies from about 0.01 % to 0.08 %.
    QCOMPARE(session_->axes().ymax, -1);
    QCOMPARE(session_->axes().ymin, -3);
    QVERIFY(window_->pointLine()->text().startsWith(QStringLiteral("Point 1 of 6: 121.78 keV")));
  }

  void cancelledReportWindowAddsNothing() {
    start("report-cancel");
    prompter_->answerOpenFile(FileDialogAnswer{euReport(dir_), 1});
    whenModal<ReportWindow>([](ReportWindow& w) {
      w.labelChoice()->setCurrentIndex(0);
      buttonNamed(w, QStringLiteral("SET Efficiency"))->click();
      buttonNamed(w, QStringLiteral("Cancel"))->click();
    });
    // Cancel rejects the dialog, so appendPoints is never called.
    menuAction(*window_, "File", "Open res File...")->trigger();
    QVERIFY(session_->points().empty());
  }

  void calCursorDelAndJump() {
    start("cal");
    addEuPoints();
    QCOMPARE(session_->points().size(), std::size_t{6});
    // Main-window buttons are found by object name rather than by caption.
    auto* cal = window_->findChild<QPushButton*>(QStringLiteral("cal"));
    cal->click();
    QVERIFY(session_->curve().exists());
    QVERIFY(window_->curveLine()->text().startsWith(QStringLiteral("Curve: boundary ")));

    // Starting from the first point, two Next clicks land on index 2.
    window_->findChild<QPushButton*>(QStringLiteral("next"))->click();
    window_->findChild<QPushButton*>(QStringLiteral("next"))->click();
    QCOMPARE(session_->cursor(), std::size_t{2});
    window_->findChild<QPushButton*>(QStringLiteral("del"))->click();
    QVERIFY(session_->points()[2].excluded());
    QVERIFY(window_->pointLine()->text().endsWith(QStringLiteral("(excluded)")));
    // A second Del on the same point toggles the exclusion back off.
    window_->findChild<QPushButton*>(QStringLiteral("del"))->click();
    QVERIFY(!session_->points()[2].excluded());
    window_->findChild<QPushButton*>(QStringLiteral("previous"))->click();
    QCOMPARE(session_->cursor(), std::size_t{1});

    window_->energyBox()->setText(QStringLiteral("661.66"));
    window_->findChild<QPushButton*>(QStringLiteral("jump"))->click();
    // The Jump text must equal what jumpText yields for the same curve and energy.
    QCOMPARE(window_->resultBox()->text().toStdString(), *jumpText(session_->curve(), 661.66));

    // Erasing all data clears both the points and the fitted curve.
    menuAction(*window_, "Erase", "All Data")->trigger();
    QVERIFY(session_->points().empty());
    QVERIFY(!session_->curve().exists());
  }

  void optionWindowListsAndSettings() {
    start("option");
    whenModal<OptionWindow>([this](OptionWindow& w) {
      QCOMPARE(w.windowTitle(), QStringLiteral("Option"));
      QCOMPARE(w.labelGrid()->rowCount(), 1);
      QCOMPARE(w.labelGrid()->horizontalHeaderItem(2)->text(), QStringLiteral("Calib Date"));
      // The starter database lists 11 nuclides.
      QCOMPARE(w.nuclideList()->count(), 11);
      // A label with a day past the month's end is refused with its message.
      w.labelBox()->setText(QStringLiteral("Ba-133 point source"));
      w.nuclideChoice()->setCurrentIndex(1);
      // The 30 February date is refused; its "Check Date" message is the only one counted at the
      // end.
      w.dateBox()->setText(QStringLiteral("201702300000"));
      w.activityBox()->setText(QStringLiteral("210900"));
      w.errorBox()->setText(QStringLiteral("2100"));
      // Tab 0 holds the labels and tab 1 the nuclides; both have an "Add" button, so the search is
      // limited to one tab.
      buttonNamed(*w.tabs()->widget(0), QStringLiteral("Add"))->click();
      QCOMPARE(w.labelGrid()->rowCount(), 1);
      // Hour 24 passes the date check, so the label is added.
      w.dateBox()->setText(QStringLiteral("201711012400"));
      buttonNamed(*w.tabs()->widget(0), QStringLiteral("Add"))->click();
      QCOMPARE(w.labelGrid()->rowCount(), 2);
      QCOMPARE(w.labelGrid()->item(1, 1)->text(), QStringLiteral("Ba-133g"));
      savePicture(w, "selkin-option-window.png");
      // A successful add clears the date box.
      QVERIFY(w.dateBox()->text().isEmpty());

      // A nuclide checked against the database.
      w.elementBox()->setText(QStringLiteral("co"));
      // Lower-case "co" with mass "60g" is accepted, and the list shows it as "Co- 60g ".
      w.massBox()->setText(QStringLiteral("60g"));
      buttonNamed(*w.tabs()->widget(1), QStringLiteral("Add"))->click();
      QCOMPARE(w.nuclideList()->count(), 12);
      QCOMPARE(w.nuclideList()->item(11)->text(), QStringLiteral("Co- 60g "));
      w.nuclideList()->setCurrentRow(0);
      // The first name is kept without any message, since the message count at the end stays at
      // one.
      buttonNamed(*w.tabs()->widget(1), QStringLiteral("Delete"))->click();
      QCOMPARE(w.nuclideList()->count(), 12);  // the first name stays

      w.tabs()->setCurrentIndex(2);
      w.toleranceBox()->setText(QStringLiteral("0.7"));
      w.directoryBox()->setText(QString::fromStdString(dir_.string() + "/"));
      // Switching tabs calls takeSettings, so the tolerance reaches the session while the window
      // is still open.
      w.tabs()->setCurrentIndex(0);  // a tab change takes the settings
      QCOMPARE(session_->settings().tolerance, 0.7f);
      w.cutoffBox()->setText(QStringLiteral("1.5"));
      buttonNamed(w, QStringLiteral("Close"))->click();
    });
    // The click blocks in the modal loop until Close.
    window_->findChild<QPushButton*>(QStringLiteral("option"))->click();
    // The cutoff typed after the last tab change is still taken on closing.
    QCOMPARE(session_->settings().cutoff, 1.5f);
    // The trailing "/" typed in the directory box is not kept.
    QCOMPARE(session_->settings().databaseDir, dir_.string());
    QCOMPARE(session_->settings().sources.labels().size(), std::size_t{2});
    // Closing stored the Option window's placement.
    QVERIFY(session_->settings().windows[kOptionWindowSlot].width > 0);
    const auto messages = prompter_->recordsOf(ScriptedPrompter::Kind::Message);
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0].text, std::string("Check Date"));
    QCOMPARE(messages[0].title, std::string("ERROR"));
  }

  void efficiencyFileSavedAndOpened() {
    start("eff");
    addEuPoints();
    window_->findChild<QPushButton*>(QStringLiteral("cal"))->click();
    const fs::path file = dir_ / "detector.eff";
    // Saving asks for a path, then a comment; both answers are queued in that order.
    prompter_->answerSaveFile(FileDialogAnswer{file.string(), 1}).answerText("HPGe");
    menuAction(*window_, "File", "Save eff parm")->trigger();
    QVERIFY(fs::exists(file));
    // The curve is copied before Erase clears it, so it can be compared after reopening.
    const EfficiencyCurve saved = session_->curve();
    menuAction(*window_, "Erase", "All Data")->trigger();
    prompter_->answerOpenFile(FileDialogAnswer{file.string(), 1});
    menuAction(*window_, "File", "Open eff File...")->trigger();
    // Reopening the file restores the curve parameters, the six points and the comment.
    QCOMPARE(session_->curve().p, saved.p);
    QCOMPARE(session_->points().size(), std::size_t{6});
    QCOMPARE(session_->fileComment(), std::string("HPGe"));
  }

  void printedPageAsPdf() {
    start("print");
    addEuPoints();
    window_->findChild<QPushButton*>(QStringLiteral("cal"))->click();
    const gui::PrintDocument doc = window_->printDocument();
    QCOMPARE(doc.pages.size(), std::size_t{1});
    QVERIFY(doc.pages[0].lines[0].rfind("Selkin RESULT", 0) == 0);
    // After the 13-character title, spaces run up to column 42.
    QCOMPARE(doc.pages[0].lines[0].find_first_not_of(' ', 13), std::size_t{42});  // three print zones later
    QVERIFY(doc.pages[0].plot);
    const QString pdf = QString::fromStdString((dir_ / "page.pdf").string());
    QString error;
    QVERIFY2(window_->printToPdf(pdf, &error), qPrintable(error));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The PDF has already been written at this point; only the text check needs pdftotext.
    if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    QProcess p;
    // -layout keeps the column layout, and "-" sends the text to standard output.
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* t : {"Selkin RESULT", "[E(keV) boundary]", "[parm err]", "Energy(keV)", "1000"}) {
      QVERIFY2(text.contains(QString::fromUtf8(t)), t);
    }
  }

  // Only closing the window should write the settings file that is read back here.
  void closingWritesTheSettings() {
    start("close");
    window_->move(40, 30);
    window_->resize(1000, 700);
    const int width = window_->width();
    window_->close();
    const TextLines written = readTextFile(settingsFilePath(dir_.string()));
    QVERIFY(written.ok);
    SelkinSettings s;
    std::vector<std::string> notes;
    readSettingsLines(written.lines, s, notes);
    // Widths are stored times 15, e.g. 1000 px becomes 15000; the actual width is read because the
    // window may not get exactly 1000.
    QCOMPARE(s.windows[kMainWindowSlot].width, width * 15);
    QCOMPARE(s.sources.labels().size(), std::size_t{1});
  }
};

// QTEST_MAIN creates the QApplication that widget tests need.
QTEST_MAIN(SelkinWindowTest)
#include "selkin_window_test.moc"
