// The real lumeck in a real X server (Xvfb): a real spectrum opened at start-up, pictures of the window in
// logarithmic and linear scale saved under the build folder, and the plot printed to a PDF file.
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <filesystem>

#include "common/text_file.h"
#include "viewer/viewer_settings.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSpectrum = fs::path(ORVANE_SHARED_DIR) / "spectra" / "ograyspy" / "CCI0501-I.Chn";

// Pixels of a palette colour in the picture.
int pixelsOf(const QImage& image, QRgb colour) {
  // Counts pixels whose red, green and blue match; the alpha byte is masked off on both sides, so
  // an opaque pixel 0xffff0000 still matches qRgb(255, 0, 0).
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
  }
  return n;
}

}  // namespace

// Each test starts lumeck as a separate process against the settings that initTestCase writes, so
// initTestCase has to succeed before any run means anything.
class LumeckXvfbTest : public QObject {
  Q_OBJECT

 private:
  // Set by initTestCase: the scratch root, the configuration home given to lumeck, and the folder
  // the pictures and the PDF go to.
  fs::path root_, config_, pictures_;

  // Returns lumeck's output when it ends normally with code 0; every failure instead returns a
  // text starting "lumeck did" or "failed: ", and callers look for those prefixes or for expected
  // output.
  QByteArray runLumeck(const QStringList& arguments, bool underX) {
    QProcess lumeck;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child's configuration home is config_, where initTestCase wrote orvane/lumeck.inf, so
    // the run sees the test's folders and not the user's.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config_.string()));
    // Only the X run forces the xcb platform; otherwise the platform the test environment sets is
    // inherited.
    if (underX) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    lumeck.setProcessEnvironment(env);
    // Standard error is merged into standard output, so readAll sees the window-title line
    // whichever stream it went to.
    lumeck.setProcessChannelMode(QProcess::MergedChannels);
    if (underX) {
      // xvfb-run -a picks a free display number; -s hands the server a 1280x800 screen of depth
      // 24, which bounds the picture size checked below.
      lumeck.start(QStandardPaths::findExecutable(QStringLiteral("xvfb-run")),
                   QStringList{"-a", "-s", "-screen 0 1280x800x24", QStringLiteral(LUMECK_PATH)} + arguments);
    } else {
      lumeck.start(QStringLiteral(LUMECK_PATH), arguments);
    }
    if (!lumeck.waitForStarted(10000)) return "lumeck did not start";
    // On a timeout the process is killed and briefly waited for, so no lumeck outlives the test.
    if (!lumeck.waitForFinished(90000)) {
      lumeck.kill();
      lumeck.waitForFinished(5000);
      return "lumeck did not end within 90 s";
    }
    const QByteArray output = lumeck.readAll();
    // A crash or a non-zero exit code returns the output behind the "failed: " prefix, so the
    // message shows what lumeck printed.
    if (lumeck.exitStatus() != QProcess::NormalExit || lumeck.exitCode() != 0) return "failed: " + output;
    return output;
  }

 private slots:
  void initTestCase() {
    // A skip here skips the whole test case.
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) {
      QSKIP("xvfb-run is not installed (Debian package xvfb): no X server for this test");
    }
    if (!fs::exists(kSpectrum)) QSKIP("no shared spectra");
    root_ = fs::path(ORVANE_BINARY_DIR) / "test-scratch" / "lumeck-xvfb";
    // Cleared first, so no settings or pictures from an earlier run carry over.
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
    // The pictures are left under the build folder after the run for a person to look at.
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
      // An old picture is removed so a leftover file cannot pass the checks when this run writes
      // none.
      fs::remove(picture);
      const QByteArray output = runLumeck(
          run.options + QStringList{"--screenshot", QString::fromStdString(picture), QString::fromStdString(kSpectrum)},
          true);
      QVERIFY2(output.contains(("window title: " + kSpectrum.string() + " ... Lumeck  Ver: ").c_str()),
               output.constData());
      // The picture must load and lie within the Xvfb screen: at least 640x400, at most 1280x800.
      const QImage image(QString::fromStdString(picture.string()));
      QVERIFY2(!image.isNull(), run.picture);
      QVERIFY(image.width() >= 640 && image.width() <= 1280);
      QVERIFY(image.height() >= 400 && image.height() <= 800);
      // A trace (white) and the scale (light red) are drawn, and the cursor (green).
      QVERIFY2(pixelsOf(image, qRgb(255, 255, 255)) > 2000, run.picture);
      QVERIFY2(pixelsOf(image, qRgb(255, 0, 0)) > 2000, run.picture);
      // The cursor is a darker green (0, 128, 0) and needs only 100 pixels, being a line rather
      // than a trace.
      QVERIFY2(pixelsOf(image, qRgb(0, 128, 0)) > 100, run.picture);
      qInfo("window picture: %s", picture.c_str());
    }
  }

  void printsToPdf() {
    const fs::path pdf = pictures_ / "lumeck-print.pdf";
    const fs::path png = pictures_ / "lumeck-plot.png";
    fs::remove(pdf);
    fs::remove(png);
    // Run without Xvfb: the PDF and the 1600x900 PNG are written with no window on screen.
    const QByteArray output = runLumeck({"--pdf", QString::fromStdString(pdf.string()), "--png",
                                         QString::fromStdString(png.string()), QString::fromStdString(kSpectrum)},
                                        false);
    QVERIFY2(!output.startsWith("failed") && !output.startsWith("lumeck did"), output.constData());
    const orvane::FileBytes bytes = orvane::readWholeFile(pdf);
    QVERIFY(bytes.ok);
    // rfind from position 0 matches only at the start: the file must begin with the PDF signature.
    QVERIFY(bytes.bytes.rfind("%PDF", 0) == 0);
    QVERIFY(QImage(QString::fromStdString(png.string())).size() == QSize(1600, 900));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The text checks run only where pdftotext is installed; otherwise only the file signature and
    // PNG size are checked.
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
};

// The test process shows no window of its own; it only starts lumeck and reads the files it
// leaves.
QTEST_GUILESS_MAIN(LumeckXvfbTest)
#include "lumeck_xvfb_test.moc"
