// The windows lumeck serves beside its plot, driven offscreen with a scripted prompter: the area data set window with
// right clicks on the plot and its drawing, the area list with its .pkm file, the two nuclide windows on the starter
// database with the colouring of a nuclide's lines, and the engine's peaks from a report beside the spectrum.
#include "viewer/ui/lumeck_window.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <filesystem>

#include "common/scripted_prompter.h"
#include "common/testing/report_builder.h"
#include "common/testing/scratch_files.h"
#include "common/text_file.h"
#include "gui/printing.h"
#include "nuclides/database_writer.h"
#include "nuclides/ui/energy_list_window.h"
#include "nuclides/ui/nuclide_data_window.h"
#include "nuclides/ui/nuclide_grid_model.h"
#include "spectra/chn_file.h"
#include "viewer/ui/area_output_dialog.h"
#include "viewer/ui/area_window.h"
#include "viewer/ui/directory_dialog.h"
#include "viewer/ui/engine_peak_window.h"
#include "viewer/ui/plot_widget.h"

using namespace orvane;
using namespace orvane::viewer;
using namespace orvane::viewer::ui;
namespace fs = std::filesystem;

namespace {

const fs::path kSpectra = fs::path(ORVANE_SHARED_DIR) / "spectra";

// A settings folder, the starter database and a spectrum folder.
struct Place {
  fs::path root, settings, database, spectra;
  explicit Place(const std::string& name) {
    root = orvane::testing::scratchFolder("lumeck-windows", name);
    settings = root / "config";
    database = root / "db";
    spectra = root / "spectra";
    for (const auto& d : {settings, database, spectra}) fs::create_directories(d);
    if (!nuclides::writeStarterDatabase(database / "isodex.mdb").empty()) qFatal("no starter database");
    const std::vector<std::string> lines = {"\"[orvane dir]\"", "\"" + database.string() + "\"", "\"[chn dir]\"",
                                            "\"" + spectra.string() + "\""};
    if (!writeTextFile(settings / "lumeck.inf", lines).ok) qFatal("the fixture settings cannot be written");
  }
  // 2048 channels of 40 counts, a peak at 1024, 0.5 keV per channel unless said, live time 1000 s.
  std::string spectrum(const std::string& name, double keVPerChannel = 0.5) const {
    spectra::Spectrum s = spectra::resetSpectrum(1);
    s.liveTicks = 50 * 1000;
    s.date = "05JAN221";
    s.time = "134813";
    s.comment = "window test";
    s.counts.assign(2048, 40);
    for (int d = -5; d <= 5; ++d) s.counts[static_cast<std::size_t>(1024 + d)] += 5000 / (1 + d * d);
    s.calibration = {0.0, keVPerChannel, 0.0};
    const fs::path path = spectra / name;
    if (!spectra::writeChnFile(path.string(), s).ok) qFatal("the fixture spectrum cannot be written");
    return path.string();
  }
};

WindowSetup setupFor(const Place& place) {
  WindowSetup s;
  s.settingsDir = place.settings.string();
  return s;
}

// Runs `step` on the modal dialog that the next command opens.
template <typename Dialog, typename Step>
void onModal(Step step) {
  QTimer::singleShot(0, [step] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    QVERIFY2(dialog, "the modal window is open");
    step(*dialog);
  });
}

void rightClickAt(LumeckWindow& w, int channel) {
  w.session().moveCursorTo(channel);
  w.redrawAll();
  QTest::mouseClick(w.plot(), Qt::RightButton, {}, QPoint(w.plot()->width() / 2, w.plot()->height() / 2));
}

int pixelsOf(const QImage& image, QColor colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
  }
  return n;
}

}  // namespace

class LumeckWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void areasSetByRightClicksListedAndSaved() {
    Place place("areas");
    ScriptedPrompter prompter;
    LumeckWindow w(prompter, setupFor(place));
    w.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Before a spectrum: nothing to set areas on.
    w.action(QStringLiteral("Taddix"))->trigger();
    QVERIFY(!w.areaWindow()->isVisible());
    QCOMPARE(prompter.recordsOf(ScriptedPrompter::Kind::Message).size(), std::size_t{1});

    const std::string file = place.spectrum("areas.chn");
    QVERIFY(w.openFile(file, 1));
    w.session().view().viewWidth = 128;
    w.action(QStringLiteral("Taddix"))->trigger();
    AreaWindow* a = w.areaWindow();
    QVERIFY(a->isVisible());
    QCOMPARE(a->windowTitle(), QStringLiteral("Taddix"));
    QVERIFY(w.session().view().areaWindowOpen);

    // Six right clicks fill the fields in screen order; the set is computed once all hold a channel.
    for (const int channel : {1004, 1013, 1014, 1034, 1035, 1044}) rightClickAt(w, channel);
    QCOMPARE(a->field(2)->text(), QStringLiteral("1014"));
    QCOMPARE(a->field(5)->text(), QStringLiteral("1044"));
    QVERIFY(a->netArea()->text().contains(QStringLiteral("+-")));
    QCOMPARE(a->gross(0)->text(), QStringLiteral("     400"));
    // The windows are drawn on the plot in light green and light red.
    w.plot()->repaint();
    const QImage image = w.plot()->keptImage();
    QVERIFY(pixelsOf(image, QColor(0, 255, 0)) > 20);
    QVERIFY(pixelsOf(image, QColor(255, 0, 0)) > 20);

    // Next adds it to the list; a second set with the same centre; the list and its .pkm file.
    a->remark()->setText(QStringLiteral("main peak"));
    a->button(QStringLiteral("Next"))->click();
    QCOMPARE(w.settings().areaSetCount, 1);
    const QStringList second = {"1000", "1009", "1010", "1038", "1039", "1048"};
    for (int i = 0; i < 6; ++i) a->field(i)->setText(second[i]);
    a->button(QStringLiteral("Next"))->click();
    QCOMPARE(w.settings().areaSetCount, 2);
    QCOMPARE(a->setNumber()->text(), QStringLiteral("2"));

    const fs::path out = place.root / "out";
    fs::create_directories(out);
    onModal<AreaOutputDialog>([&](AreaOutputDialog& d) {
      QCOMPARE(d.windowTitle(), QStringLiteral("Lumeck  area Output"));
      QCOMPARE(d.list()->count(), 2);
      QVERIFY(d.list()->item(0)->text().startsWith(QStringLiteral("   1  1024.0   512.0  ")));
      // An unwritable folder: the message, and the list stays open.
      onModal<DirectoryDialog>([&](DirectoryDialog& dir) {
        QCOMPARE(dir.windowTitle(), QStringLiteral("Output file Dir"));
        dir.textField()->setText(QString::fromStdString((place.root / "no" / "such").string()));
        dir.okButton()->click();
      });
      d.saveAsCommand();
      QVERIFY(d.isVisible());
      QCOMPARE(prompter.recordsOf(ScriptedPrompter::Kind::Message).size(), std::size_t{2});
      // The second line only, into a folder that exists.
      d.list()->item(1)->setSelected(true);
      onModal<DirectoryDialog>([&](DirectoryDialog& dir) {
        dir.textField()->setText(QString::fromStdString(out.string()));
        dir.okButton()->click();
      });
      d.saveAsCommand();
    });
    a->button(QStringLiteral("Output"))->click();
    QCOMPARE(w.settings().saveAsDir, out.string());
    const TextLines pkm = readTextFile(out / "areas.pkm");
    QVERIFY(pkm.ok);
    QCOMPARE(pkm.lines.size(), std::size_t{10});
    QVERIFY(pkm.lines[8].find(" 1000 ") != std::string::npos);

    // Another spectrum while the window is open: set 0 again, computed on it.
    QVERIFY(w.openFile(place.spectrum("other.chn"), 1));
    QCOMPARE(a->setNumber()->text(), QStringLiteral("0"));
    QCOMPARE(a->field(0)->text(), QStringLiteral("1004"));
    QCOMPARE(a->remark()->text(), QStringLiteral("main peak"));

    // Exit keeps the sets in lumeck.inf.
    w.exitCommand();
    const TextLines inf = readTextFile(place.settings / "lumeck.inf");
    QVERIFY(inf.ok);
    QCOMPARE(inf.lines.at(29), std::string("2"));
    QCOMPARE(inf.lines.at(30), std::string("1004,1013,1035,1044,1014,1034,\"main peak               \""));
    QVERIFY(!w.areaWindow()->isVisible());
  }

  void theAreaListPrintsWholeLines() {
    Place place("area-print");
    ScriptedPrompter prompter;
    LumeckWindow w(prompter, setupFor(place));
    w.start();
    QVERIFY(w.openFile(place.spectrum("print.chn"), 1));
    ViewerSettings& settings = w.session().settings();
    settings.areaSetCount = 60;  // more lines than one page holds
    for (int i = 0; i < 60; ++i) {
      const auto c = static_cast<std::int16_t>(100 + 30 * i);
      settings.areaSets[static_cast<std::size_t>(i)].setStoredChannels(
          {static_cast<std::int16_t>(c - 9), static_cast<std::int16_t>(c - 5), static_cast<std::int16_t>(c + 5),
           static_cast<std::int16_t>(c + 9), static_cast<std::int16_t>(c - 4), static_cast<std::int16_t>(c + 4)});
    }
    AreaOutputDialog dialog(settings, w.session().spectrum(), w.session().calibration(), prompter);
    QCOMPARE(dialog.list()->count(), 60);
    const gui::PrintDocument document = dialog.printDocument();
    QVERIFY(document.pages.size() >= 1);
    QCOMPARE(document.pages[0].textColumn, 10);
    QVERIFY(QString::fromStdString(document.pages[0].lines[0]).startsWith(QStringLiteral("Lumeck   Taddix cal")));
    std::size_t lines = 0;
    for (const auto& page : document.pages) lines += page.lines.size();
    QCOMPARE(lines, std::size_t{2 + 8 + 60 + 1});
    const QString pdf = QString::fromStdString((place.root / "areas.pdf").string());
    QString error;
    QVERIFY2(gui::printToPdf(document, pdf, &error), qPrintable(error));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) return;
    QProcess text;
    text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    // The heading's last column and the last channel of the last set are on the page: no line is cut.
    QVERIFY2(words.contains(QStringLiteral("bkg(H)")), qPrintable(words.left(2000)));
    QVERIFY2(words.contains(QRegularExpression(QStringLiteral("1874\\s+1875\\s+1879"))), qPrintable(words.right(500)));
  }

  void nuclideWindowsAndTheColouring() {
    Place place("nuclides");
    ScriptedPrompter prompter;
    LumeckWindow w(prompter, setupFor(place));
    w.start();
    QVERIFY(w.energyList()->isVisible());
    QVERIFY(w.nuclideData()->isVisible());
    QVERIFY(w.openFile(place.spectrum("nuclides.chn", 1.0), 1));

    // Key N asks for a name; the nuclide data window shows it.
    prompter.answerText("co60");
    QTest::keyClick(w.plot(), Qt::Key_N);
    QCOMPARE(w.session().selectedNuclide(), std::string("Co- 60g"));
    QCOMPARE(w.nuclideData()->model()->rowCount(), 3);
    // The colouring needs NuclROI on (key B): the two gamma lines in light red, not the beta end point at 318 keV.
    const auto& colour = w.session().display().colour;
    QCOMPARE(static_cast<int>(colour[1173]), 0);
    QTest::keyClick(w.plot(), Qt::Key_B);
    QCOMPARE(static_cast<int>(colour[1173]), 12);  // 1173.23 keV
    QCOMPARE(static_cast<int>(colour[1166]), 12);  // the coloured range is k - 7 .. k + 6
    QCOMPARE(static_cast<int>(colour[1180]), 0);
    QCOMPARE(static_cast<int>(colour[1332]), 12);  // 1332.49 keV
    QCOMPARE(static_cast<int>(colour[318]), 0);    // 318.15 keV, the beta end point

    // Key E: the energy list at the cursor; a pick opens the lookup of the picked nuclide.
    w.session().moveCursorTo(122);
    QTest::keyClick(w.plot(), Qt::Key_E);
    nuclides::ui::EnergyListWindow* list = w.energyList();
    int row = -1;
    for (int r = 0; r < list->model()->rowCount(); ++r) {
      if (list->model()->text(r, 2) == QStringLiteral("Eu-152g")) row = r;
    }
    QVERIFY(row >= 0);
    list->grid()->setCurrentIndex(list->model()->index(row, 2));
    QTest::keyClick(list->grid(), Qt::Key_F11);
    QCOMPARE(w.session().selectedNuclide(), std::string("Eu-152g"));
    QVERIFY(w.nuclideData()->model()->rowCount() > 10);
    QCOMPARE(static_cast<int>(colour[122]), 14);  // 121.78 keV, 28.67 %
    QCOMPARE(static_cast<int>(colour[1173]), 0);  // Co-60 is no longer the selected nuclide
    QVERIFY(prompter.problems().empty());
  }

  void coSixtyColouredOnARealSpectrum() {
    const fs::path file = kSpectra / "ograyspy" / "CTP2003.Chn";
    if (!fs::exists(file)) QSKIP("no shared spectra");
    Place place("co60-real");
    ScriptedPrompter prompter;
    LumeckWindow w(prompter, setupFor(place));
    w.start();
    QVERIFY(w.openFile(file.string(), 1));
    w.nuclideRoiCommand();
    w.session().setSelectedNuclide("Co- 60g");
    w.nuclideData()->lookUpSelected();
    const auto& cal = w.session().calibration();
    const auto& colour = w.session().display().colour;
    for (const double energy : {1173.228, 1332.492}) {
      const int k = *cal.channelOf(energy);
      for (int i = k - 7; i <= k + 6; ++i) QCOMPARE(static_cast<int>(colour[static_cast<std::size_t>(i)]), 12);
      QCOMPARE(static_cast<int>(colour[static_cast<std::size_t>(k + 7)]), 0);
    }
    int coloured = 0;
    for (const auto c : colour) coloured += c != 0;
    QCOMPARE(coloured, 2 * 14);
    // The drawn plot shows the trace in light red at the lines.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.session().moveCursorTo(*cal.channelOf(1250.0));
    w.session().view().viewWidth = 512;
    computeView(w.session().view(), w.session().spectrum().channels());
    w.redrawAll();
    w.plot()->repaint();
    QVERIFY(pixelsOf(w.plot()->keptImage(), QColor(255, 0, 0)) > 10);
  }

  void enginePeaksFromTheSpectrumsReport() {
    Place place("engine-peaks");
    ScriptedPrompter prompter;
    LumeckWindow w(prompter, setupFor(place));
    w.start();
    const std::string file = place.spectrum("withres.chn");
    QVERIFY(w.openFile(file, 1));
    // Switched on without a report: the places looked at are named.
    w.action(QStringLiteral("Engine Peaks(ON/OFF)"))->trigger();
    QVERIFY(w.action(QStringLiteral("Engine Peaks(ON/OFF)"))->isChecked());
    auto messages = prompter.recordsOf(ScriptedPrompter::Kind::Message);
    QCOMPARE(messages.size(), std::size_t{1});
    QVERIFY(messages[0].text.find((place.spectra / "withres.res").string()) != std::string::npos);

    orvane::testing::ReportBuilder report;
    report.header(file, "window test", "05Jan22", "13:48:13", 1000.0)
        .tableHeader()
        .peak(1, 1024.0, 14000.0, 1010, 1038, 130.0, 3.2);
    QVERIFY(writeTextFile(place.spectra / "withres.res", splitLines(report.text())).ok);
    w.action(QStringLiteral("Engine Peak List"))->trigger();
    QCOMPARE(w.enginePeakList()->table()->rowCount(), 1);
    QCOMPARE(w.enginePeakList()->table()->item(0, 1)->text(), QStringLiteral("1024.00"));
    QVERIFY(w.session().enginePeaks().has_value());
    // A double click on the row puts the cursor on the peak.
    w.enginePeakList()->table()->cellDoubleClicked(0, 0);
    QCOMPARE(w.session().view().cursor, 1024);

    // Remembered by Exit; off again by the menu.
    w.exitCommand();
    const TextLines inf = readTextFile(place.settings / "lumeck.inf");
    QVERIFY(inf.ok);
    QCOMPARE(inf.lines.at(inf.lines.size() - 2), std::string("\"[engine peaks]\""));
    QCOMPARE(inf.lines.back(), std::string("1"));
  }
};

QTEST_MAIN(LumeckWindowTest)
#include "lumeck_window_test.moc"
