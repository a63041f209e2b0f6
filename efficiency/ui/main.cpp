// selkin: the efficiency calibration window.
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "common/system_directory.h"
#include "efficiency/calibration_session.h"
#include "efficiency/ui/main_window.h"
#include "gui/app_startup.h"
#include "gui/qt_prompter.h"
#include "gui/screenshot.h"

namespace {

// The unattended run (a picture of the window after its steps) ends on its own after this at the latest.
constexpr std::chrono::seconds kUnattendedLimit{90};

}  // namespace

// Builds the application, reads the hidden options, opens the session in the system directory and
// shows the window; the unattended steps run once the event loop starts, and the program ends when
// the loop does.
int main(int argc, char** argv) {
  using namespace orvane;
  QApplication app(argc, argv);
  gui::initialiseApplication(app, "selkin");

  // Options for unattended runs (checks of the installed program); a person has no need of them.
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Efficiency calibration: points from peak reports of standard sources and the fitted curve."));
  parser.addHelpOption();
  QCommandLineOption openRes(QStringLiteral("open-res"),
                             QStringLiteral("Add the points of a peak report (with the next --label)."),
                             QStringLiteral("file"));
  QCommandLineOption label(QStringLiteral("label"), QStringLiteral("Label number (from 0) for --open-res."),
                           QStringLiteral("n"));
  QCommandLineOption openEff(QStringLiteral("open-eff"), QStringLiteral("Read an efficiency file."),
                             QStringLiteral("file"));
  QCommandLineOption exclude(QStringLiteral("del"), QStringLiteral("Exclude a point (from 1) from the fit."),
                             QStringLiteral("n"));
  QCommandLineOption cal(QStringLiteral("cal"), QStringLiteral("Fit the curve."));
  QCommandLineOption select(QStringLiteral("select"), QStringLiteral("Move the point cursor to a point (from 1)."),
                            QStringLiteral("n"));
  QCommandLineOption printPdf(QStringLiteral("print-pdf"), QStringLiteral("Print the result page to a PDF file."),
                              QStringLiteral("file"));
  QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                QStringLiteral("Save the window as a PNG file when the steps are done, then end."),
                                QStringLiteral("file"));
  // Each option is hidden from --help but still parsed.
  for (QCommandLineOption* o : {&openRes, &label, &openEff, &exclude, &cal, &select, &printPdf, &screenshot}) {
    o->setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(*o);
  }
  parser.process(app);

  const SystemDirectory system = systemDirectory();
  // Without a system directory no session is started, and the program ends with status 1 after the
  // message.
  if (!system.ok) {
    QMessageBox::critical(nullptr, QStringLiteral("Selkin"), QString::fromStdString(system.message));
    return 1;
  }

  // The prompter is made without a parent because the window needs it to be built; it gets the
  // window as its parent as soon as the window exists.
  gui::QtPrompter prompter(nullptr);
  efficiency::CalibrationSession session(prompter, system.path);
  session.start();
  efficiency::ui::MainWindow window(session, prompter, ORVANE_VERSION_PATCH);
  prompter.setParentWidget(&window);
  window.show();

  gui::ScreenshotOnDone* shot = nullptr;
  if (parser.isSet(screenshot)) {
    // The screenshot helper is a child of the window, and its finished signal ends the event loop
    // through a queued call, so exit runs only after control is back in the event loop.
    shot = new gui::ScreenshotOnDone(window, parser.value(screenshot), kUnattendedLimit, &window);
    QObject::connect(shot, &gui::ScreenshotOnDone::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
  }
  const QStringList reports = parser.values(openRes);
  const QStringList labels = parser.values(label);
  const QString effFile = parser.value(openEff);
  const QStringList excluded = parser.values(exclude);
  const bool fit = parser.isSet(cal);
  // Without --select, toInt gives 0.
  const int selected = parser.value(select).toInt();
  const QString pdf = parser.value(printPdf);
  // A zero-delay timer runs these steps after app.exec has started and the window is shown; the
  // lambda captures locals of main by reference, and they stay alive until exec returns.
  QTimer::singleShot(0, &window, [&] {
    if (!effFile.isEmpty()) window.session().loadEfficiencyFile(effFile.toStdString());
    for (qsizetype i = 0; i < reports.size(); ++i) {
      // Labels pair with reports by position; a report without its own --label uses label 0.
      const int n = i < labels.size() ? labels[i].toInt() : 0;
      if (!window.addReportPoints(reports[i].toStdString(), n)) {
        std::fprintf(stderr, "selkin: no points from %s\n", qPrintable(reports[i]));
      }
    }
    for (const QString& n : excluded) {
      // Moving back by the number of points and then forward by n - 1 makes n count from the first
      // point rather than from wherever the cursor was.
      window.session().moveCursor(-static_cast<int>(window.session().points().size()));
      window.session().moveCursor(n.toInt() - 1);
      window.session().toggleExclusion();
    }
    // The fit runs after the exclusions so that they apply to it.
    if (fit) window.cal();
    window.session().moveCursor(-static_cast<int>(window.session().points().size()));
    window.session().moveCursor(selected - 1);
    window.refresh();
    if (!pdf.isEmpty()) {
      QString error;
      if (!window.printToPdf(pdf, &error)) std::fprintf(stderr, "selkin: %s\n", qPrintable(error));
    }
    // Tells the screenshot helper the steps are done.
    if (shot) shot->done();
  });
  return app.exec();
}
