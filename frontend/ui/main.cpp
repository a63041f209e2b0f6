// taddix: the analysis front end's window.
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "common/system_directory.h"
#include "frontend/system_ports.h"
#include "frontend/ui/engine_location.h"
#include "frontend/ui/main_window.h"
#include "gui/app_startup.h"
#include "gui/folder_file_lists.h"
#include "gui/qt_prompter.h"
#include "gui/screenshot.h"

namespace {

// The unattended run (a picture of the window after an analysis) ends on its own after this at the latest.
constexpr std::chrono::seconds kUnattendedLimit{90};

}  // namespace

int main(int argc, char** argv) {
  using namespace orvane;
  QApplication app(argc, argv);
  gui::initialiseApplication(app, "taddix");

  // Options for unattended runs (checks of the installed program); a person has no need of them.
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Peak analysis front end: picks spectra and options and runs quenbor."));
  parser.addHelpOption();
  QCommandLineOption select(QStringLiteral("select"), QStringLiteral("Select a spectrum file of the list."),
                            QStringLiteral("name"));
  QCommandLineOption run(QStringLiteral("run"), QStringLiteral("Press the run button once the window is up."));
  QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                QStringLiteral("Save the window as a PNG file when the run is over, then end."),
                                QStringLiteral("file"));
  // Only unattended checks use these options, so they are left out of the --help output.
  for (QCommandLineOption* o : {&select, &run, &screenshot}) {
    o->setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(*o);
  }
  parser.process(app);

  const SystemDirectory system = systemDirectory();
  // Without a system directory there is no settings path, so the program stops with status 1
  // before any window is built.
  if (!system.ok) {
    QMessageBox::critical(nullptr, QStringLiteral("Taddix"), QString::fromStdString(system.message));
    return 1;
  }

  gui::QtPrompter prompter(nullptr);
  frontend::PosixEngineStarter starter;
  frontend::ui::WindowSetup setup;
  setup.systemDir = system.path;
  setup.defaultEngine = frontend::ui::defaultEnginePath(QCoreApplication::applicationDirPath().toStdString());
  frontend::ui::MainWindow window(prompter, starter, setup);
  // The window's constructor needs the prompter, so the prompter is made first and only gets the
  // window as its parent afterwards.
  prompter.setParentWidget(&window);
  window.show();

  gui::ScreenshotOnDone* shot = nullptr;
  if (parser.isSet(screenshot)) {
    // The screenshot object is a child of the window and is deleted with it; its limit ends the
    // run after 90 seconds at the latest.
    shot = new gui::ScreenshotOnDone(window, parser.value(screenshot), kUnattendedLimit, &window);
    QObject::connect(&window, &frontend::ui::MainWindow::runFinished, shot, &gui::ScreenshotOnDone::done);
    // The exit is queued so the application leaves its loop only after the slot that reported the
    // end has returned.
    QObject::connect(shot, &gui::ScreenshotOnDone::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
  }
  const QStringList names = parser.values(select);
  const bool pressRun = parser.isSet(run);
  // A zero timer runs once the event loop has started, after the window is shown; the window is
  // captured by reference since it lives until app.exec returns.
  QTimer::singleShot(0, &window, [&window, names, pressRun, shot] {
    if (!names.isEmpty() && !window.spectrumLists()->selectFiles(names)) {
      std::fprintf(stderr, "taddix: not every file to select is in the list of %s\n",
                   qPrintable(window.spectrumLists()->folder()));
    }
    // Without --run the picture is taken at once, of the idle window; with --run, runFinished
    // triggers it when the run, its wait and its engines are all over.
    if (pressRun) {
      window.runCommand();
    } else if (shot) {
      shot->done();
    }
  });
  return app.exec();
}
