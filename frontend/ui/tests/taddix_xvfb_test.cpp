// The real taddix in a real X server (Xvfb): a synthetic spectrum made by specsim is selected, the run button is
// pressed, the real quenbor writes its report, and the window is saved as a PNG picture under the build folder.
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <filesystem>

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
};

QTEST_GUILESS_MAIN(TaddixXvfbTest)
#include "taddix_xvfb_test.moc"
