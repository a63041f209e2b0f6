// The taddix window driven through its widgets: options set by clicks and typing end in taddix.inf, the show and
// enable rules, the type list and the file list, "read parm" / "save parm", the "OPTION error" messages, the manual
// peak entry, the wait for reports with its cancel, and the engine's process handle. Questions are answered by a
// scripted prompter; the engine is a stand-in whose end the test decides.
#include "frontend/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "common/scripted_prompter.h"
#include "common/text_file.h"
#include "frontend/settings_file.h"
#include "frontend/ui/engine_location.h"
#include "gui/folder_file_lists.h"

using namespace orvane;
using namespace orvane::frontend;
using namespace orvane::frontend::ui;
namespace fs = std::filesystem;

namespace {

// The exact text of the message box shown for each file that cannot be converted, "\r\n" breaks
// included; conversionFailuresAreNamedPerFile compares every message against it, so both sides
// must change together.
constexpr const char* kReadFailed = "File does not read.\r\nDifferent format ?!   Check file type !!";

// What a stand-in engine process shares with the test: the test ends it; the window's polls and the handle's end
// are seen.
struct ProcessState {
  // Empty while the process counts as running; the test sets an exit status here, and the next
  // poll() hands it to the window as the end of the process.
  std::optional<int> ended;
  int polls = 0;
  // Set by the handle's destructor, so the test can see that the window let go of the handle once
  // it saw the end.
  bool released = false;
};

// An EngineProcess whose end the test decides: poll() answers with whatever ProcessState::ended
// holds, so the window keeps the handle and polls again until the test sets a status.
class FakeProcess : public EngineProcess {
 public:
  // The state is shared with FakeStarter::last, so the test can still read and change it after the
  // window has taken ownership of the handle.
  explicit FakeProcess(std::shared_ptr<ProcessState> state) : state_(std::move(state)) {}
  // Destroying the handle is the only place where released becomes true; the state itself outlives
  // the handle through the shared pointer.
  ~FakeProcess() override { state_->released = true; }
  std::optional<int> poll() override {
    ++state_->polls;
    return state_->ended;
  }
  // Returns at once: the exit status if one is set, otherwise 0, without waiting for anything.
  int wait() override { return state_->ended.value_or(0); }

 private:
  std::shared_ptr<ProcessState> state_;
};

// Records each start as a (program, argument) pair and hands back a fresh process handle; it never
// fails, never returns null and leaves the error text untouched.
class FakeStarter : public EngineStarter {
 public:
  std::unique_ptr<EngineProcess> start(const std::string& program, const std::string& argument, std::string&) override {
    starts.push_back({program, argument});
    // Replaced on every start, so after a second run the test reaches only the newest process; an
    // earlier state lives on only as long as its handle does.
    last = std::make_shared<ProcessState>();
    return std::make_unique<FakeProcess>(last);
  }
  std::vector<std::pair<std::string, std::string>> starts;
  std::shared_ptr<ProcessState> last;
};

// Binary mode keeps "\r\n" as written on every platform; an existing file is overwritten.
void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A small SPE spectrum, the simplest format to convert.
std::string speText(int live) {
  // The measurement line holds live and live + 1 (10 gives "10 11"); the data header "0 3" is
  // followed by exactly four counts, one for each channel from 0 to 3.
  return "$SPEC_ID:\r\ntest\r\n$MEAS_TIM:\r\n" + std::to_string(live) + " " + std::to_string(live + 1) +
         "\r\n$DATE_MEA:\r\n01/02/2003 04:05:06\r\n$DATA:\r\n0 3\r\n1\r\n2\r\n3\r\n4\r\n";
}

// The value line(s) after a section header of a settings file.
QStringList sectionOf(const std::vector<std::string>& lines, const std::string& header, int count = 1) {
  // Collects the values that follow a section header, for comparison with expected QStringLists.
  QStringList values;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Header lines are matched exactly, brackets and case included.
    if (lines[i] != header) continue;
    // Takes lines i+1 through i+count and stops early at the end of the file, so asking for 5
    // values may give fewer; a missing header gives an empty list.
    for (std::size_t k = i + 1; k < lines.size() && k <= i + static_cast<std::size_t>(count); ++k) {
      values << QString::fromStdString(lines[k]);
    }
    // Only the first occurrence of the header is read.
    break;
  }
  return values;
}

// First group box whose title matches exactly, in findChildren order; null when there is none.
QGroupBox* groupBox(QWidget& window, const QString& title) {
  for (QGroupBox* box : window.findChildren<QGroupBox*>()) {
    if (box->title() == title) return box;
  }
  return nullptr;
}

// Looks through every radio button below the group box, nested ones included, for an exact
// caption; null when the group or the caption is absent, which CLICK turns into a failed test.
QRadioButton* choice(QWidget& window, const QString& group, const QString& caption) {
  QGroupBox* box = groupBox(window, group);
  if (!box) return nullptr;
  for (QRadioButton* radio : box->findChildren<QRadioButton*>()) {
    if (radio->text() == caption) return radio;
  }
  return nullptr;
}

// Captions come in findChildren order, and the comparisons below take that order to be the order
// the window shows them in; a missing group gives an empty list.
QStringList captionsIn(QWidget& window, const QString& group) {
  QStringList captions;
  if (QGroupBox* box = groupBox(window, group)) {
    for (QRadioButton* radio : box->findChildren<QRadioButton*>()) captions << radio->text();
  }
  return captions;
}

// Searches only the top-level "File" menu that has a submenu, matching action text exactly; null
// when no such action is there.
QAction* fileAction(QMainWindow& window, const QString& text) {
  for (QAction* menu : window.menuBar()->actions()) {
    if (menu->text() != QStringLiteral("File") || !menu->menu()) continue;
    for (QAction* a : menu->menu()->actions()) {
      if (a->text() == text) return a;
    }
  }
  return nullptr;
}

// These captions keep their exact spacing, including the trailing space of the manual one, because
// every caption comparison is exact.
const char* const kEnergyManual = "Manual setting        (Set CH, Energy, FWHM) ";
const char* const kEnergyAuto = "Auto (Use file include parm) (Set CH,FWHM)";

}  // namespace

// Clicks a choice of an option group, failing the test when the group or the choice is not in the window.
#define CLICK(group, caption)                                                                       \
  do {                                                                                              \
    QRadioButton* radio_ = choice(*window, QStringLiteral(group), QString::fromUtf8(caption));      \
    QVERIFY2(radio_, qPrintable(QStringLiteral("no choice \"%1\" in \"%2\"").arg(caption, group))); \
    radio_->click();                                                                                \
  } while (false)

// Each test function gets a fresh prompter, engine starter and scratch folders from init();
// cleanup() destroys the window and fails the test on any problem the prompter recorded.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // Per-test folders: spectra to convert, results for the reports, the system folder that receives
  // taddix.inf, and a folder holding the default engine file.
  fs::path root_, spectra_, results_, system_, engineDir_;
  std::unique_ptr<ScriptedPrompter> prompter_;
  std::unique_ptr<FakeStarter> starter_;
  std::unique_ptr<MainWindow> window;

  // A fresh set of folders for one test, named after it.
  void makeFolders() {
    // The path is named after the test function and then the data tag, and anything left there by
    // an earlier run is removed before the folders are made again.
    root_ = fs::path(ORVANE_BINARY_DIR) / "test-scratch" / "taddix-window" / QTest::currentTestFunction();
    // Spaces in a data tag become underscores, so the row "win oxford" uses a folder named
    // "win_oxford".
    if (const char* tag = QTest::currentDataTag()) root_ /= QString::fromUtf8(tag).replace(' ', '_').toStdString();
    fs::remove_all(root_);
    spectra_ = root_ / "spectra";
    results_ = root_ / "results";
    system_ = root_ / "system";
    engineDir_ = root_ / "bin";
    for (const auto& d : {spectra_, results_, system_, engineDir_}) fs::create_directories(d);
    // A small shell script is enough here, because FakeStarter never runs anything; the file only
    // has to exist where the default engine path points.
    writeFile(engineDir_ / "quenbor", "#!/bin/sh\nexit 0\n");
    fs::permissions(engineDir_ / "quenbor", fs::perms::owner_all);
  }

  // withEngine = false leaves the default engine empty, which gives the "no engine" case. The 5 ms
  // pause keeps the report and reaping timers fast enough for the QTRY timeouts below.
  void openWindow(bool withEngine = true) {
    WindowSetup setup;
    setup.systemDir = system_.string();
    setup.defaultEngine = withEngine ? (engineDir_ / "quenbor").string() : std::string();
    setup.pollInterval = std::chrono::milliseconds(5);
    window = std::make_unique<MainWindow>(*prompter_, *starter_, setup);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The folders are set after the window is shown, so they replace whatever the window picked up
    // at start-up.
    QVERIFY(window->spectrumLists()->setFolder(QString::fromStdString(spectra_.string())));
    QVERIFY(window->outputLists()->setFolder(QString::fromStdString(results_.string())));
  }

  // Number fields are found by objectName; null when no field has that name.
  QLineEdit* edit(const char* name) { return window->findChild<QLineEdit*>(QString::fromUtf8(name)); }

  // Types into a number field as a person does: select all, type.
  void type(const char* name, const QString& text) {
    QLineEdit* e = edit(name);
    QVERIFY2(e, name);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    // Key events are sent one character at a time, so the window takes the text in just as it
    // would from a keyboard.
    QTest::keyClicks(e, text);
  }

  // Type numbers start at 1 and list rows at 0, so type 8 is row 7.
  void chooseType(int number) {
    auto* list = window->findChild<QComboBox*>(QStringLiteral("dataFileType"));
    QVERIFY(list);
    list->setCurrentIndex(number - 1);
    // setCurrentIndex alone does not emit activated, which Qt emits only for a choice made by the
    // user, so the test emits it itself to reach the window's handler.
    emit list->activated(number - 1);
  }

  QPushButton* button(const char* name) { return window->findChild<QPushButton*>(QString::fromUtf8(name)); }

  QString statusText() { return window->findChild<QPlainTextEdit*>(QStringLiteral("statusArea"))->toPlainText(); }

  // A settings file that cannot be read gives no lines, so every sectionOf on it comes back empty
  // instead of raising an error.
  std::vector<std::string> settingsLines() {
    const TextLines lines = readTextFile(system_ / "taddix.inf");
    return lines.ok ? lines.lines : std::vector<std::string>{};
  }

  // Everything a person sees in the option fields, to compare two states of the window.
  QStringList fieldSnapshot() {
    QStringList shot;
    shot << window->findChild<QComboBox*>(QStringLiteral("dataFileType"))->currentText();
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
      for (QRadioButton* radio : box->findChildren<QRadioButton*>()) {
        if (radio->isChecked()) shot << box->title() + " = " + radio->text();
      }
    }
    for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
      // Line edits without an objectName are left out, so only the named number fields take part
      // in the comparison.
      if (!e->objectName().isEmpty()) shot << e->objectName() + " = " + e->text();
    }
    shot << window->findChild<QPlainTextEdit*>(QStringLiteral("manualPeaks"))->toPlainText();
    return shot;
  }

  // Fails on a disabled button instead of clicking it, because a click on a disabled button does
  // nothing and would let the test go on unnoticed.
  void press(const char* name) {
    QPushButton* b = button(name);
    QVERIFY2(b, name);
    QVERIFY2(b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
  }

 private slots:
  // Called by QTest before every test function and before every data row.
  void init() {
    prompter_ = std::make_unique<ScriptedPrompter>();
    starter_ = std::make_unique<FakeStarter>();
    makeFolders();
  }

  // The window is destroyed first, so the prompter is checked only after the window is done with
  // it.
  void cleanup() {
    window.reset();
    // Only the first recorded problem is reported, as the failure text.
    if (prompter_ && !prompter_->problems().empty()) QFAIL(prompter_->problems().front().c_str());
  }

  // All the captions, hints, menu entries and the title pattern are compared as exact strings.
  void captionsHintsAndMenu() {
    openWindow();
    const QStringList groups = {
        "Data File Type",   "CHN file(s)", "Output dir", "CHN file conversion", "PK search", "Manual PK search ch(s)",
        "Smoothing",        "PK shape",    "BKG shape",  "PKfind sensitivity",  "Cal area",  "Energy Calib.",
        "Fitted data plot", "Raw Data"};
    for (const QString& g : groups) QVERIFY2(groupBox(*window, g), qPrintable(g));

    QCOMPARE(captionsIn(*window, "CHN file conversion"),
             (QStringList{"yes, make chn", "no", "yes, only conversion (no cal)"}));
    QCOMPARE(captionsIn(*window, "PK search"), (QStringList{"Auto", "Manual"}));
    QCOMPARE(captionsIn(*window, "Smoothing"), (QStringList{"5 ch", "7 ch"}));
    QCOMPARE(captionsIn(*window, "PK shape"), (QStringList{"Gauss+exp", "Gauss"}));
    QCOMPARE(captionsIn(*window, "Cal area"), (QStringList{"All CH", "Manual setting"}));
    QCOMPARE(captionsIn(*window, "Energy Calib."), (QStringList{kEnergyAuto, kEnergyManual}));
    QCOMPARE(captionsIn(*window, "Fitted data plot"), (QStringList{"none", "simple plot"}));
    QCOMPARE(captionsIn(*window, "Raw Data"),
             (QStringList{"none", "output(with area cal)", "output(no area cal)", "csv file output(no area cal)"}));

    auto* types = window->findChild<QComboBox*>(QStringLiteral("dataFileType"));
    QStringList typeTexts;
    for (int i = 0; i < types->count(); ++i) typeTexts << types->itemText(i);
    // Only the first seven entries are compared here; the type list test below goes up to type 11.
    QCOMPARE(typeTexts.mid(0, 7),
             (QStringList{"ORTEC, SEIKO (*.chn)", "Win Oxford (*.asc)", "DOS Oxford (*.asc)", "Labo (binary)(*.dat)",
                          "Labo v1.54(binary)(*.dat)", "CANBERRA35+ RS232C(*.txt)", "NAIG E-560  RS232C(*.txt)"}));

    QCOMPARE(edit("bkgShape")->toolTip(), QString("(0.1-10.0) (lin-atan)"));
    QCOMPARE(edit("pkfSensitivity")->toolTip(), QString("(3.0-8.0) (high- low)"));
    for (const char* a : {"read parm", "save parm", "run time", "Exit"}) QVERIFY2(fileAction(*window, a), a);
    QCOMPARE(button("setDefaultButton")->text(), QString("SET Default"));
    // With both anchors, contains() must match the whole title: version, revision and the engine
    // file's time stamp in a fixed layout.
    QVERIFY(
        window->windowTitle().contains(QRegularExpression("^Taddix  Ver: \\d+\\. \\d+ Rev: \\d+  /Quenbor update:"
                                                          "\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$")));
  }

  void optionsSetThroughTheWidgetsAreWritten() {
    // notes.txt is not listed, because the default type shows only "*.chn"; the upper- and
    // mixed-case names are, so extensions match without regard to case.
    for (const char* n : {"a.chn", "B.CHN", "c.Chn", "notes.txt"}) writeFile(spectra_ / n, "x");
    openWindow();
    QSignalSpy finished(window.get(), &MainWindow::runFinished);

    // The answers are queued before the click that asks for them: a count of 3, then three
    // channels ten apart. manualEntryThroughThePrompter shows a gap of 30 being refused.
    prompter_->answerText("3").answerText("1000").answerText("1010").answerText("1020");
    CLICK("PK search", "Manual");
    CLICK("Smoothing", "7 ch");
    CLICK("PK shape", "Gauss");
    CLICK("Fitted data plot", "simple plot");
    CLICK("Raw Data", "csv file output(no area cal)");
    CLICK("Energy Calib.", kEnergyManual);
    CLICK("Cal area", "Manual setting");
    type("bkgShape", "2.5");
    // 12 lies above the hinted range of 3.0-8.0, and the settings file and the field below both
    // show 8.0.
    type("pkfSensitivity", "12");
    type("calAreaFrom", "150");
    type("calAreaTo", "3900");
    type("lowChannel", "210.5");
    type("lowEnergy", "121.78");
    type("lowFwhm", "2.45");
    type("highChannel", "3950.25");
    type("highEnergy", "1408.01");
    type("highFwhm", "3.75");
    QCOMPARE(window->spectrumLists()->fileNames(), (QStringList{"a.chn", "B.CHN", "c.Chn"}));
    QListWidget* files = window->spectrumLists()->fileList();
    // A plain click on the third file and then a Ctrl-click on the first; the selection is
    // reported in list order, not in click order.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(2)).center());
    QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      files->visualItemRect(files->item(0)).center());
    QCOMPARE(window->spectrumLists()->selectedFileNames(), (QStringList{"a.chn", "c.Chn"}));

    press("runButton");

    QCOMPARE(starter_->starts.size(), std::size_t{1});
    QCOMPARE(starter_->starts[0].first, (engineDir_ / "quenbor").string());
    // The engine's only argument is the system folder that holds taddix.inf.
    QCOMPARE(starter_->starts[0].second, system_.string());
    const auto lines = settingsLines();
    QCOMPARE(sectionOf(lines, "[system dir]"), QStringList{QString::fromStdString(system_.string())});
    // Both folders are written with a trailing "/".
    QCOMPARE(sectionOf(lines, "[chn dir]"), QStringList{QString::fromStdString(spectra_.string() + "/")});
    QCOMPARE(sectionOf(lines, "[res dir]"), QStringList{QString::fromStdString(results_.string() + "/")});
    // Ten two-digit option values, each followed by a space.
    QCOMPARE(sectionOf(lines, "[CNTL option]"), QStringList{"01 01 02 01 04 00 00 01 01 00 "});
    QCOMPARE(sectionOf(lines, "[BKG shape]"), QStringList{"2.5"});
    QCOMPARE(sectionOf(lines, "[PKF sens]"), QStringList{"8.0"});
    QCOMPARE(edit("pkfSensitivity")->text(), QString("8.0"));  // the clamped value is shown
    // Each limit is zero-padded to five digits and followed by a space: 150 becomes "00150".
    QCOMPARE(sectionOf(lines, "[Cal area]"), QStringList{"00150 03900 "});
    // Channel and energy take eight characters with two decimals and FWHM takes five: 210.5 is
    // "00210.50" and 2.45 is "02.45".
    QCOMPARE(sectionOf(lines, "[Eng cal]", 2), (QStringList{"00210.50 00121.78 02.45 ", "03950.25 01408.01 03.75 "}));
    // The count line, a blank line, then one channel per line in the same eight-character form
    // followed by a space.
    QCOMPARE(sectionOf(lines, "[Manual cal]", 5), (QStringList{"3", "", "01000.00 ", "01010.00 ", "01020.00 "}));
    // Five lines are asked for and two come back, so the file-name section must end the file;
    // names lose their extension and keep their case ("c.Chn" becomes "c").
    QCOMPARE(sectionOf(lines, "[file name]", 5), (QStringList{"a", "c"}));
    // Four comma-separated numbers, the last of which is the width.
    const QStringList place = sectionOf(lines, "[form pos]").front().split(',');
    QCOMPARE(place.size(), 4);
    // 15 twips to a pixel, so a width of 1000 pixels is written as 15000.
    QCOMPARE(place[3].toInt(), window->width() * 15);  // the window's width in twips

    // The engine's handle is kept and polled until the process has ended, then let go.
    QVERIFY(starter_->last);
    // runFinished waits for the engine's end, not for the end of the run command.
    QCOMPARE(window->runningEngines(), 1);
    QCOMPARE(finished.count(), 0);
    // The next poll reports exit status 0; the window then drops the handle and emits runFinished.
    starter_->last->ended = 0;
    QTRY_COMPARE_WITH_TIMEOUT(window->runningEngines(), 0, 5000);
    QVERIFY(starter_->last->released);
    QCOMPARE(finished.count(), 1);
    QVERIFY(statusText().contains("quenbor ended (exit status 0)."));
  }

  void showAndEnableRules() {
    openWindow();
    QGroupBox* conversion = groupBox(*window, "CHN file conversion");
    QGroupBox* manual = groupBox(*window, "Manual PK search ch(s)");
    // isVisibleTo asks whether the widget would be visible inside the window, independent of the
    // window's own visibility.
    auto visible = [&](QWidget* w) { return w->isVisibleTo(window.get()); };

    // Defaults: CHN type, automatic search, all channels, calibration from the file.
    QVERIFY(!visible(conversion));
    QVERIFY(!visible(manual));
    for (const char* name : {"calAreaFrom", "calAreaTo", "lowEnergy", "highEnergy"})
      QVERIFY2(!edit(name)->isEnabled(), name);
    for (const char* name : {"lowChannel", "lowFwhm", "highChannel", "highFwhm", "bkgShape", "pkfSensitivity"}) {
      QVERIFY2(edit(name)->isEnabled(), name);
    }

    // Types 2 and 8 show the conversion group, and type 1 hides it again.
    chooseType(2);
    QVERIFY(visible(conversion));
    chooseType(8);
    QVERIFY(visible(conversion));
    chooseType(1);
    QVERIFY(!visible(conversion));

    CLICK("Cal area", "Manual setting");
    QVERIFY(edit("calAreaFrom")->isEnabled() && edit("calAreaTo")->isEnabled());
    CLICK("Cal area", "All CH");
    QVERIFY(!edit("calAreaFrom")->isEnabled() && !edit("calAreaTo")->isEnabled());

    CLICK("Energy Calib.", kEnergyManual);
    QVERIFY(edit("lowEnergy")->isEnabled() && edit("highEnergy")->isEnabled());
    CLICK("Energy Calib.", kEnergyAuto);
    QVERIFY(!edit("lowEnergy")->isEnabled() && !edit("highEnergy")->isEnabled());

    // The click on "Manual" asks for a count and then one channel, which gives the single entry
    // "PK1 = 700.00".
    prompter_->answerText("1").answerText("700");
    CLICK("PK search", "Manual");
    QVERIFY(visible(manual));
    QCOMPARE(window->findChild<QPlainTextEdit*>("manualPeaks")->toPlainText(), QString("PK1 = 700.00"));
    CLICK("PK search", "Auto");
    QVERIFY(!visible(manual));
  }

  // One row per type number: the filter pattern shown and the files it lists, in the order
  // fileNames() gives them.
  void typeListDrivesTheFileList_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("chn") << 1 << "*.chn" << QStringList{"a.chn", "B.CHN", "c.Chn"};
    QTest::newRow("win oxford") << 2 << "*.asc" << QStringList{"g.asc", "h.ASC"};
    QTest::newRow("dos oxford") << 3 << "*.asc" << QStringList{"g.asc", "h.ASC"};
    QTest::newRow("labo") << 4 << "*.dat" << QStringList{"i.Dat"};
    QTest::newRow("labo 1.54") << 5 << "*.dat" << QStringList{"i.Dat"};
    QTest::newRow("canberra") << 6 << "*.txt" << QStringList{"j.txt", "K.TXT"};
    QTest::newRow("naig") << 7 << "*.txt" << QStringList{"j.txt", "K.TXT"};
    QTest::newRow("spe") << 8 << "*.spe" << QStringList{"d.SPE", "e.Spe", "f.spe"};
    QTest::newRow("iec 1455") << 9 << "*.iec" << QStringList{"l.IEC"};
    QTest::newRow("n42") << 10 << "*.n42" << QStringList{"m.n42"};
    QTest::newRow("cnf") << 11 << "*.cnf" << QStringList{"n.Cnf"};
  }
  void typeListDrivesTheFileList() {
    QFETCH(int, type);
    QFETCH(QString, pattern);
    QFETCH(QStringList, files);
    // "noext" and "chn" have no matching extension, so no row lists them.
    for (const char* n : {"a.chn", "B.CHN", "c.Chn", "d.SPE", "e.Spe", "f.spe", "g.asc", "h.ASC", "i.Dat", "j.txt",
                          "K.TXT", "l.IEC", "m.n42", "n.Cnf", "noext", "chn"}) {
      writeFile(spectra_ / n, "x");
    }
    // A folder named like a spectrum file must not be listed as a file.
    fs::create_directories(spectra_ / "sub.chn");
    openWindow();
    chooseType(type);
    QCOMPARE(window->spectrumLists()->fileNames(), files);
    QCOMPARE(window->spectrumLists()->patternLabel()->text(), pattern);
    // The settings keep the type as its 1-based number, not as the list row.
    QCOMPARE(window->settings().options[kDataFileTypeOption], type);
  }

  void readAndSaveParmRoundTrip() {
    openWindow();
    chooseType(8);
    CLICK("CHN file conversion", "yes, only conversion (no cal)");
    prompter_->answerText("2").answerText("1500").answerText("1512.5");
    CLICK("PK search", "Manual");
    CLICK("Smoothing", "7 ch");
    CLICK("PK shape", "Gauss");
    CLICK("Fitted data plot", "simple plot");
    CLICK("Raw Data", "output(no area cal)");
    CLICK("Energy Calib.", kEnergyManual);
    CLICK("Cal area", "Manual setting");
    type("bkgShape", "0.5");
    type("pkfSensitivity", "3.5");
    type("calAreaFrom", "64");
    type("calAreaTo", "2048");
    type("lowChannel", "300");
    type("lowEnergy", "150.5");
    type("highChannel", "3000");
    type("highEnergy", "1500.25");
    type("lowFwhm", "2.2");
    type("highFwhm", "4.1");
    const QStringList before = fieldSnapshot();
    const std::string opa = (root_ / "mine.opa").string();

    // The save dialog's answer names the .opa file to write.
    prompter_->answerSaveFile(FileDialogAnswer{opa, 1});
    fileAction(*window, "save parm")->trigger();
    QVERIFY(fs::exists(opa));
    // The filter is passed as "description|pattern".
    QCOMPARE(prompter_->recordsOf(ScriptedPrompter::Kind::SaveFile).back().dialog.filter,
             std::string("option parm file(*.opa)|*.opa"));

    // After "SET Default" every field below must hold its default, so the snapshot taken before
    // the save no longer matches.
    press("setDefaultButton");
    QVERIFY(fieldSnapshot() != before);
    for (auto [name, text] : std::vector<std::pair<const char*, const char*>>{{"bkgShape", "10.0"},
                                                                              {"pkfSensitivity", "6.0"},
                                                                              {"calAreaFrom", "100"},
                                                                              {"calAreaTo", "4095"},
                                                                              {"lowChannel", "200"},
                                                                              {"highChannel", "4000"},
                                                                              {"lowEnergy", "100"},
                                                                              {"highEnergy", "2000"},
                                                                              {"lowFwhm", "2.6"},
                                                                              {"highFwhm", "3.5"}}) {
      QCOMPARE(edit(name)->text(), QString(text));
    }
    for (const auto& [group, first] :
         std::vector<std::pair<const char*, const char*>>{{"PK search", "Auto"},
                                                          {"Smoothing", "5 ch"},
                                                          {"PK shape", "Gauss+exp"},
                                                          {"Fitted data plot", "none"},
                                                          {"Raw Data", "none"},
                                                          {"Energy Calib.", kEnergyAuto},
                                                          {"Cal area", "All CH"},
                                                          {"CHN file conversion", "yes, make chn"}}) {
      QVERIFY2(choice(*window, group, first)->isChecked(), group);
    }

    // Somewhere else, then back through "read parm".
    QVERIFY(window->spectrumLists()->setFolder(QString::fromStdString(root_.string())));
    prompter_->answerOpenFile(FileDialogAnswer{opa, 1});
    fileAction(*window, "read parm")->trigger();
    // The .opa file brings back every option, number field, the type and the manual peak list
    // exactly as they were saved.
    QCOMPARE(fieldSnapshot(), before);
    QCOMPARE(window->spectrumLists()->folder(), QString::fromStdString(spectra_.string()));
    QCOMPARE(window->outputLists()->folder(), QString::fromStdString(results_.string()));
  }

  // Each step is either "click:group|choice" or "type:field|text"; the answers are queued for the
  // prompter before the steps run; engine says whether a default engine is set; message is the
  // text of the last message box.
  void optionErrorMessages_data() {
    QTest::addColumn<QStringList>("steps");  // "click:group|choice", "type:field|text"
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("engine");
    QTest::addColumn<QString>("message");
    // Both queued answers must be used up, which the unusedAnswers check at the end makes sure of.
    QTest::newRow("manual search without channels")
        << QStringList{"click:PK search|Manual"} << QStringList{"-1", "-1"} << true << "Manual PK ch is not set.";
    QTest::newRow("no engine") << QStringList{} << QStringList{} << false
                               << "Set fullpath of runtime by MenuBar->File->runtime.";
    QTest::newRow("cal area reversed") << QStringList{"click:Cal area|Manual setting", "type:calAreaFrom|500",
                                                      "type:calAreaTo|400"}
                                       << QStringList{} << true << "Cal area. is not suitable on manual setting.";
    // The reversed limits are typed while "All CH" stays chosen, and they are not the error
    // reported; the high FWHM of 1 is.
    QTest::newRow("cal area reversed but all channels")
        << QStringList{"type:calAreaFrom|500", "type:calAreaTo|400", "type:highFwhm|1"} << QStringList{} << true
        << "Energy calib. of FWHM is not suitable on manual setting.";
    QTest::newRow("channels reversed") << QStringList{"type:lowChannel|4000", "type:highChannel|200"} << QStringList{}
                                       << true << "Energy calib.of CH is not suitable on manual setting.";
    QTest::newRow("energies reversed") << QStringList{QString("click:Energy Calib.|") + kEnergyManual,
                                                      "type:lowEnergy|2000", "type:highEnergy|100"}
                                       << QStringList{} << true
                                       << "Energy calib. of Energy is not suitable on manual setting.";
    // Only the last message is compared: it is the FWHM one, even though the cal area is reversed
    // and no engine is set.
    QTest::newRow("the last of several") << QStringList{"click:Cal area|Manual setting", "type:calAreaFrom|500",
                                                        "type:calAreaTo|400", "type:lowFwhm|5"}
                                         << QStringList{} << false
                                         << "Energy calib. of FWHM is not suitable on manual setting.";
    QTest::newRow("not a number") << QStringList{"type:bkgShape|abc"} << QStringList{} << true
                                  << "BKG shape: \"abc\" is not a number.";
    // An empty field counts as not a number and is quoted as "".
    QTest::newRow("empty channel") << QStringList{"type:highChannel|"} << QStringList{} << true
                                   << "Energy Calib. high CH: \"\" is not a number.";
  }
  void optionErrorMessages() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, answers);
    QFETCH(bool, engine);
    QFETCH(QString, message);
    writeFile(spectra_ / "a.chn", "x");
    openWindow(engine);
    for (const QString& a : answers) prompter_->answerText(a.toStdString());
    for (const QString& step : steps) {
      // section(':', 1) keeps everything after the first colon: "click:Cal area|Manual setting"
      // gives "Cal area" as the first part and "Manual setting" as the second.
      const QString what = step.section(':', 1);
      const QString first = what.section('|', 0, 0);
      const QString second = what.section('|', 1);
      if (step.startsWith("click:")) {
        QRadioButton* radio = choice(*window, first, second);
        QVERIFY2(radio, qPrintable(step));
        radio->click();
      } else {
        type(first.toUtf8().constData(), second);
      }
    }
    // A selected file makes sure the run reaches the option checks rather than stopping for lack
    // of files.
    QVERIFY(window->spectrumLists()->selectFiles({"a.chn"}));
    QSignalSpy finished(window.get(), &MainWindow::runFinished);
    press("runButton");

    const auto messages = prompter_->recordsOf(ScriptedPrompter::Kind::Message);
    QVERIFY(!messages.empty());
    QCOMPARE(QString::fromStdString(messages.back().text), message);
    QCOMPARE(messages.back().title, std::string("OPTION error"));
    // An option error stops the run before taddix.inf is written and before the engine is started,
    // yet runFinished is still emitted once.
    QVERIFY2(!fs::exists(system_ / "taddix.inf"), "nothing is written");
    QVERIFY(starter_->starts.empty());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(prompter_->unusedAnswers(), std::size_t{0});
  }

  void manualEntryThroughThePrompter() {
    openWindow();
    QPlainTextEdit* view = window->findChild<QPlainTextEdit*>("manualPeaks");
    // One count and two channels: three text questions in all.
    prompter_->answerText("2").answerText("1000").answerText("1024");
    CLICK("PK search", "Manual");
    QCOMPARE(view->toPlainText(), QString("PK1 = 1000.00\nPK2 = 1024.00"));
    const auto asked = prompter_->recordsOf(ScriptedPrompter::Kind::Text);
    QCOMPARE(asked.size(), std::size_t{3});
    QCOMPARE(asked[0].text, std::string("How many peak(s)? max=10"));
    QCOMPARE(asked[0].title, std::string("Manual PK ch Input"));
    // Each channel question repeats the list entered so far, with "\r\n" breaks, above "Input PK
    // ch".
    QCOMPARE(asked[2].text, std::string("PK1 = 1000.00\r\n\r\nInput PK ch"));

    // "Manual" again: the list there is confirmed.
    prompter_->answerYesNo(true);
    CLICK("PK search", "Manual");
    QCOMPARE(prompter_->recordsOf(ScriptedPrompter::Kind::YesNo).back().text, std::string("PK ch is OK ?"));
    QCOMPARE(view->toPlainText(), QString("PK1 = 1000.00\nPK2 = 1024.00"));

    // A new list with a too wide step leaves none.
    prompter_->answerYesNo(false).answerText("2").answerText("1000").answerText("1030");
    CLICK("PK search", "Manual");
    QCOMPARE(prompter_->recordsOf(ScriptedPrompter::Kind::Message).back().text, std::string("Too wide ch span !!"));
    QCOMPARE(view->toPlainText(), QString());
    QCOMPARE(window->settings().manualPeakCount, 0);
  }

  void runTimeCommandWritesTheSettingsAndTheTitle() {
    // Opened without an engine, so the title starts out with nothing after "update:".
    openWindow(false);
    // The engine's folder has a space in its name, and the path must survive the prompter answer
    // and the settings file whole.
    const fs::path other = root_ / "engine here";
    fs::create_directories(other);
    writeFile(other / "quenbor", "#!/bin/sh\n");
    fs::permissions(other / "quenbor", fs::perms::owner_all);
    QFile engineFile(QString::fromStdString((other / "quenbor").string()));
    QVERIFY(engineFile.open(QIODevice::ReadWrite));
    // A fixed modification time lets the exact title be compared below.
    QVERIFY(engineFile.setFileTime(QDateTime(QDate(2026, 1, 15), QTime(9, 30, 5)), QFileDevice::FileModificationTime));
    engineFile.close();
    QVERIFY(window->windowTitle().endsWith("  /Quenbor update:"));

    prompter_->answerText(other.string());
    fileAction(*window, "run time")->trigger();
    const auto asked = prompter_->recordsOf(ScriptedPrompter::Kind::Text);
    QCOMPARE(asked.back().title, std::string("Taddix SETUP"));
    QCOMPARE(asked.back().text,
             std::string("\r\nInput fullpath of runtime(Quenbor.exe)\r\n          (ex. c:\\Orvane\\ )"));
    // The run-time folder is written with a trailing "/", like the other folders.
    QCOMPARE(sectionOf(settingsLines(), "[run time dir]"), QStringList{QString::fromStdString(other.string() + "/")});
    QVERIFY2(window->windowTitle().endsWith("  /Quenbor update:2026/01/15 09:30:05"),
             qPrintable(window->windowTitle()));
    // From now on a run starts the quenbor in that folder instead of the default engine.
    QCOMPARE(window->engineProgram(), (other / "quenbor").string());
  }

  void startUpReadsTheSettingsFile() {
    FrontEndSettings s;
    s.chnDir = spectra_.string() + "/";
    s.resDir = results_.string() + "/";
    s.options = {1, 1, 2, 1, 2, 0, 0, 2, 8, 7};
    s.bkgShape = 3.5;
    s.calAreaFrom = 20;
    s.calAreaTo = 900;
    s.manualPeakCount = 1;
    s.manualPeaks[0] = 812.25;
    // The file is written before the window exists, and the window is neither shown nor given
    // folders, so everything checked below comes from reading taddix.inf at construction.
    QVERIFY(saveSettingsFile((system_ / "taddix.inf").string(), s).ok);
    WindowSetup setup;
    setup.systemDir = system_.string();
    window = std::make_unique<MainWindow>(*prompter_, *starter_, setup);

    // Row 7 is type 8, by the same off-by-one as chooseType.
    QCOMPARE(window->findChild<QComboBox*>("dataFileType")->currentIndex(), 7);
    QVERIFY(choice(*window, "CHN file conversion", "yes, only conversion (no cal)")->isChecked());
    QVERIFY(choice(*window, "PK search", "Manual")->isChecked());
    QVERIFY(choice(*window, "Raw Data", "output(no area cal)")->isChecked());
    QVERIFY(choice(*window, "Energy Calib.", kEnergyManual)->isChecked());
    QCOMPARE(edit("bkgShape")->text(), QString("3.5"));
    QCOMPARE(edit("calAreaTo")->text(), QString("900"));
    // A count of 1 shows only the first stored channel.
    QCOMPARE(window->findChild<QPlainTextEdit*>("manualPeaks")->toPlainText(), QString("PK1 = 812.25"));
    QCOMPARE(window->spectrumLists()->folder(), QString::fromStdString(spectra_.string()));
    QCOMPARE(window->outputLists()->folder(), QString::fromStdString(results_.string()));
    QCOMPARE(window->settings().options[kReservedOption], 7);  // carried through
  }

  void waitForReportsWithProgressAndCancel() {
    for (const char* n : {"s1", "s2"}) writeFile(spectra_ / (std::string(n) + ".spe"), speText(10));
    openWindow();
    chooseType(8);
    // The "no" conversion choice is the one that makes the window wait for reports after the run.
    CLICK("CHN file conversion", "no");
    QVERIFY(window->spectrumLists()->selectFiles({"s1.spe", "s2.spe"}));
    QSignalSpy finished(window.get(), &MainWindow::runFinished);
    press("runButton");

    QVERIFY(window->waiting());
    auto* progress = window->findChild<QProgressBar*>("waitProgress");
    QVERIFY(progress->isVisible());
    // One step per selected file.
    QCOMPARE(progress->maximum(), 2);
    QVERIFY(!button("runButton")->isEnabled());
    QVERIFY(!fileAction(*window, "read parm")->isEnabled());
    // The converted CHN file appears in the results folder as soon as the run starts.
    QVERIFY(fs::exists(results_ / "s1.chn"));

    // A report for s2 turns up: the next tick counts it and deletes s2.chn.
    writeFile(results_ / "s2.res", "report");
    QTRY_COMPARE_WITH_TIMEOUT(progress->value(), 1, 5000);
    // A picture of the waiting window for a person to look at.
    fs::create_directories(fs::path(ORVANE_BINARY_DIR) / "screenshots");
    // The picture is saved for a person to look at and is not checked.
    window->grab().save(QString::fromStdString(ORVANE_BINARY_DIR "/screenshots/taddix-waiting.png"));
    QVERIFY(!fs::exists(results_ / "s2.chn"));
    // The output file list is refreshed while the wait goes on, so the new report shows up in it.
    QTRY_VERIFY_WITH_TIMEOUT(window->outputLists()->fileNames().contains("s2.res"), 5000);

    press("cancelWaitButton");
    QTRY_VERIFY_WITH_TIMEOUT(!window->waiting(), 5000);
    QVERIFY(!progress->isVisible());
    QVERIFY(button("runButton")->isEnabled());
    // On cancel, the converted files whose reports never came are kept and named in the status
    // area.
    QVERIFY(statusText().contains(QString::fromStdString("CHN files left: " + (results_ / "s1.chn").string())));
    QVERIFY(fs::exists(results_ / "s1.chn"));

    // The engine runs on after the cancel; its handle is kept until it ends.
    QCOMPARE(finished.count(), 0);
    QCOMPARE(window->runningEngines(), 1);
    starter_->last->ended = 0;
    QTRY_COMPARE_WITH_TIMEOUT(window->runningEngines(), 0, 5000);
    QVERIFY(starter_->last->released);
    QCOMPARE(finished.count(), 1);
  }

  void waitEndsWhenAllReportsAreThereOrTheEngineEnds() {
    for (const char* n : {"s1", "s2"}) writeFile(spectra_ / (std::string(n) + ".spe"), speText(10));
    openWindow();
    chooseType(8);
    CLICK("CHN file conversion", "no");
    QVERIFY(window->spectrumLists()->selectFiles({"s1.spe", "s2.spe"}));
    press("runButton");
    writeFile(results_ / "s1.res", "report");
    writeFile(results_ / "s2.res", "report");
    QTRY_VERIFY_WITH_TIMEOUT(!window->waiting(), 5000);
    // When every report is there, the wait ends on its own and says how many CHN files it deleted.
    QVERIFY(statusText().contains("All 2 report(s) are there; 2 converted CHN file(s) deleted."));
    QVERIFY(!fs::exists(results_ / "s1.chn") && !fs::exists(results_ / "s2.chn"));
    starter_->last->ended = 0;
    QTRY_COMPARE_WITH_TIMEOUT(window->runningEngines(), 0, 5000);

    // A second run whose engine ends without the reports.
    fs::remove(results_ / "s1.res");
    fs::remove(results_ / "s2.res");
    press("runButton");
    QVERIFY(window->waiting());
    // The engine ends with status 1 while no report has come, which ends the wait with a message
    // box and a status line.
    starter_->last->ended = 1;
    QTRY_VERIFY_WITH_TIMEOUT(!window->waiting(), 5000);
    const auto messages = prompter_->recordsOf(ScriptedPrompter::Kind::Message);
    QVERIFY(!messages.empty());
    QVERIFY(messages.back().text.starts_with("The engine has ended without all reports."));
    QVERIFY(statusText().contains("quenbor ended (exit status 1)."));
    QCOMPARE(window->runningEngines(), 0);
  }

  void conversionFailuresAreNamedPerFile() {
    writeFile(spectra_ / "bad.asc", "not an Oxford file\r\n");
    // An empty file fails too, with the same message as a malformed one.
    writeFile(spectra_ / "worse.ASC", "");
    openWindow();
    chooseType(2);
    CLICK("CHN file conversion", "yes, only conversion (no cal)");
    QVERIFY(window->spectrumLists()->selectFiles({"bad.asc", "worse.ASC"}));
    press("runButton");

    const auto messages = prompter_->recordsOf(ScriptedPrompter::Kind::Message);
    // One message box per file that fails.
    QCOMPARE(messages.size(), std::size_t{2});
    for (const auto& m : messages) QCOMPARE(m.text, std::string(kReadFailed));
    const QString status = statusText();
    for (const char* n : {"bad.asc", "worse.ASC"}) {
      QVERIFY2(status.contains(QString::fromStdString((spectra_ / n).string() + ": ")), n);
    }
    // The summary gives the count and the file names in selection order.
    QVERIFY(status.contains("Not converted (2): bad.asc, worse.ASC"));
    QVERIFY(starter_->starts.empty());
    // The settings file is still written with both names, even though nothing was converted and no
    // engine was started.
    QCOMPARE(sectionOf(settingsLines(), "[file name]", 2), (QStringList{"bad", "worse"}));
  }

  void tabOrderFollowsTheFields() {
    openWindow();
    const std::vector<QWidget*> expected = {
        window->findChild<QComboBox*>("dataFileType"),
        window->spectrumLists()->pathEdit(),
        window->spectrumLists()->fileList(),
        window->outputLists()->pathEdit(),
        choice(*window, "CHN file conversion", "yes, make chn"),
        choice(*window, "PK search", "Auto"),
        choice(*window, "Smoothing", "5 ch"),
        choice(*window, "PK shape", "Gauss+exp"),
        edit("bkgShape"),
        edit("pkfSensitivity"),
        choice(*window, "Cal area", "All CH"),
        edit("calAreaFrom"),
        edit("calAreaTo"),
        choice(*window, "Energy Calib.", kEnergyAuto),
        edit("lowChannel"),
        edit("lowEnergy"),
        edit("lowFwhm"),
        edit("highChannel"),
        edit("highEnergy"),
        edit("highFwhm"),
        choice(*window, "Fitted data plot", "none"),
        choice(*window, "Raw Data", "none"),
        button("setDefaultButton"),
        button("runButton"),
    };
    // Walks the focus chain from the first expected widget and notes each expected one the first
    // time it turns up; other widgets in between are skipped, so only the relative order is
    // checked.
    std::vector<QWidget*> seen;
    QWidget* w = expected.front();
    // The chain is circular, so the walk stops after 500 steps at most.
    for (int step = 0; step < 500 && seen.size() < expected.size(); ++step, w = w->nextInFocusChain()) {
      if (std::find(expected.begin(), expected.end(), w) != expected.end() &&
          std::find(seen.begin(), seen.end(), w) == seen.end()) {
        seen.push_back(w);
      }
    }
    QCOMPARE(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      QVERIFY2(seen[i] == expected[i], qPrintable(QStringLiteral("place %1: %2 instead of %3")
                                                      .arg(i)
                                                      .arg(seen[i]->objectName(), expected[i]->objectName())));
    }
  }

  void fitsA1280By800Screen() {
    openWindow();
    // The conversion group and the manual channel box are both made visible, which gives the
    // largest layout the window can need.
    chooseType(2);  // the conversion group shown
    prompter_->answerText("1").answerText("500");
    CLICK("PK search", "Manual");  // and the manual channels
    const QSize needed = window->minimumSizeHint();
    qInfo("smallest usable window: %d x %d", needed.width(), needed.height());
    // The height allowed is 760, less than the 800 of the screen.
    QVERIFY2(needed.width() <= 1280 && needed.height() <= 760,
             qPrintable(QStringLiteral("%1 x %2").arg(needed.width()).arg(needed.height())));
  }

  void exitClosesTheWindow() {
    openWindow();
    // The Exit action closes the window, so afterwards it is no longer visible.
    fileAction(*window, "Exit")->trigger();
    QVERIFY(!window->isVisible());
  }

  // Per the expected values: an engine inside the given folder wins; failing that, for a build
  // tree the engine is looked for under build/engine, two levels above frontend/ui; failing both,
  // the result is an empty string.
  void engineBesideTheProgramOrInTheBuildTree() {
    const fs::path installed = root_ / "inst" / "bin";
    const fs::path build = root_ / "build";
    for (const auto& d : {installed, build / "engine", build / "frontend" / "ui", root_ / "bare"}) {
      fs::create_directories(d);
    }
    for (const auto& p : {installed / "quenbor", build / "engine" / "quenbor"}) {
      writeFile(p, "#!/bin/sh\n");
      fs::permissions(p, fs::perms::owner_all);
    }
    QCOMPARE(defaultEnginePath(installed.string()), (installed / "quenbor").string());
    QCOMPARE(defaultEnginePath((build / "frontend" / "ui").string()), (build / "engine" / "quenbor").string());
    QCOMPARE(defaultEnginePath((root_ / "bare").string()), std::string());
  }
};

// QTEST_MAIN creates the application and runs every private slot as a test, and the moc include is
// needed because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
