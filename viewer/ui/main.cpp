// lumeck: the spectrum viewer.
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/system_directory.h"
#include "gui/app_startup.h"
#include "gui/qt_prompter.h"
#include "gui/screenshot.h"
#include "spectra/spectrum_types.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/plot_output.h"
#include "viewer/ui/plot_widget.h"

namespace {

using namespace orvane;

// The unattended run (a picture of the window with a spectrum) ends on its own after this at the latest.
constexpr std::chrono::seconds kUnattendedLimit{60};

// Options from the command line for the first view. The zero or -1 defaults mean "leave the
// session's value as it is", and applyView skips them. linear and dots can only switch a mode on,
// never off.
struct ViewOptions {
  bool linear = false;
  bool dots = false;
  int exponent = 0;   // 0: as it is
  int cursor = -1;    // -1: as it is
  int viewWidth = 0;  // 0: as it is
};

// Parses text with QString::toInt and returns true only for a whole number within low..high, both
// ends included. value is written even on failure. For example, "22" checked against 2..21 leaves
// value at 22 and returns false, so callers must check the result before they use value.
bool wholeNumber(const QString& text, int low, int high, int& value) {
  bool ok = false;
  value = text.toInt(&ok);
  return ok && value >= low && value <= high;
}

// Copies only the options that were given into the session's ViewState, then lets computeView work
// out the view from the spectrum's channel count. It therefore has to run after a spectrum has
// been adopted or opened. The exponent also sets linearFactor, so the two stay in step.
void applyView(viewer::ViewerSession& session, const ViewOptions& o) {
  viewer::ViewState& v = session.view();
  if (o.linear) v.yMode = viewer::ViewState::kLinear;
  if (o.dots) v.plotMode = viewer::ViewState::kDots;
  if (o.exponent != 0) {
    v.yExponent = o.exponent;
    v.linearFactor = viewer::linearFactorFor(o.exponent);
  }
  if (o.viewWidth > 0) v.viewWidth = o.viewWidth;
  if (o.cursor >= 0) v.cursor = o.cursor;
  // Runs after every field is set, so the view is worked out from the final values.
  viewer::computeView(v, session.spectrum().channels());
}

// The data file type of a file named on the command line: --type, or what its extension says.
int typeOf(const QString& typeOption, const std::string& path, std::string& error) {
  // An explicit --type wins over the extension. On a bad number the parsed value may still be
  // returned, but error is set, and the caller checks error rather than the returned type.
  if (!typeOption.isEmpty()) {
    int type = 0;
    if (!wholeNumber(typeOption, 1, spectra::kLastSpectrumType, type)) {
      error = "--type takes a number from " + spectra::typeNumberRange();
    }
    return type;
  }
  // Only the file-name part of the path is given to typeForFileName. A result of 0 means the name
  // did not settle the type.
  const int type = spectra::typeForFileName(std::filesystem::path(path).filename().string());
  if (type == 0) {
    error = path + ": give --type N (" + spectra::typeNumberRange() + "): the name does not tell the data file type";
  }
  return type;
}

// --png / --pdf: the plot of a file drawn without a window, for scripts and checks.
int renderWithoutWindow(const std::string& path, int type, const ViewOptions& view, const QString& png, QSize size,
                        const QString& pdf) {
  // The session gets default-constructed settings; no settings file is read on this path.
  viewer::ViewerSettings settings;
  viewer::ViewerSession session(
      settings, viewer::versionCaption(ORVANE_VERSION_MAJOR, ORVANE_VERSION_MINOR, ORVANE_VERSION_PATCH));
  viewer::SpectrumLoad load = viewer::loadSpectrumFile(type, path);
  if (!load.ok) {
    std::fprintf(stderr, "lumeck: %s\n", load.message.c_str());
    return 1;
  }
  session.adoptSpectrum(std::move(load.spectrum));
  applyView(session, view);
  // Both outputs are attempted even if the PNG fails. The result is 1 if either write failed and 0
  // otherwise.
  int status = 0;
  if (!png.isEmpty()) {
    const QImage image = viewer::ui::renderPlotImage(session, size);
    if (!image.save(png)) {
      std::fprintf(stderr, "lumeck: %s: the picture cannot be written\n", qPrintable(png));
      status = 1;
    }
  }
  if (!pdf.isEmpty()) {
    QString error;
    if (!gui::printToPdf(viewer::ui::plotPrintDocument(session), pdf, &error)) {
      std::fprintf(stderr, "lumeck: %s: %s\n", qPrintable(pdf), qPrintable(error));
      status = 1;
    }
  }
  return status;
}

// Scans the raw argv because the platform has to be chosen before QApplication is constructed. It
// matches both "--png FILE" and "--png=FILE", and the help options too, so help can print without
// a display.
bool wantsNoWindow(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--png" || a == "--pdf" || a.rfind("--png=", 0) == 0 || a.rfind("--pdf=", 0) == 0 || a == "--help" ||
        a == "-h" || a == "--help-all") {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Pictures and PDF files need no screen: without one, Qt draws off-screen.
  if (wantsNoWindow(argc, argv) && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
      std::getenv("QT_QPA_PLATFORM") == nullptr) {
    // This must happen before QApplication is constructed. An explicit QT_QPA_PLATFORM, or any
    // display variable, is left alone.
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  gui::initialiseApplication(app, "lumeck");

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Spectrum viewer: shows a gamma spectrum with its cursor, energy calibration, printing and CSV export.\n"
      "With --png or --pdf the plot of FILE is written without opening a window."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A spectrum file to open at start-up."));
  QCommandLineOption type(QStringLiteral("type"),
                          QStringLiteral("Data file type of FILE (1 CHN, 2 Win Oxford, 3 DOS Oxford, 4 Labo, 5 Labo "
                                         "v1.54, 6 CANBERRA35+, 7 NAIG E-560, 8 SPE, 9 IEC 1455, 10 N42, 11 CNF); "
                                         "by default the extension decides (.chn, .spe, .iec, .n42, .cnf)."),
                          QStringLiteral("N"));
  QCommandLineOption png(QStringLiteral("png"), QStringLiteral("Write the plot of FILE as a PNG picture."),
                         QStringLiteral("picture"));
  QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Size of the --png picture (default 1600x900)."),
                          QStringLiteral("WxH"), QStringLiteral("1600x900"));
  QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Print the plot of FILE to a PDF file."),
                         QStringLiteral("file"));
  QCommandLineOption linear(QStringLiteral("linear"), QStringLiteral("Linear count scale (default logarithmic)."));
  QCommandLineOption exponent(QStringLiteral("exponent"),
                              QStringLiteral("Linear full scale 2^N counts, N from 2 to 21 (default 10)."),
                              QStringLiteral("N"));
  QCommandLineOption dots(QStringLiteral("dots"), QStringLiteral("Plot the channels as dots."));
  QCommandLineOption cursor(QStringLiteral("cursor"), QStringLiteral("Put the cursor on a channel."),
                            QStringLiteral("channel"));
  QCommandLineOption width(QStringLiteral("view-width"), QStringLiteral("Channels in view."),
                           QStringLiteral("channels"));
  QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                QStringLiteral("Save the window as a PNG file once FILE is shown, then end."),
                                QStringLiteral("file"));
  screenshot.setFlags(QCommandLineOption::HiddenFromHelp);
  for (QCommandLineOption* o : {&type, &png, &size, &pdf, &linear, &exponent, &dots, &cursor, &width, &screenshot}) {
    parser.addOption(*o);
  }
  // QCommandLineParser::process ends the program itself for help or for an unknown option.
  parser.process(app);

  ViewOptions view;
  view.linear = parser.isSet(linear);
  view.dots = parser.isSet(dots);
  // Usage errors end with status 2, while failures to load or write end with status 1. --exponent
  // accepts 2..21, --cursor 0..32767 and --view-width 1..32767.
  if (parser.isSet(exponent) && !wholeNumber(parser.value(exponent), 2, 21, view.exponent)) {
    std::fprintf(stderr, "lumeck: --exponent takes a number from 2 to 21\n");
    return 2;
  }
  if (parser.isSet(cursor) && !wholeNumber(parser.value(cursor), 0, 32767, view.cursor)) {
    std::fprintf(stderr, "lumeck: --cursor takes a channel from 0 to 32767\n");
    return 2;
  }
  if (parser.isSet(width) && !wholeNumber(parser.value(width), 1, 32767, view.viewWidth)) {
    std::fprintf(stderr, "lumeck: --view-width takes a number of channels from 1 to 32767\n");
    return 2;
  }
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    std::fprintf(stderr, "lumeck: one spectrum file at a time\n");
    return 2;
  }
  std::string file;
  int fileType = 0;
  if (!files.isEmpty()) {
    // The path is made absolute at once, so it names the same file whatever the working directory
    // is later. fileType stays 0 when no FILE is given.
    file = std::filesystem::absolute(files.front().toStdString()).string();
    std::string error;
    fileType = typeOf(parser.value(type), file, error);
    if (!error.empty()) {
      std::fprintf(stderr, "lumeck: %s\n", error.c_str());
      return 2;
    }
  }

  // This windowless path returns before the settings directory is looked up or a window is built.
  if (parser.isSet(png) || parser.isSet(pdf)) {
    if (file.empty()) {
      std::fprintf(stderr, "lumeck: --png and --pdf need a spectrum FILE\n");
      return 2;
    }
    // --size is split on a lowercase 'x'. The default "1600x900" gives "1600" and "900", each
    // checked against 100..10000, while "1600X900" gives one part and is rejected.
    const QStringList wh = parser.value(size).split(QLatin1Char('x'));
    int w = 0, h = 0;
    if (wh.size() != 2 || !wholeNumber(wh[0], 100, 10000, w) || !wholeNumber(wh[1], 100, 10000, h)) {
      std::fprintf(stderr, "lumeck: --size takes WxH, each from 100 to 10000 pixels\n");
      return 2;
    }
    return renderWithoutWindow(file, fileType, view, parser.value(png), QSize(w, h), parser.value(pdf));
  }

  // The settings directory must be found before the window is built; if it is not, a message box
  // reports it and the program ends with status 1.
  const SystemDirectory system = systemDirectory();
  if (!system.ok) {
    QMessageBox::critical(nullptr, QStringLiteral("Lumeck"), QString::fromStdString(system.message));
    return 1;
  }
  gui::QtPrompter prompter(nullptr);
  viewer::ui::WindowSetup setup;
  setup.settingsDir = system.path;
  setup.versionMajor = ORVANE_VERSION_MAJOR;
  setup.versionMinor = ORVANE_VERSION_MINOR;
  setup.versionRevision = ORVANE_VERSION_PATCH;
  viewer::ui::MainWindow window(prompter, setup);
  // The prompter is created before the window and given the window as its parent once the window
  // exists.
  prompter.setParentWidget(&window);
  // start() reads the settings and applies the remembered placement before the first show().
  window.start();
  window.show();

  gui::ScreenshotOnDone* shot = nullptr;
  if (parser.isSet(screenshot)) {
    // The screenshot helper is a child of the window. Its finished signal is queued to exit, so
    // the event loop ends only after the current event has been handled. kUnattendedLimit caps the
    // run.
    shot = new gui::ScreenshotOnDone(window, parser.value(screenshot), kUnattendedLimit, &window);
    QObject::connect(shot, &gui::ScreenshotOnDone::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
  }
  // A zero timer defers opening the file until the event loop runs and the window is on screen.
  // The lambda captures copies of file, fileType and view. applyView comes after openFile, and
  // redrawAll follows because applyView changes ViewState without repainting. shot->done() is
  // called even when no file opened, so a screenshot run still ends.
  QTimer::singleShot(0, &window, [&window, file, fileType, view, shot] {
    if (!file.empty() && window.openFile(file, fileType)) {
      applyView(window.session(), view);
      window.redrawAll();
    }
    if (shot) shot->done();
  });
  return app.exec();
}
