// The real taddix in a real X server (Xvfb): a synthetic spectrum made by specsim is selected, the run button is
// pressed, the real quenbor writes its report, and the window is saved as a PNG picture under the build folder.
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <cmath>
#include <filesystem>

#include "common/peak_report.h"
#include "common/text_file.h"
#include "frontend/settings_file.h"

namespace fs = std::filesystem;

class TaddixXvfbTest : public QObject {
  Q_OBJECT

 private slots:
  void analysesASyntheticSpectrumAndSavesThePicture() {
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty()) QSKIP("xvfb-run is not installed (Debian package xvfb): no X server for this test");

    const fs::path root = fs::path(ORVANE_BINARY_DIR) / "test-scratch" / "taddix-xvfb";
    fs::remove_all(root);
    const fs::path spectra = root / "spectra", results = root / "results", config = root / "config";
    for (const auto& d : {spectra, results, config / "orvane"}) fs::create_directories(d);
    const fs::path picture = fs::path(ORVANE_BINARY_DIR) / "screenshots" / "taddix.png";
    fs::create_directories(picture.parent_path());
    fs::remove(picture);

    // A Cs-137 / Co-60 spectrum with an upper-case extension, as analyser software names its files.
    QProcess specsim;
    specsim.setWorkingDirectory(QString::fromStdString(spectra.string()));
    specsim.start(QStringLiteral(SPECSIM_PATH), {"--seed",      "11",
                                                 "--ecal",      "0.35,0.2497,2e-9",
                                                 "--live",      "1800",
                                                 "--bkg-exp",   "400,700",
                                                 "--bkg-const", "6",
                                                 "--compton",   "2.5",
                                                 "--comment",   "Cs-137 and Co-60, synthetic",
                                                 "--peak",      "keV 661.66 85000 auto tail 3.8 step 0.002",
                                                 "--peak",      "keV 1173.23 41000 auto tail 4.3",
                                                 "--peak",      "keV 1332.49 37000 auto tail 4.5",
                                                 "--out",       "synth.CHN"});
    QVERIFY(specsim.waitForFinished(30000));
    QCOMPARE(specsim.exitCode(), 0);

    // The folders the window opens with; no run-time directory, so the engine of this build tree is used.
    orvane::frontend::FrontEndSettings settings;
    orvane::frontend::setDefaults(settings);
    settings.chnDir = spectra.string() + "/";
    settings.resDir = results.string() + "/";
    const fs::path inf = config / "orvane" / "taddix.inf";
    QVERIFY(orvane::frontend::saveSettingsFile(inf.string(), settings).ok);

    QProcess taddix;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.string()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    taddix.setProcessEnvironment(env);
    taddix.setProcessChannelMode(QProcess::MergedChannels);
    taddix.start(xvfbRun, {"-a", "-s", "-screen 0 1280x800x24", QStringLiteral(TADDIX_PATH), "--select", "synth.CHN",
                           "--run", "--screenshot", QString::fromStdString(picture.string())});
    QVERIFY(taddix.waitForStarted(10000));
    if (!taddix.waitForFinished(120000)) {
      taddix.kill();
      taddix.waitForFinished(5000);
      QFAIL("taddix did not end within two minutes");
    }
    const QByteArray output = taddix.readAll();
    QVERIFY2(taddix.exitStatus() == QProcess::NormalExit && taddix.exitCode() == 0, output.constData());

    // The title names the engine's file date: the engine of this build tree was found without a run-time directory.
    const QString stamp = QFileInfo(QStringLiteral(QUENBOR_PATH)).lastModified().toString("yyyy/MM/dd HH:mm:ss");
    QVERIFY2(output.contains("window title: Taddix  Ver: "), output.constData());
    QVERIFY2(output.contains(("  /Quenbor update:" + stamp + "\n").toUtf8()), output.constData());

    // The report of the real engine.
    const orvane::TextLines report = orvane::readTextFile(results / "synth.res");
    QVERIFY2(report.ok, report.message.c_str());
    QVERIFY(report.lines.size() > 10);
    bool cs137 = false;
    for (const auto& line : report.lines) cs137 = cs137 || line.find("661.") != std::string::npos;
    QVERIFY2(cs137, "the 661.66 keV peak is in the report");

    // What taddix wrote before it started the engine.
    const orvane::TextLines written = orvane::readTextFile(inf);
    QVERIFY(written.ok);
    QCOMPARE(written.lines.back(), std::string("synth"));

    const QImage image(QString::fromStdString(picture.string()));
    QVERIFY2(!image.isNull(), "the picture is a readable PNG");
    QVERIFY(image.width() >= 800 && image.width() <= 1280);
    QVERIFY(image.height() >= 500 && image.height() <= 800);
    qInfo("window picture: %s", picture.c_str());
  }

  // A real N42 file (data file type 10) chosen in the window's type list: converted to CHN and analysed by the real
  // engine, with a picture of the window showing the new type.
  void convertsAndAnalysesARealN42File() {
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty()) QSKIP("xvfb-run is not installed (Debian package xvfb): no X server for this test");
    const fs::path shared = fs::path(ORVANE_SHARED_DIR) / "spectra" / "interspec";
    if (!fs::exists(shared / "ba133_source_640s_20100317.n42")) QSKIP("no shared spectra");
    const fs::path root = fs::path(ORVANE_BINARY_DIR) / "test-scratch" / "taddix-xvfb-n42";
    fs::remove_all(root);
    const fs::path results = root / "results", config = root / "config";
    for (const auto& d : {results, config / "orvane"}) fs::create_directories(d);
    const fs::path picture = fs::path(ORVANE_BINARY_DIR) / "screenshots" / "taddix-n42.png";
    fs::create_directories(picture.parent_path());
    fs::remove(picture);

    orvane::frontend::FrontEndSettings settings;
    orvane::frontend::setDefaults(settings);
    settings.chnDir = shared.string() + "/";  // read where it lies; the converted CHN goes to the result folder
    settings.resDir = results.string() + "/";
    settings.options[orvane::frontend::kDataFileTypeOption] = 10;
    settings.options[orvane::frontend::kEnergyCalibrationOption] = 1;  // the calibration of the file
    const fs::path inf = config / "orvane" / "taddix.inf";
    QVERIFY(orvane::frontend::saveSettingsFile(inf.string(), settings).ok);

    QProcess taddix;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.string()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    taddix.setProcessEnvironment(env);
    taddix.setProcessChannelMode(QProcess::MergedChannels);
    taddix.start(xvfbRun,
                 {"-a", "-s", "-screen 0 1280x800x24", QStringLiteral(TADDIX_PATH), "--select",
                  "ba133_source_640s_20100317.n42", "--run", "--screenshot", QString::fromStdString(picture.string())});
    QVERIFY(taddix.waitForStarted(10000));
    if (!taddix.waitForFinished(120000)) {
      taddix.kill();
      taddix.waitForFinished(5000);
      QFAIL("taddix did not end within two minutes");
    }
    const QByteArray output = taddix.readAll();
    QVERIFY2(taddix.exitStatus() == QProcess::NormalExit && taddix.exitCode() == 0, output.constData());
    QVERIFY2(fs::exists(results / "ba133_source_640s_20100317.chn"), output.constData());
    const orvane::TextLines report = orvane::readTextFile(results / "ba133_source_640s_20100317.res");
    QVERIFY2(report.ok, report.message.c_str());
    bool ba133 = false;
    for (const auto& line : report.lines) {
      const auto peak = orvane::parsePeakLine(line);
      ba133 = ba133 || (peak && std::fabs(peak->energy - 356.01) < 1.5);  // the file's calibration is 0.5 keV low
    }
    QVERIFY2(ba133, "the 356 keV line of Ba-133 is in the report");
    QVERIFY2(!QImage(QString::fromStdString(picture.string())).isNull(), "the picture is a readable PNG");
    qInfo("window picture: %s", picture.c_str());
  }
};

QTEST_GUILESS_MAIN(TaddixXvfbTest)
#include "taddix_xvfb_test.moc"
