// The lumeck window driven through its menus, keys, buttons and mouse on the offscreen platform, with a scripted
// prompter: start-up from lumeck.inf and its database check, Exit against a plain close, opening spectra, the cursor
// moving without a redraw of the trace, the calibration window, CSV and the data information window.
#include "viewer/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>

#include "common/scripted_prompter.h"
#include "common/testing/scratch_files.h"
#include "common/text_file.h"
#include "spectra/chn_file.h"
#include "viewer/ui/calibration_dialog.h"
#include "viewer/ui/data_information_window.h"
#include "viewer/ui/directory_dialog.h"
#include "viewer/ui/plot_widget.h"

using namespace orvane;
using namespace orvane::viewer;
using namespace orvane::viewer::ui;
namespace fs = std::filesystem;

namespace {

// Folder of shared real spectra; the test that needs one skips when the file is absent.
const fs::path kSpectra = fs::path(ORVANE_SHARED_DIR) / "spectra";

// A folder with a settings folder, a database stand-in and a spectrum.
struct Place {
  // The root, plus three folders created under it: settings, database and spectra.
  fs::path root, settings, database, spectra;
  explicit Place(const std::string& name) {
    root = orvane::testing::scratchFolder("viewer-ui", name);
    settings = root / "config";
    database = root / "db";
    spectra = root / "spectra";
    for (const auto& d : {settings, database, spectra}) fs::create_directories(d);
    // An isodex.mdb file in the database folder lets the start-up database check pass without an
    // open-file prompt.
    orvane::testing::writeFile(database / "isodex.mdb", "stand-in");
  }
  // Writes a spectrum of `channels` channels of 40 counts with a peak centred at channels / 2;
  // live ticks of 50 * 1000 are read back as 1000 s in the CSV and the information window.
  std::string spectrum(const std::string& name, int channels, double e1) const {
    spectra::Spectrum s = spectra::resetSpectrum(1);
    s.liveTicks = 50 * 1000;
    s.date = "05JAN221";
    s.time = "134813";
    s.comment = "window test";
    s.counts.assign(static_cast<std::size_t>(channels), 40);
    // 5000 / (1 + d * d) adds 5000 at the centre, 2500 at ±1, 1000 at ±2 and 192 at ±5, so
    // channels must be at least 11.
    for (int d = -5; d <= 5; ++d) s.counts[static_cast<std::size_t>(channels / 2 + d)] += 5000 / (1 + d * d);
    // Coefficients {0, e1, 0}: with e1 = 0.5, channel 732 is shown as 366.0 keV.
    s.calibration = {0.0, e1, 0.0};
    const fs::path path = spectra / name;
    if (!spectra::writeChnFile(path.string(), s).ok) qFatal("the fixture spectrum cannot be written");
    return path.string();
  }
  // lumeck.inf with the database folder, optional extra lines.
  void settingsFile(std::vector<std::string> extra = {}) const {
    std::vector<std::string> lines = {"\"[orvane dir]\"", "\"" + database.string() + "\"", "\"[chn dir]\"",
                                      "\"" + spectra.string() + "\""};
    lines.insert(lines.end(), extra.begin(), extra.end());
    // qFatal stops the whole test program, not just this test.
    if (!writeTextFile(settings / "lumeck.inf", lines).ok) qFatal("the fixture settings cannot be written");
  }
};

// Version 0.1 revision 0 gives the window title "Lumeck  Ver: 0. 1 Rev: 0" that the tests compare
// against.
WindowSetup setupFor(const Place& place) {
  WindowSetup s;
  s.settingsDir = place.settings.string();
  s.versionMajor = 0;
  s.versionMinor = 1;
  s.versionRevision = 0;
  return s;
}

// Runs `step` on the modal dialog that the next command opens.
template <typename Dialog, typename Step>
void onModal(Step step) {
  // A zero-delay timer fires only once the event loop runs, which the modal dialog's own loop
  // provides, so onModal must be called before the command that opens the dialog.
  QTimer::singleShot(0, [step] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    // A failed check ends only this lambda, so step never runs on a null dialog.
    QVERIFY2(dialog, "the modal window is open");
    step(*dialog);
  });
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void startsFromTheSettingsFileAndExitWritesIt() {
    Place place("start-exit");
    // One area set with a quoted remark holding a comma, and window rows whose third is
    // 1500,1500,6000,9000.
    std::vector<std::string> lines = {
        "\"[ene cal]\"", "5,2,0.001,0", "\"[pk pos]\"",       "1", "1,2,5,6,3,4,\"kept, with comma\"", "\"[form pos]\"",
        "0,0,0,0",       "0,0,0,0",     "1500,1500,6000,9000"};
    // Fourteen more zero rows follow, seventeen window rows in all.
    lines.insert(lines.end(), 14, "0,0,0,0");
    place.settingsFile(lines);
    ScriptedPrompter prompter;
    MainWindow w(prompter, setupFor(place));
    w.start();
    QVERIFY(prompter.records().empty());  // database found, settings complete
    QCOMPARE(w.windowTitle(), QStringLiteral("Lumeck  Ver: 0. 1 Rev: 0"));
    QCOMPARE(w.settings().orvaneDir, place.database.string());
    // The third row's last two fields give the size at 15 units per pixel: 9000 / 15 = 600 wide,
    // 6000 / 15 = 400 high.
    QCOMPARE(w.size(), QSize(600, 400));
    // The stored calibration is not used: the start values are.
    QCOMPARE(w.session().calibration().mode(), 1);
    QVERIFY(w.session().calibration().manual() == EnergyCalibration::kStartManual);
    QCOMPARE(w.settings().areaSetCount, 1);

    w.show();
    w.resize(700, 450);
    w.exitCommand();
    QVERIFY(!w.isVisible());
    const TextLines file = readTextFile(place.settings / "lumeck.inf");
    QVERIFY(file.ok);
    // The written file holds the settings folder here, not the database folder the input had.
    QCOMPARE(file.lines.at(1), "\"" + place.settings.string() + "\"");  // the settings folder as system dir
    QCOMPARE(file.lines.at(9), std::string("0,0.5,0,1"));               // the calibration in force
    // After the resize to 700 px, the width field is 700 × 15 = 10500.
    QCOMPARE(QString::fromStdString(file.lines.at(13)).section(',', 3), QStringLiteral("10500"));  // 700 px wide
    QCOMPARE(file.lines.at(29), std::string("1"));
    // The remark keeps its comma inside the quotes and is padded with spaces to 24 characters.
    QCOMPARE(file.lines.at(30), std::string("1,2,5,6,3,4,\"kept, with comma        \""));
  }

  void aPlainCloseWritesNothing() {
    Place place("plain-close");
    place.settingsFile();
    // Compared as whole file contents: a close without Exit must leave the file byte for byte as
    // it was.
    const std::string before = orvane::testing::readFile(place.settings / "lumeck.inf");
    ScriptedPrompter prompter;
    MainWindow w(prompter, setupFor(place));
    w.start();
    w.show();
    w.close();
    QCOMPARE(orvane::testing::readFile(place.settings / "lumeck.inf"), before);
  }

  void firstRunAsksForTheDatabase() {
    Place place("first-run");
    ScriptedPrompter prompter;
    // With no settings file the database is asked for; the prompter cancels that open-file dialog,
    // which leads to the error message and leaves no lumeck.inf behind.
    prompter.answerOpenFile(std::nullopt);
    MainWindow w(prompter, setupFor(place));
    w.start();
    const auto dialogs = prompter.recordsOf(ScriptedPrompter::Kind::OpenFile);
    QCOMPARE(dialogs.size(), std::size_t{1});
    QCOMPARE(dialogs[0].title, std::string("OPEN NuclDB file(isodex.mdb)"));
    const auto messages = prompter.recordsOf(ScriptedPrompter::Kind::Message);
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0].title, std::string("ERROR: NuclDB"));
    QVERIFY(!fs::exists(place.settings / "lumeck.inf"));
  }

  void aDamagedSettingsFileIsReported() {
    Place place("damaged");
    // The section announces 12 sets but holds one short line: the message names the file and the
    // section.
    place.settingsFile({"\"[pk pos]\"", "12", "1,2,3"});
    ScriptedPrompter prompter;
    MainWindow w(prompter, setupFor(place));
    w.start();
    const auto messages = prompter.recordsOf(ScriptedPrompter::Kind::Message);
    QCOMPARE(messages.size(), std::size_t{1});
    QVERIFY(messages[0].text.find("lumeck.inf: [pk pos]") != std::string::npos);
    // The broken section yields no area sets, while the folder sections still load.
    QCOMPARE(w.settings().areaSetCount, 0);
    QCOMPARE(w.settings().orvaneDir, place.database.string());  // the other sections and the check still count
  }

  void openKeysButtonsAndMouse() {
    Place place("open-keys");
    place.settingsFile();
    const std::string file = place.spectrum("peak.chn", 2048, 0.5);
    ScriptedPrompter prompter;
    prompter.answerOpenFile(FileDialogAnswer{file, 1});
    MainWindow w(prompter, setupFor(place));
    w.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.action(QStringLiteral("Open File..."))->trigger();
    QCOMPARE(w.windowTitle(), QString::fromStdString(file + " ... Lumeck  Ver: 0. 1 Rev: 0"));
    QCOMPARE(w.dataInformation()->list()->count(), 6);
    QCOMPARE(w.dataInformation()->list()->item(1)->text(), QStringLiteral("Date     : 2022/01/05-134813"));

    PlotWidget* plot = w.plot();
    const ViewState& v = w.session().view();
    w.session().moveCursorTo(700);
    w.redrawAll();
    plot->repaint();
    // The full-redraw count after an explicit redraw; the cursor keys below must leave it
    // unchanged.
    const int drawings = plot->plotDrawings();
    // Keys in the middle of the view move the cursor over the kept image.
    QTest::keyClick(plot, Qt::Key_Right);
    QTest::keyClick(plot, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(plot, Qt::Key_Left);
    plot->repaint();
    // The three keys move the cursor from 700 to 732 in all; at 0.5 keV per channel that is 366.0
    // keV, and the count is the flat 40 since the peak spans 1019 to 1029.
    QCOMPARE(v.cursor, 732);
    QCOMPARE(plot->plotDrawings(), drawings);
    QCOMPARE(w.commandLine()->text(), QStringLiteral("ch:   732( 366.0keV) c:      40"));

    // ">" finds the peak in the middle and redraws around it.
    QTest::keyClick(plot, Qt::Key_Greater);
    // The peak centre is 2048 / 2 = 1024.
    QCOMPARE(v.cursor, 1024);
    QVERIFY(w.commandLine()->text().startsWith(QStringLiteral("ch:* 1024")));
    plot->repaint();
    QVERIFY(plot->plotDrawings() > drawings);

    // A click sets the cursor where it lands.
    const double x = (1000 - plotScale(v).left) / (plotScale(v).right - plotScale(v).left) * plot->width();
    QTest::mouseClick(plot, Qt::LeftButton, {}, QPoint(static_cast<int>(x) + 1, plot->height() / 2));
    QVERIFY(std::abs(v.cursor - 1000) <= 2);

    // Lin/Log with its caption and the two linear buttons; Up/Down change the full scale only in linear mode.
    QPushButton* linLog = w.button(QStringLiteral("Lin/Log"));
    // The caption names the other mode: "Lin" while the scale is logarithmic. Up leaves yExponent
    // at 10 there, and changes it only after the switch to linear.
    QCOMPARE(linLog->text(), QStringLiteral("Lin"));
    QVERIFY(w.button(QStringLiteral("Yexp"))->isHidden());
    QTest::keyClick(plot, Qt::Key_Up);
    QCOMPARE(v.yExponent, 10);
    linLog->click();
    QCOMPARE(linLog->text(), QStringLiteral("Log"));
    QVERIFY(!w.button(QStringLiteral("Yexp"))->isHidden());
    QTest::keyClick(plot, Qt::Key_Up);
    QCOMPARE(v.yExponent, 9);
    w.button(QStringLiteral("Ycnt"))->click();
    QCOMPARE(v.yExponent, 10);
    QTest::keyClick(plot, Qt::Key_L);
    QCOMPARE(linLog->text(), QStringLiteral("Lin"));

    // Zoom buttons and keys.
    const int width = v.viewWidth;
    w.button(QStringLiteral("<>"))->click();
    // "<>" halves the view width and PageDown doubles it back.
    QCOMPARE(v.viewWidth, width / 2);
    QTest::keyClick(plot, Qt::Key_PageDown);
    QCOMPARE(v.viewWidth, width);
    // The plot keeps the focus so the next key presses reach it; offscreen there may be no focus
    // widget at all.
    QVERIFY(plot->hasFocus() || !QApplication::focusWidget());

    // Jump to channel through its input box (key A).
    prompter.answerText("100");
    QTest::keyClick(plot, Qt::Key_A);
    QCOMPARE(v.cursor, 100);

    // A file that does not read leaves everything as it was.
    const QString title = w.windowTitle();
    // An unreadable file changes nothing: same title, same spectrum path, and one error message.
    prompter.answerOpenFile(FileDialogAnswer{(place.spectra / "missing.chn").string(), 1});
    w.action(QStringLiteral("Open File..."))->trigger();
    QCOMPARE(w.windowTitle(), title);
    QCOMPARE(w.session().spectrum().path, file);
    QCOMPARE(prompter.recordsOf(ScriptedPrompter::Kind::Message).size(), std::size_t{1});
  }

  void energyCalibrationWindow() {
    Place place("calibration");
    place.settingsFile();
    ScriptedPrompter prompter;
    MainWindow w(prompter, setupFor(place));
    w.start();
    QVERIFY(w.openFile(place.spectrum("cal.chn", 2048, 0.25), 1));

    // Reversed channels: the error box, the window stays open; then a good pair.
    onModal<CalibrationDialog>([&prompter](CalibrationDialog& d) {
      QVERIFY(d.automaticBox()->isChecked());
      d.automaticBox()->setChecked(false);
      d.field(0)->setText(QStringLiteral("1100"));
      d.field(1)->setText(QStringLiteral("50"));
      d.field(2)->setText(QStringLiteral("100"));
      d.field(3)->setText(QStringLiteral("550"));
      d.okButton()->click();
      QVERIFY(d.isVisible());
      QCOMPARE(prompter.recordsOf(ScriptedPrompter::Kind::Message).back().text,
               std::string("Ch Error\rCh(low) >= Ch(high)"));
      d.field(0)->setText(QStringLiteral("100"));
      d.field(2)->setText(QStringLiteral("1100"));
      d.okButton()->click();
    });
    w.action(QStringLiteral("Energy Calib"))->trigger();
    // Unticking the automatic box makes mode 0 the one in force, with the coefficients from the
    // channel pair.
    QCOMPARE(w.session().calibration().mode(), 0);
    QVERIFY(w.session().calibration().active() == (Coefficients{0.0, 0.5, 0.0}));
    QCOMPARE(w.calibrationTexts().channelHigh, std::string("1100"));
    // The dialog's place is stored in its window row once it closes.
    QVERIFY(w.settings().windows[window_row::kEnergyCalibration].height != 0);

    // Opened again: the kept texts; CANCEL keeps the sets but a changed box stays changed.
    onModal<CalibrationDialog>([](CalibrationDialog& d) {
      QCOMPARE(d.field(3)->text(), QStringLiteral("550"));
      QVERIFY(!d.automaticBox()->isChecked());
      d.automaticBox()->setChecked(true);
      d.cancelButton()->click();
    });
    QTest::keyClick(w.plot(), Qt::Key_I);
    QCOMPARE(w.session().calibration().mode(), 1);
    QVERIFY(w.session().calibration().active() == (Coefficients{0.0, 0.5, 0.0}));
  }

  void csvPrintAndInformation() {
    Place place("outputs");
    place.settingsFile();
    ScriptedPrompter prompter;
    MainWindow w(prompter, setupFor(place));
    w.start();
    // With no spectrum no dialog opens, so no onModal is queued.
    w.printCommand();  // nothing to print yet: returns at once
    QVERIFY(w.openFile(place.spectrum("out.chn", 1024, 0.5), 1));
    prompter.answerSaveFile(FileDialogAnswer{(place.root / "out.csv").string(), 1});
    w.action(QStringLiteral("Save as CSV"))->trigger();
    const TextLines csv = readTextFile(place.root / "out.csv");
    QVERIFY(csv.ok);
    QCOMPARE(csv.lines.size(), std::size_t{1028});
    QCOMPARE(csv.lines[3], std::string("Meas. Time: 1000 sec"));

    // The print window ("Print Image") keeps its place in row 8: moved and closed, it opens there again.
    QPoint moved;
    // The print window is moved 37 px left and 23 px up before it is cancelled; the second opening
    // must land within 2 px of that place.
    onModal<QDialog>([&moved](QDialog& d) {
      QCOMPARE(d.windowTitle(), QStringLiteral("Print Image"));
      moved = d.pos() - QPoint(37, 23);
      d.move(moved);
      d.reject();
    });
    w.printCommand();
    // The stored height is in window units, not pixels, hence the check against 1000.
    QVERIFY(w.settings().windows[window_row::kPrint].height > 1000);
    QPoint placed;
    onModal<QDialog>([&placed](QDialog& d) {
      placed = d.pos();
      d.reject();
    });
    w.printCommand();
    QVERIFY2((placed - moved).manhattanLength() <= 2, "the print window opens where it was closed");

    w.action(QStringLiteral("Data Inform"))->trigger();
    QVERIFY(w.dataInformation()->isVisible());
    QCOMPARE(w.dataInformation()->windowTitle(), QStringLiteral("Data Information"));
    // The live time of 50 000 ticks is shown as 1000 s.
    QCOMPARE(w.dataInformation()->list()->item(3)->text(), QStringLiteral("Live Time:  1000sec"));
    w.dataInformation()->close();
    QVERIFY(w.settings().windows[window_row::kDataInformation].width > 0);
  }

  void nuclideDatabaseFolder() {
    Place place("nucldb-dir");
    place.settingsFile();
    ScriptedPrompter prompter;
    MainWindow w(prompter, setupFor(place));
    w.start();
    const fs::path other = place.root / "other-db";
    fs::create_directories(other);
    // The window starts in the folder set now; OK stores the typed folder.
    onModal<DirectoryDialog>([&place, &other](DirectoryDialog& d) {
      QCOMPARE(d.windowTitle(), QStringLiteral("Option NuclDB Dir"));
      QCOMPARE(d.text(), QString::fromStdString(place.database.string()));
      d.textField()->setText(QString::fromStdString(other.string()));
      d.okButton()->click();
    });
    w.action(QStringLiteral("NuclDB Dir"))->trigger();
    QCOMPARE(w.settings().orvaneDir, other.string());
    QVERIFY(w.settings().windows[window_row::kDirectory].height != 0);
    // CANCEL keeps it.
    onModal<DirectoryDialog>([](DirectoryDialog& d) {
      d.textField()->setText(QStringLiteral("/nowhere"));
      d.reject();
    });
    w.action(QStringLiteral("NuclDB Dir"))->trigger();
    QCOMPARE(w.settings().orvaneDir, other.string());
  }

  void realSixteenThousandChannelSpectrum() {
    const fs::path file = kSpectra / "becquerel" / "1110C NAA cave background May 2017.CHN";
    if (!fs::exists(file)) QSKIP("no shared spectra");
    Place place("real-16384");
    place.settingsFile();
    ScriptedPrompter prompter;
    MainWindow w(prompter, setupFor(place));
    w.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.openFile(file.string(), 1));
    QCOMPARE(w.session().spectrum().channels(), 16384);
    // The 16384 channels open with half of them in view.
    QCOMPARE(w.session().view().viewWidth, 8192);
    // The first PageDown reaches the full 16384 channels and the other three leave it there,
    // ending at the last channel, 16383.
    for (int i = 0; i < 4; ++i) QTest::keyClick(w.plot(), Qt::Key_PageDown);
    QCOMPARE(w.session().view().viewWidth, 16384);
    QCOMPARE(w.session().view().viewRight, 16383);
    w.plot()->repaint();
    QVERIFY(!w.plot()->keptImage().isNull());
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
