// The real morvel in a real X server (Xvfb): ten synthetic spectra of a line fed by a 10 h and a 5 d nuclide, made by
// specsim and analysed by the real engine through `orvane analyse`, are opened as a data set; the PLOT tab runs the
// two-component fit, and the window is saved as a PNG picture under the build folder.
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <cmath>
#include <filesystem>

#include "common/civil_date.h"
#include "decay/half_life.h"

namespace fs = std::filesystem;

// Holds a single test, which drives three programs as child processes: specsim makes the spectra,
// orvane analyses them, and morvel fits them on a virtual X display.
class MorvelXvfbTest : public QObject {
  Q_OBJECT

 private slots:
  void fitsASeriesAndSavesThePicture() {
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    // A missing xvfb-run marks the test as skipped, not failed, so machines without an X server
    // still pass the suite.
    if (xvfbRun.isEmpty()) QSKIP("xvfb-run is not installed (Debian package xvfb): no X server for this test");

    const fs::path root = fs::path(ORVANE_BINARY_DIR) / "test-scratch" / "morvel-xvfb";
    // The scratch tree is wiped first, so spectra, reports or settings left by an earlier run
    // cannot be picked up.
    fs::remove_all(root);
    const fs::path spectra = root / "spectra", config = root / "config";
    for (const auto& d : {spectra, config / "orvane", root / "settings"}) fs::create_directories(d);
    const fs::path picture = fs::path(ORVANE_BINARY_DIR) / "screenshots" / "morvel.png";
    fs::create_directories(picture.parent_path());
    // The old picture is deleted so that the PNG check at the end proves this run wrote it.
    fs::remove(picture);

    // Counts of 30 min from 2 h to 74 h after EOB (2024-01-15 08:00:00): 400 cps of a 10 h nuclide and 60 cps of a
    // 5 d nuclide in the 511 keV peak at EOB.
    const orvane::CivilDateTime eob{2024, 1, 15, 8, 0, 0};
    const double l10 = orvane::decay::decayConstantFactor('h') / 10.0 / 60.0;
    // l10 and l5 are multiplied by times in seconds below (start, 1800), so they are the
    // per-second decay constants of the 10 h and 5 d nuclides.
    const double l5 = orvane::decay::decayConstantFactor('d') / 5.0 / 60.0;
    QStringList analyse = {"analyse", "--settings-dir", QString::fromStdString((root / "settings").string()),
                           "--engine", QStringLiteral(QUENBOR_PATH)};
    QStringList morvelArgs;
    for (int i = 0; i < 10; ++i) {
      // Counts start every 8 h: i = 0 gives 2 h, i = 9 gives 2 + 72 = 74 h after EOB.
      const double start = (2.0 + 8.0 * i) * 3600.0;
      // The peak area is the rate integrated over the 1800 s count, R0·e^(−λ·start)·(1 −
      // e^(−λ·1800))/λ, summed over both nuclides; expm1 keeps precision when λ·1800 is small, and
      // as λ goes to 0 the factor tends to 1800, the rate times the live time.
      const double area = 400.0 * std::exp(-l10 * start) * -std::expm1(-l10 * 1800.0) / l10 +
                          60.0 * std::exp(-l5 * start) * -std::expm1(-l5 * 1800.0) / l5;
      const orvane::CivilDateTime t = orvane::addSeconds(eob, static_cast<std::int64_t>(start));
      // Zero-padded names c01.chn to c10.chn.
      const QString name = QStringLiteral("c%1.chn").arg(i + 1, 2, 10, QLatin1Char('0'));
      QProcess specsim;
      // Each spectrum gets its own seed (31 to 40). The date is the two-digit day, the month
      // abbreviation and the two-digit year; the time is hhmmss. For i = 0 that is 2024-01-15
      // 10:00:00, so "15", the month text and "24", then "100000". The 1460.8 keV peak keeps the
      // same area, 14400, in every spectrum.
      specsim.start(QStringLiteral(SPECSIM_PATH), {"--seed",
                                                   QString::number(31 + i),
                                                   "--live",
                                                   "1800",
                                                   "--date",
                                                   QStringLiteral("%1%2%3")
                                                       .arg(t.day, 2, 10, QLatin1Char('0'))
                                                       .arg(QString::fromStdString(orvane::monthAbbreviation(t.month)))
                                                       .arg(t.year % 100, 2, 10, QLatin1Char('0')),
                                                   "--time",
                                                   QStringLiteral("%1%2%3")
                                                       .arg(t.hour, 2, 10, QLatin1Char('0'))
                                                       .arg(t.minute, 2, 10, QLatin1Char('0'))
                                                       .arg(t.second, 2, 10, QLatin1Char('0')),
                                                   "--fwhm-cal",
                                                   "200,2.6,4000,3.5",
                                                   "--bkg-exp",
                                                   "300,800",
                                                   "--bkg-const",
                                                   "5",
                                                   "--comment",
                                                   QStringLiteral("irradiated foil, count %1").arg(i + 1),
                                                   "--peak",
                                                   QStringLiteral("keV 511.0 %1 auto").arg(area, 0, 'f', 1),
                                                   "--peak",
                                                   "keV 1460.8 14400 auto",
                                                   "--out",
                                                   QString::fromStdString((spectra / name.toStdString()).string())});
      QVERIFY(specsim.waitForFinished(30000));
      QCOMPARE(specsim.exitCode(), 0);
      // All ten spectra go to one analyse run. morvel is pointed at the .res beside each spectrum,
      // which that run is relied on to produce.
      analyse << QString::fromStdString((spectra / name.toStdString()).string());
      morvelArgs << "--report"
                 << QString::fromStdString((spectra / name.toStdString()).replace_extension(".res").string());
    }
    QProcess orvane;
    orvane.start(QStringLiteral(ORVANE_PATH), analyse);
    QVERIFY(orvane.waitForFinished(60000));
    // On failure, orvane's stderr becomes the test's failure text.
    QVERIFY2(orvane.exitCode() == 0, orvane.readAllStandardError().constData());

    QProcess morvel;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps morvel's configuration reads and writes inside the scratch folder instead of the
    // user's own.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.string()));
    // Forces the X11 platform plugin, so the window opens on the Xvfb display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    morvel.setProcessEnvironment(env);
    // Merged channels let the single readAll below see both stdout and stderr lines.
    morvel.setProcessChannelMode(QProcess::MergedChannels);
    // The EOB, 20240115080000, and the two components, 10h and 5d, match the values the spectra
    // were simulated with above.
    morvelArgs << "--energy"
               << "511"
               << "--delta"
               << "1.5"
               << "--eob"
               << "20240115080000"
               << "--comp"
               << "10h"
               << "--comp"
               << "5d"
               << "--unknown"
               << "1"
               << "--eff"
               << "2.5"
               << "--br"
               << "178"
               << "--tab"
               << "plot"
               << "--screenshot" << QString::fromStdString(picture.string());
    // -a lets xvfb-run pick a free display number. -s hands the server one 1280x800, 24-bit
    // screen, which bounds the picture size checked below.
    morvel.start(xvfbRun, QStringList{"-a", "-s", "-screen 0 1280x800x24", QStringLiteral(MORVEL_PATH)} + morvelArgs);
    QVERIFY(morvel.waitForStarted(10000));
    // On a timeout the child is killed and reaped before the test fails, so no morvel process
    // outlives the test.
    if (!morvel.waitForFinished(90000)) {
      morvel.kill();
      morvel.waitForFinished(5000);
      QFAIL("morvel did not end within 90 seconds");
    }
    const QByteArray output = morvel.readAll();
    QVERIFY2(morvel.exitStatus() == QProcess::NormalExit && morvel.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("window title: Morvel Ver:1.1, Rev:"), output.constData());
    // Checks that the status line reports two components with one unknown, as requested by --comp
    // and --unknown.
    QVERIFY2(output.contains("status line: 511keV, comp=2 unknownComp=1\n"), output.constData());
    QVERIFY2(output.contains("report:     iterations performed="), output.constData());
    QVERIFY2(output.contains("report:  all data points ok."), output.constData());

    const QImage image(QString::fromStdString(picture.string()));
    QVERIFY2(!image.isNull(), "the picture is a readable PNG");
    // The picture must fit on the 1280x800 screen, and the lower bounds reject a tiny or empty
    // window.
    QVERIFY(image.width() >= 800 && image.width() <= 1280);
    QVERIFY(image.height() >= 500 && image.height() <= 800);
    qInfo("window picture: %s", picture.c_str());
  }
};

// No GUI in the test process itself: only the child morvel needs the X display.
QTEST_GUILESS_MAIN(MorvelXvfbTest)
#include "morvel_xvfb_test.moc"
