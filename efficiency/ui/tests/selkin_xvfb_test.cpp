// The real selkin in a real X server (Xvfb): the peak reports of the irrad Eu-152, Ba-133 and Na-22 point sources
// (made by the real engine) give the points, the curve is fitted, and the window picture and the printed page (PDF)
// are saved under the build folder.
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <filesystem>

#include "efficiency/selkin_settings.h"
#include "efficiency/tests/irrad_reports.h"
#include "nuclides/database.h"
#include "nuclides/database_writer.h"

namespace fs = std::filesystem;
using namespace orvane;

// Runs the built selkin program as a child process and checks its exit status, output, picture and
// PDF.
class SelkinXvfbTest : public QObject {
  Q_OBJECT

 private slots:
  void pointsAndCurveOfThreeSources() {
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    // Without xvfb-run there is no X server to run the child in, so the test is skipped rather
    // than failed.
    if (xvfbRun.isEmpty()) QSKIP("xvfb-run is not installed (Debian package xvfb): no X server for this test");
    const auto sources = efficiency::testing::irradSources();
    if (sources.empty()) QSKIP("the shared irrad spectra are not there");
    // The reports are produced with QUENBOR_PATH into the "irrad-xvfb" set, and must succeed
    // before any settings are written.
    const auto& reports = efficiency::testing::irradReports(QUENBOR_PATH, "irrad-xvfb");
    QVERIFY2(reports.ok, reports.message.c_str());

    const fs::path root = fs::path(ORVANE_BINARY_DIR) / "test-scratch" / "selkin-xvfb";
    // Clearing the root keeps settings or a database left by an earlier run out of this one.
    fs::remove_all(root);
    const fs::path config = root / "config", db = root / "db";
    fs::create_directories(config / "orvane");
    fs::create_directories(db);
    QVERIFY(nuclides::writeStarterDatabase(nuclides::NuclideDatabase::fileInDirectory(db)).empty());

    // The three sources as labels 0, 1 and 2 with their certificates.
    efficiency::SelkinSettings settings;
    settings.systemDir = (config / "orvane").string();
    settings.databaseDir = db.string();
    settings.reportDir = reports.folder.string();
    for (const auto& s : sources) {
      char activity[32], error[32];
      std::snprintf(activity, sizeof activity, "%.0f", s.activity);
      std::snprintf(error, sizeof error, "%.0f", s.activityError);
      // The label is the spectrum name up to its first '_' plus " point source", e.g.
      // "Eu152_point" gives "Eu152 point source"; activities are rounded with %.0f.
      const auto refusal = settings.sources.addLabel({s.spectrum.substr(0, s.spectrum.find('_')) + " point source",
                                                      s.nuclide, s.certificateDigits(), activity, error});
      QVERIFY2(!refusal, refusal ? refusal->text.c_str() : "");
    }
    // The settings go under config/orvane, and the child is given config as XDG_CONFIG_HOME below.
    QVERIFY(efficiency::saveSettingsFile(efficiency::settingsFilePath(settings.systemDir), settings).ok);

    const fs::path shots = fs::path(ORVANE_BINARY_DIR) / "screenshots";
    fs::create_directories(shots);
    const fs::path picture = shots / "selkin.png", page = shots / "selkin-page.pdf";
    // Old outputs are removed so the checks below only see files made by this run.
    fs::remove(picture);
    fs::remove(page);

    // For xvfb-run, -a takes a free display number and -s passes the screen size of 1280x900 at 24
    // bits to the server.
    QStringList args = {"-a", "-s", "-screen 0 1280x900x24", QStringLiteral(SELKIN_PATH)};
    for (std::size_t i = 0; i < sources.size(); ++i) {
      // Each report is paired with its index, matching the order in which the labels were added;
      // at throws if a spectrum has no report.
      args << "--open-res" << QString::fromStdString(reports.reports.at(sources[i].spectrum).string()) << "--label"
           << QString::number(i);
    }
    // Point 14 is Ba-133's 79.6 keV line, the weak member of a doublet: excluded, as the lab would.
    args << "--del"
         << "14"
         << "--cal"
         << "--select"
         << "3"
         << "--print-pdf" << QString::fromStdString(page.string()) << "--screenshot"
         << QString::fromStdString(picture.string());
    QProcess selkin;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.string()));
    // Forcing xcb makes the child use the X server rather than another platform.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    selkin.setProcessEnvironment(env);
    // Merging channels puts stderr into the output that is searched and shown on failure.
    selkin.setProcessChannelMode(QProcess::MergedChannels);
    selkin.start(xvfbRun, args);
    QVERIFY(selkin.waitForStarted(10000));
    // After two minutes the child is killed and briefly awaited, so no process is left running.
    if (!selkin.waitForFinished(120000)) {
      selkin.kill();
      selkin.waitForFinished(5000);
      QFAIL("selkin did not end within two minutes");
    }
    const QByteArray output = selkin.readAll();
    // On failure, the whole child output is shown.
    QVERIFY2(selkin.exitStatus() == QProcess::NormalExit && selkin.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("window title: Selkin Ver:1.1, Rev:"), output.constData());
    QVERIFY2(!output.contains("no points from"), output.constData());

    const QImage image(QString::fromStdString(picture.string()));
    QVERIFY2(!image.isNull(), "the picture is a readable PNG");
    // The bounds stay within the 1280x900 screen given to the server.
    QVERIFY(image.width() >= 800 && image.width() <= 1280);
    QVERIFY(image.height() >= 500 && image.height() <= 900);
    QVERIFY(fs::file_size(page) > 1000);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Without pdftotext only the PDF's size is checked.
    if (!pdftotext.isEmpty()) {
      QProcess p;
      p.start(pdftotext, {QStringLiteral("-layout"), QString::fromStdString(page.string()), QStringLiteral("-")});
      QVERIFY(p.waitForFinished(20000));
      const QString text = QString::fromUtf8(p.readAllStandardOutput());
      QVERIFY2(text.contains(QStringLiteral("Selkin RESULT")) && text.contains(QStringLiteral("[parm err]")),
               qPrintable(text));
    }
    qInfo("window picture: %s", picture.c_str());
    qInfo("printed page: %s", page.c_str());
  }
};

// The test process itself needs no GUI; only the child opens windows.
QTEST_GUILESS_MAIN(SelkinXvfbTest)
#include "selkin_xvfb_test.moc"
