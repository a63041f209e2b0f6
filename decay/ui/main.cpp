// morvel: decay-curve analysis of a series of peak reports or a workbook.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "common/system_directory.h"
#include "decay/data_set_list.h"
#include "decay/ui/main_window.h"
#include "gui/app_startup.h"
#include "gui/qt_prompter.h"
#include "gui/screenshot.h"

namespace {

// The unattended run (a picture of the window) ends on its own after this at the latest.
constexpr std::chrono::seconds kUnattendedLimit{60};

}  // namespace

// Parses the hidden options, builds the window, then hands all option handling to one zero-delay
// task so it runs inside the event loop, after the window is shown.
int main(int argc, char** argv) {
  using namespace orvane;
  QApplication app(argc, argv);
  // The QApplication has to exist before any widget, option parsing or message box below.
  gui::initialiseApplication(app, "morvel");

  // Options for unattended runs (checks of the installed program): a data set, the fields, the tab to show and a
  // picture of the window. A person has no need of them.
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Decay-curve analysis of a series of peak reports or a workbook."));
  parser.addHelpOption();
  QCommandLineOption report(QStringLiteral("report"), QStringLiteral("Add a peak report to the data set."),
                            QStringLiteral("file"));
  QCommandLineOption workbook(QStringLiteral("workbook"), QStringLiteral("Open a workbook."), QStringLiteral("file"));
  QCommandLineOption energy(QStringLiteral("energy"), QStringLiteral("Pk energy (keV)."), QStringLiteral("keV"));
  QCommandLineOption delta(QStringLiteral("delta"), QStringLiteral("delta E (keV)."), QStringLiteral("keV"));
  QCommandLineOption eob(QStringLiteral("eob"), QStringLiteral("EOB data/time."), QStringLiteral("YYYYMMDDhhmmss"));
  QCommandLineOption comp(QStringLiteral("comp"), QStringLiteral("A component's half-life."), QStringLiteral("hl"));
  QCommandLineOption unknown(QStringLiteral("unknown"), QStringLiteral("Unknown HL Comp #."), QStringLiteral("n"));
  QCommandLineOption eff(QStringLiteral("eff"), QStringLiteral("Eff(%)."), QStringLiteral("percent"));
  QCommandLineOption br(QStringLiteral("br"), QStringLiteral("B.R(%)."), QStringLiteral("percent"));
  QCommandLineOption tab(QStringLiteral("tab"), QStringLiteral("Tab to show: plot, options, data or report."),
                         QStringLiteral("name"));
  QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                QStringLiteral("Save the window as a PNG file once the tab is shown, then end."),
                                QStringLiteral("file"));
  // Each option is hidden from --help but is still parsed and can be read below.
  for (QCommandLineOption* o :
       {&report, &workbook, &energy, &delta, &eob, &comp, &unknown, &eff, &br, &tab, &screenshot}) {
    o->setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(*o);
  }
  // QCommandLineParser::process handles --help itself and ends the program on an unknown option,
  // so nothing below runs in those cases.
  parser.process(app);

  const SystemDirectory system = systemDirectory();
  // Without the system directory there are no settings to load, so the program stops with exit
  // code 1 before any window is built.
  if (!system.ok) {
    QMessageBox::critical(nullptr, QStringLiteral("Morvel"), QString::fromStdString(system.message));
    return 1;
  }

  // The window needs the prompter in its constructor, so the prompter starts with no parent and is
  // pointed at the window once the window exists.
  gui::QtPrompter prompter(nullptr);
  decay::ui::MainWindow window(prompter, system.path);
  prompter.setParentWidget(&window);
  window.show();

  gui::ScreenshotOnDone* shot = nullptr;
  if (parser.isSet(screenshot)) {
    // The helper is parented to the window, so it is deleted with it; kUnattendedLimit caps how
    // long the run may last.
    shot = new gui::ScreenshotOnDone(window, parser.value(screenshot), kUnattendedLimit, &window);
    // Queued, so the exit happens after the call that emitted finished has returned, not in the
    // middle of it.
    QObject::connect(shot, &gui::ScreenshotOnDone::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
  }
  // The lambda captures main's locals by reference; that holds because they live until app.exec()
  // returns and the task runs inside it.
  QTimer::singleShot(0, &window, [&] {
    decay::WindowFields& f = window.state().fields();
    if (parser.isSet(energy)) f.energy = parser.value(energy).toStdString();
    if (parser.isSet(delta)) f.delta = parser.value(delta).toStdString();
    if (parser.isSet(eob)) f.eob = parser.value(eob).toStdString();
    if (parser.isSet(eff)) f.efficiency = parser.value(eff).toStdString();
    if (parser.isSet(br)) f.branching = parser.value(br).toStdString();
    const QStringList halfLives = parser.values(comp);
    if (!halfLives.isEmpty()) {
      f.decay = true;
      // The window has five half-life fields, so at most five --comp values are used: seven values
      // give five components and the last two are dropped.
      f.components = static_cast<int>(std::min<qsizetype>(halfLives.size(), 5));
      for (int i = 0; i < f.components; ++i) f.halfLives[static_cast<std::size_t>(i)] = halfLives[i].toStdString();
      // A missing --unknown reads as 0 from toInt; a larger value is clamped to the component
      // count, so --unknown 4 with two components gives 2.
      f.unknown = std::min(parser.value(unknown).toInt(), f.components);
    }
    // The fields must be in the widgets before any tab switch, because tabChanged first copies the
    // widgets back over the state's fields.
    window.showFields();
    // --workbook wins over --report; opening a workbook can change the fields, so they are shown
    // again afterwards.
    if (parser.isSet(workbook)) {
      window.state().openWorkbook(parser.value(workbook).toStdString());
      window.showFields();
    } else if (parser.isSet(report)) {
      decay::DataSetList list(prompter);
      // Each report is added with its own folder, so reports from different folders can go into
      // one data set.
      for (const QString& path : parser.values(report)) {
        const QFileInfo info(path);
        list.addReports(info.absolutePath().toStdString(), {info.fileName().toStdString()});
      }
      window.takeDataSet(list.takeDataSet());
    }
    const QString name = parser.value(tab);
    // An absent or unrecognised --tab name falls back to the PLOT tab.
    const int index = name == QStringLiteral("options")  ? decay::ui::kOptionTab
                      : name == QStringLiteral("data")   ? decay::ui::kDataTab
                      : name == QStringLiteral("report") ? decay::ui::kReportTab
                                                         : decay::ui::kPlotTab;
    // The PLOT tab runs its set-up and fit when it is switched to: leave it and come back, then show the tab asked.
    window.tabs()->setCurrentIndex(decay::ui::kOptionTab);
    // The window starts on PLOT, so selecting it directly would emit no currentChanged. Going
    // through "Cal Option" first makes the set-up and fit run.
    window.tabs()->setCurrentIndex(decay::ui::kPlotTab);
    window.tabs()->setCurrentIndex(index);
    // Only the screenshot run prints the report and status line, and it flushes stdout before
    // done() so the output is out before the program exits.
    if (shot) {
      for (const auto& line : window.state().reportText()) std::printf("report: %s\n", line.c_str());
      std::printf("status line: %s\n", window.state().status().c_str());
      std::fflush(stdout);
      shot->done();
    }
  });
  return app.exec();
}
