// The real lumeck in a real X server (Xvfb): a real spectrum opened at start-up, pictures of the window in
// logarithmic and linear scale saved under the build folder, and the plot printed to a PDF file. Then the real
// engine quenbor analyses the spectrum, and lumeck shows it with two hand-set area data sets, both nuclide windows
// and the engine's peaks from the report, each window saved as a picture.
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <filesystem>

#include "common/text_file.h"
#include "nuclides/database_writer.h"
#include "viewer/viewer_settings.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSpectrum = fs::path(ORVANE_SHARED_DIR) / "spectra" / "ograyspy" / "CCI0501-I.Chn";

// Pixels of a palette colour in the picture.
int pixelsOf(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
  }
  return n;
}

}  // namespace

class LumeckXvfbTest : public QObject {
  Q_OBJECT

 private:
  fs::path root_, config_, pictures_;

  QByteArray runLumeck(const QStringList& arguments, bool underX, const fs::path& config = {}) {
    QProcess lumeck;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString((config.empty() ? config_ : config).string()));
    if (underX) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    lumeck.setProcessEnvironment(env);
    lumeck.setProcessChannelMode(QProcess::MergedChannels);
    if (underX) {
      lumeck.start(QStandardPaths::findExecutable(QStringLiteral("xvfb-run")),
                   QStringList{"-a", "-s", "-screen 0 1280x800x24", QStringLiteral(LUMECK_PATH)} + arguments);
    } else {
      lumeck.start(QStringLiteral(LUMECK_PATH), arguments);
    }
    if (!lumeck.waitForStarted(10000)) return "lumeck did not start";
    if (!lumeck.waitForFinished(90000)) {
      lumeck.kill();
      lumeck.waitForFinished(5000);
      return "lumeck did not end within 90 s";
    }
    const QByteArray output = lumeck.readAll();
    if (lumeck.exitStatus() != QProcess::NormalExit || lumeck.exitCode() != 0) return "failed: " + output;
    return output;
  }

 private slots:
  void initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) {
      QSKIP("xvfb-run is not installed (Debian package xvfb): no X server for this test");
    }
    if (!fs::exists(kSpectrum)) QSKIP("no shared spectra");
    root_ = fs::path(ORVANE_BINARY_DIR) / "test-scratch" / "lumeck-xvfb";
    fs::remove_all(root_);
    config_ = root_ / "config";
    fs::create_directories(config_ / "orvane");
    fs::create_directories(root_ / "db");
    // The database check finds its file, so no dialog waits for a person.
    QVERIFY(orvane::writeTextFile(root_ / "db" / "isodex.mdb", {"stand-in"}).ok);
    orvane::viewer::ViewerSettings settings;
    settings.orvaneDir = (root_ / "db").string();
    settings.chnDir = kSpectrum.parent_path().string();
    QVERIFY(orvane::viewer::saveSettingsFile((config_ / "orvane" / "lumeck.inf").string(), settings).ok);
    pictures_ = fs::path(ORVANE_BINARY_DIR) / "screenshots";
    fs::create_directories(pictures_);
  }

  void logarithmicAndLinearPictures() {
    struct Run {
      const char* picture;
      QStringList options;
    };
    const Run runs[] = {
        // The cursor on the K-40 line (1461 keV), and on the I-123 line (159 keV) with 23260 counts at its top.
        {"lumeck-log.png", {"--cursor", "2396"}},
        {"lumeck-linear.png", {"--linear", "--exponent", "15", "--view-width", "512", "--cursor", "265"}},
    };
    for (const Run& run : runs) {
      const fs::path picture = pictures_ / run.picture;
      fs::remove(picture);
      const QByteArray output = runLumeck(
          run.options + QStringList{"--screenshot", QString::fromStdString(picture), QString::fromStdString(kSpectrum)},
          true);
      QVERIFY2(output.contains(("window title: " + kSpectrum.string() + " ... Lumeck  Ver: ").c_str()),
               output.constData());
      const QImage image(QString::fromStdString(picture.string()));
      QVERIFY2(!image.isNull(), run.picture);
      QVERIFY(image.width() >= 640 && image.width() <= 1280);
      QVERIFY(image.height() >= 400 && image.height() <= 800);
      // A trace (white) and the scale (light red) are drawn, and the cursor (green).
      QVERIFY2(pixelsOf(image, qRgb(255, 255, 255)) > 2000, run.picture);
      QVERIFY2(pixelsOf(image, qRgb(255, 0, 0)) > 2000, run.picture);
      QVERIFY2(pixelsOf(image, qRgb(0, 128, 0)) > 100, run.picture);
      qInfo("window picture: %s", picture.c_str());
    }
  }

  void printsToPdf() {
    const fs::path pdf = pictures_ / "lumeck-print.pdf";
    const fs::path png = pictures_ / "lumeck-plot.png";
    fs::remove(pdf);
    fs::remove(png);
    const QByteArray output = runLumeck({"--pdf", QString::fromStdString(pdf.string()), "--png",
                                         QString::fromStdString(png.string()), QString::fromStdString(kSpectrum)},
                                        false);
    QVERIFY2(!output.startsWith("failed") && !output.startsWith("lumeck did"), output.constData());
    const orvane::FileBytes bytes = orvane::readWholeFile(pdf);
    QVERIFY(bytes.ok);
    QVERIFY(bytes.bytes.rfind("%PDF", 0) == 0);
    QVERIFY(QImage(QString::fromStdString(png.string())).size() == QSize(1600, 900));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (!pdftotext.isEmpty()) {
      QProcess text;
      text.start(pdftotext, {QString::fromStdString(pdf.string()), QStringLiteral("-")});
      QVERIFY(text.waitForFinished(30000));
      const QByteArray words = text.readAllStandardOutput();
      for (const char* word : {"Lumeck", "File Name:", "ENERGY(keV)", "Mca : 2", "Live: 5000.00sec", "2022/01/05"}) {
        QVERIFY2(words.contains(word), word);
      }
    }
    qInfo("printed page: %s", pdf.c_str());
  }

  void areasNuclideWindowsAndEnginePeaks() {
    const fs::path root = root_ / "engine-run";
    const fs::path config = root / "config";
    const fs::path settings = config / "orvane";
    const fs::path results = root / "results";
    fs::create_directories(settings);
    fs::create_directories(results);

    // The engine's run as the front end starts it: taddix.inf in the settings folder, automatic search, report
    // mode "none", the spectrum's own energy calibration.
    QVERIFY(orvane::writeTextFile(settings / "taddix.inf",
                                  {"[file name]", "CCI0501-I", "[system dir]", settings.string(), "[chn dir]",
                                   kSpectrum.parent_path().string() + "/", "[res dir]", results.string() + "/",
                                   "[CNTL option]", "00 00 00 00 01 01 00 00 00 00 ", "[BKG shape]", "10", "[PKF sens]",
                                   "6", "[Cal area]", "00000 00000 "})
                .ok);
    QProcess engine;
    engine.start(QStringLiteral(QUENBOR_PATH), {QString::fromStdString(settings.string())});
    QVERIFY(engine.waitForFinished(60000));
    QCOMPARE(engine.exitCode(), 0);
    QVERIFY2(fs::exists(results / "CCI0501-I.res"), engine.readAll().constData());

    // The full nuclide database when the build made it, else the starter database (without I-123).
    fs::path database = fs::path(ORVANE_BINARY_DIR) / "isodex.mdb";
    std::string nuclide = "I-123";
    if (!fs::exists(database)) {
      database = root / "db" / "isodex.mdb";
      fs::create_directories(database.parent_path());
      QVERIFY(orvane::nuclides::writeStarterDatabase(database).empty());
      nuclide = "Eu-152";
    }
    // Two area data sets: the 178 keV doublet and the 149.5 keV peak; the engine's peaks switched on.
    orvane::viewer::ViewerSettings lumeck;
    lumeck.orvaneDir = database.parent_path().string();
    lumeck.chnDir = kSpectrum.parent_path().string();
    lumeck.areaSetCount = 2;
    lumeck.areaSets[0].setStoredChannels({290, 293, 301, 304, 294, 300});
    lumeck.areaSets[0].remark = orvane::viewer::areaRemark("178 keV doublet");
    lumeck.areaSets[1].setStoredChannels({238, 241, 257, 260, 244, 254});
    lumeck.enginePeaks = true;
    QVERIFY(orvane::viewer::saveSettingsFile((settings / "lumeck.inf").string(), lumeck).ok);
    const std::string before = orvane::readWholeFile(settings / "lumeck.inf").bytes;

    const fs::path picture = pictures_ / "lumeck-areas.png";
    for (const char* suffix : {"", "-taddix", "-energylist", "-nucldata", "-enginepeaks"}) {
      fs::remove(pictures_ / ("lumeck-areas" + std::string(suffix) + ".png"));
    }
    const QByteArray output = runLumeck(
        {"--screenshot", QString::fromStdString(picture.string()), "--cursor", "280", "--view-width", "256", "--areas",
         "--nuclide", QString::fromStdString(nuclide), "--peak-list", QString::fromStdString(kSpectrum.string())},
        true, config);
    QVERIFY2(output.contains("window title: "), output.constData());
    const QImage main(QString::fromStdString(picture.string()));
    QVERIFY2(!main.isNull(), output.constData());
    // The engine's peaks in light magenta, the background windows of the set shown in light green.
    QVERIFY2(pixelsOf(main, qRgb(255, 0, 255)) > 300, "engine peaks");
    QVERIFY2(pixelsOf(main, qRgb(0, 255, 0)) > 10, "area windows");
    for (const char* window : {"taddix", "energylist", "nucldata", "enginepeaks"}) {
      const fs::path other = pictures_ / ("lumeck-areas-" + std::string(window) + ".png");
      const QImage image(QString::fromStdString(other.string()));
      QVERIFY2(!image.isNull(), window);
      QVERIFY2(image.width() >= 300 && image.height() >= 200, window);
      qInfo("window picture: %s", other.c_str());
    }
    // Nothing was written to the settings: the run did not end with File "Exit".
    QCOMPARE(orvane::readWholeFile(settings / "lumeck.inf").bytes, before);

    // The plot drawn without a window shows the engine's peaks too.
    const fs::path plot = pictures_ / "lumeck-engine-peaks.png";
    fs::remove(plot);
    const QByteArray drawn = runLumeck({"--png", QString::fromStdString(plot.string()), "--engine-peaks", "--cursor",
                                        "280", "--view-width", "256", QString::fromStdString(kSpectrum.string())},
                                       false, config);
    QVERIFY2(!drawn.startsWith("failed"), drawn.constData());
    QVERIFY(pixelsOf(QImage(QString::fromStdString(plot.string())), qRgb(255, 0, 255)) > 300);
  }
};

QTEST_GUILESS_MAIN(LumeckXvfbTest)
#include "lumeck_xvfb_test.moc"
