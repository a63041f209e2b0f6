/*
 * Qt Test suite for the painter-backed plot surface and the printing helpers. It draws into white
 * RGB32 images through PainterSurface and checks placement by counting pixels of one colour and by
 * the bounding box of non-white ink. The printing tests write PDFs with printToPdf and read them
 * back with the poppler command-line tools: pdftotext -bbox for word boxes in points, pdfinfo for
 * page count and size, and pdftoppm for a raster page. Those tests skip when the tools are
 * missing. Dialog tests drive the modal preview and print dialogs by polling for the active modal
 * widget from a timer while exec() runs.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "common/palette.h"
#include "gui/painter_surface.h"
#include "gui/printing.h"

using namespace orvane;
using namespace orvane::gui;

namespace {

// Colours as QImage::pixel returns them on Format_RGB32, with alpha 0xff.
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kRed = 0xffff0000;

// Format_RGB32 makes pixel() always return opaque values, so they compare directly with kWhite and
// kRed.
QImage whiteImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// The painter finishes when it goes out of scope, so the image is complete once drawOn returns;
// area is the part of the image the surface maps its scale onto.
void drawOn(QImage& image, const QRectF& area, const std::function<void(PlotSurface&)>& draw) {
  QPainter painter(&image);
  PainterSurface surface(painter, area);
  draw(surface);
}

void drawOn(QImage& image, const std::function<void(PlotSurface&)>& draw) {
  drawOn(image, QRectF(0, 0, image.width(), image.height()), draw);
}

int countPixels(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour ? 1 : 0;
  }
  return n;
}

// The smallest rectangle holding every pixel that is not `background`.
QRect inkBox(const QImage& image, QRgb background = kWhite) {
  // An empty QRect united with a 1x1 rectangle gives that rectangle, so the box grows from the
  // first ink pixel; an image with no ink gives an empty rect.
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != background) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

// Runs `act` on the next modal dialog that opens (polling, as the dialog opens inside exec()).
void onNextDialog(std::function<void(QWidget*)> act) {
  // The 20 ms timer fires inside the event loop that exec() runs; while no modal widget is up yet,
  // it rearms itself and keeps polling.
  QTimer::singleShot(20, [act] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
      onNextDialog(act);
      return;
    }
    act(w);
  });
}

// Output of a poppler tool, or nothing when it fails.
std::optional<QString> runTool(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  // A tool that cannot start, runs over 60 s, crashes or exits non-zero gives nullopt.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    return std::nullopt;
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

// One word of pdftotext -bbox output: its text and its box in PDF points, with y growing down from
// the top of the page as the margin checks below assume.
struct Word {
  QString text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// Words of a PDF with their boxes in points (pdftotext -bbox), page by page.
QList<QList<Word>> pdfWords(const QString& pdf) {
  // A failed run gives an empty string and so no pages.
  const QString html = runTool("pdftotext", {"-bbox", pdf, "-"}).value_or(QString());
  QList<QList<Word>> pages;
  // Captures 1 to 4 are xMin, yMin, xMax and yMax, and capture 5 is the text; a page match starts
  // a new word list.
  static const QRegularExpression pageOrWord(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = pageOrWord.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0).startsWith("<page")) {
      pages.append(QList<Word>());
    } else if (!pages.isEmpty()) {
      // The aggregate order is text, xMin, yMin, xMax, yMax, so the captures are taken in the
      // order 5, 1, 2, 3, 4.
      pages.last().append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                           m.captured(4).toDouble()});
    }
  }
  return pages;
}

// Returns the first word with exactly this text, or null; the pointer points into words and is
// valid only while that list lives.
const Word* findWord(const QList<Word>& words, const QString& text) {
  for (const auto& w : words) {
    if (w.text == text) return &w;
  }
  return nullptr;
}

// The PDF tests need all three tools, and any one missing skips them.
bool havePoppler() {
  return !QStandardPaths::findExecutable("pdftotext").isEmpty() &&
         !QStandardPaths::findExecutable("pdfinfo").isEmpty() && !QStandardPaths::findExecutable("pdftoppm").isEmpty();
}

constexpr const char* kNoPoppler = "pdftotext, pdfinfo and pdftoppm (Debian package poppler-utils) are not installed";

// 72 points per inch over 25.4 mm per inch makes 1 mm about 2.835 points, so A4 is about 595.3 by
// 841.9 points.
constexpr double kPointsPerMillimetre = 72.0 / 25.4;
constexpr double kA4WidthPoints = 210.0 * kPointsPerMillimetre;
constexpr double kA4HeightPoints = 297.0 * kPointsPerMillimetre;
// The printing code's page margin, converted the same way.
constexpr double kMarginPoints = kPageMarginMillimetres * kPointsPerMillimetre;

// Width in points of one character of the fixed-pitch font, measured at a printer's resolution.
double characterPoints(double fontPoints) {
  // A 1x1 image at 1200 dots per inch gives the font metrics a printer's resolution; the advance
  // of '0' in dots times 72/1200 (0.06 points per dot) is points.
  QImage device(1, 1, QImage::Format_RGB32);
  // Qt stores resolution per metre: 1200 / 0.0254 is about 47244 dots per metre.
  const int dotsPerMetre = static_cast<int>(std::lround(1200 / 0.0254));
  device.setDotsPerMeterX(dotsPerMetre);
  device.setDotsPerMeterY(dotsPerMetre);
  return QFontMetricsF(fixedPitchFont(fontPoints), &device).horizontalAdvance(QLatin1Char('0')) * 72.0 / 1200.0;
}

// A spectrum-like plot as the programs draw one: a frame, a peak over a falling continuum, axis labels.
void samplePlot(PlotSurface& s) {
  const double channels = 1024.0;
  const double maxCounts = 1200.0;
  // The scale runs from left -120 to right 1064 and from top 1380 down to bottom -144, so y grows
  // upwards and there is room left of and below the axes for labels.
  s.setScale(-120.0, maxCounts * 1.15, channels + 40.0, -maxCounts * 0.12);
  s.clear(colour::kWhite);
  s.setColour(colour::kBlack);
  s.line(0, 0, channels, 0);
  s.line(0, 0, 0, maxCounts * 1.05);
  for (int c = 0; c <= 1024; c += 256) {
    // Tick lengths and label offsets are pixel counts turned into user units with pixelHeight, so
    // they keep their size whatever the scale.
    s.line(c, 0, c, -4 * s.pixelHeight());
    const std::string label = std::to_string(c);
    s.text(c - s.textWidth(label) / 2, -6 * s.pixelHeight(), label);
  }
  s.text(channels / 2 - s.textWidth("Channel") / 2, -6 * s.pixelHeight() - 1.2 * s.textHeight(), "Channel");
  s.text(-115.0, maxCounts * 1.1, "Counts");
  s.text(-115.0, maxCounts + s.textHeight() / 2, "1200");
  s.setColour(colour::kBlue);
  s.setLineWidth(2);
  for (int c = 0; c < 1024; ++c) {
    // A continuum of 300·e^(−c/400) plus a Gaussian of height 900 and sigma 6 channels at 600; at
    // c = 600 the counts are about 66.9 + 900 ≈ 967.
    const double counts = 300.0 * std::exp(-c / 400.0) + 900.0 * std::exp(-0.5 * std::pow((c - 600) / 6.0, 2));
    // The first channel starts the path and each later one extends it.
    if (c == 0) {
      s.moveTo(c, counts);
    } else {
      s.lineTo(c, counts);
    }
  }
  s.setColour(colour::kRed);
  s.setLineWidth(1);
  s.text(620.0, 1000.0, "PEAK 600");
}

}  // namespace

// Each private slot is one test run by QTEST_MAIN; a slot named X_data supplies the rows for X.
class DrawingTest : public QObject {
  Q_OBJECT

 private slots:
  void paletteColours_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("black") << 0 << QColor(0, 0, 0);
    QTest::newRow("silver") << 7 << QColor(192, 192, 192);
    QTest::newRow("red") << 12 << QColor(255, 0, 0);
    QTest::newRow("white") << 15 << QColor(255, 255, 255);
    // Indices wrap modulo 16 and stay non-negative: 28 gives 12 (red) and -1 gives 15 (white).
    QTest::newRow("beyond 15, modulo 16") << 28 << QColor(255, 0, 0);
    QTest::newRow("negative, modulo 16") << -1 << QColor(255, 255, 255);
  }
  void paletteColours() {
    QFETCH(int, index);
    QFETCH(QColor, expected);
    QCOMPARE(qtPaletteColour(index), expected);
  }

  // A horizontal and a vertical line through a user point land on the pixel row and column the scale gives.
  void linePlacement_data() {
    QTest::addColumn<QRectF>("scale");  // left, top, right - left, bottom - top
    QTest::addColumn<QPointF>("user");
    QTest::addColumn<QPoint>("pixel");
    QTest::newRow("pixel scale") << QRectF(0, 0, 200, 100) << QPointF(50, 30) << QPoint(50, 30);
    // With top 100 and bottom 0, y 30 lands on row 100 − 30 = 70.
    QTest::newRow("y growing upwards") << QRectF(0, 100, 200, -100) << QPointF(50, 30) << QPoint(50, 70);
    // A scale of 400 by -1000 on 200 by 100 pixels: x 100 → 100·200/400 = 50, and y 250 →
    // (1000−250)·100/1000 = 75.
    QTest::newRow("channels and counts") << QRectF(0, 1000, 400, -1000) << QPointF(100, 250) << QPoint(50, 75);
    // x 0 → (0+100)·200/200 = 100, and y 0 → (50−0)·100/100 = 50.
    QTest::newRow("origin in the middle") << QRectF(-100, 50, 200, -100) << QPointF(0, 0) << QPoint(100, 50);
  }
  void linePlacement() {
    QFETCH(QRectF, scale);
    QFETCH(QPointF, user);
    QFETCH(QPoint, pixel);
    QImage image = whiteImage(200, 100);
    drawOn(image, [&](PlotSurface& s) {
      s.setScale(scale.left(), scale.top(), scale.right(), scale.bottom());
      s.setColour(12);
      s.line(scale.left(), user.y(), scale.right(), user.y());
      s.line(user.x(), scale.top(), user.x(), scale.bottom());
    });
    // The side column and side row sit 30 and 20 pixels away from the expected crossing and inside
    // the image. Each of them cuts the other line once, so red must appear on them exactly at the
    // expected row or column.
    const int sideColumn = pixel.x() > 100 ? pixel.x() - 30 : pixel.x() + 30;
    const int sideRow = pixel.y() > 50 ? pixel.y() - 20 : pixel.y() + 20;
    for (int y = 0; y < image.height(); ++y) {
      QCOMPARE(image.pixel(sideColumn, y) == kRed, y == pixel.y());
    }
    for (int x = 0; x < image.width(); ++x) {
      QCOMPARE(image.pixel(x, sideRow) == kRed, x == pixel.x());
    }
  }

  void moveToDrawsNothingAndLineToStartsThere() {
    QImage image = whiteImage(100, 100);
    drawOn(image, [&](PlotSurface& s) {
      s.setScale(0, 100, 100, 0);
      s.setColour(colour::kRed);
      s.setLineWidth(3);
      s.moveTo(20, 80);
      s.moveTo(40, 40);
    });
    // moveTo alone leaves every pixel white.
    QCOMPARE(countPixels(image, kWhite), 100 * 100);

    // The second pass draws on the same still-white image with the default line width.
    drawOn(image, [&](PlotSurface& s) {
      s.setScale(0, 100, 100, 0);
      s.setColour(colour::kRed);
      s.moveTo(20, 80);
      s.lineTo(60, 80);
      s.lineTo(60, 40);
    });
    // Exactly the two strokes, from (20, 20) to (60, 20) to (60, 60) in pixels.
    QCOMPARE(inkBox(image), QRect(QPoint(20, 20), QPoint(60, 60)));
    // The horizontal stroke covers x 20 to 60, which is 41 pixels; the vertical one covers y 20 to
    // 60 but shares the corner pixel, adding 40.
    QCOMPARE(countPixels(image, kRed), 41 + 40);
  }

  void clearPutsThePositionAtTheOrigin() {
    QImage image = whiteImage(100, 100);
    // After clear the position is (0, 0), so lineTo(50, 50) draws the diagonal from pixel (0, 0)
    // to (50, 50), which is 51 pixels, not a line from (70, 70).
    drawOn(image, [&](PlotSurface& s) {
      s.moveTo(70, 70);
      s.clear(colour::kWhite);
      s.setColour(colour::kRed);
      s.lineTo(50, 50);
    });
    QCOMPARE(image.pixel(0, 0), kRed);
    QCOMPARE(image.pixel(50, 50), kRed);
    QCOMPARE(countPixels(image, kRed), 51);
  }

  void pointIsOneDotOfTheLineWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("side");
    // Width 0 here means setLineWidth is not called, and the default width gives a 1-pixel point.
    QTest::newRow("default") << 0 << 1;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("three") << 3 << 3;
    QTest::newRow("four") << 4 << 4;
  }
  void pointIsOneDotOfTheLineWidth() {
    QFETCH(int, width);
    QFETCH(int, side);
    QImage image = whiteImage(40, 40);
    drawOn(image, [&](PlotSurface& s) {
      s.setColour(colour::kRed);
      if (width > 0) s.setLineWidth(width);
      s.point(20, 20);
    });
    // A point is a square of side by side pixels containing (20, 20).
    QCOMPARE(countPixels(image, kRed), side * side);
    QCOMPARE(inkBox(image).size(), QSize(side, side));
    QVERIFY(inkBox(image).contains(20, 20));
  }

  void filledBoxFillsBetweenCorners_data() {
    QTest::addColumn<QRectF>("scale");
    QTest::addColumn<QRectF>("corners");  // x1, y1, x2 - x1, y2 - y1
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("pixel scale") << QRectF(0, 0, 100, 50) << QRectF(20, 10, 40, 30) << QRect(20, 10, 40, 30);
    // Corners given in either order fill the same rectangle.
    QTest::newRow("corners swapped") << QRectF(0, 0, 100, 50) << QRectF(60, 40, -40, -30) << QRect(20, 10, 40, 30);
    // With y upwards over 50 rows, y 10 to 40 maps to rows 40 to 10, the same rows as the pixel
    // scale.
    QTest::newRow("y growing upwards") << QRectF(0, 50, 100, -50) << QRectF(20, 10, 40, 30) << QRect(20, 10, 40, 30);
    // Corners (-30, 40) to (30, 140) are clipped to the image, leaving columns 0 to 29 and rows 40
    // to 49.
    QTest::newRow("partly outside") << QRectF(0, 0, 100, 50) << QRectF(-30, 40, 60, 100) << QRect(0, 40, 30, 10);
  }
  void filledBoxFillsBetweenCorners() {
    QFETCH(QRectF, scale);
    QFETCH(QRectF, corners);
    QFETCH(QRect, pixels);
    QImage image = whiteImage(100, 50);
    drawOn(image, [&](PlotSurface& s) {
      s.setScale(scale.left(), scale.top(), scale.right(), scale.bottom());
      s.setColour(colour::kRed);
      s.filledBox(corners.left(), corners.top(), corners.right(), corners.bottom());
    });
    QCOMPARE(inkBox(image), pixels);
    // A count equal to the box's area means every pixel in the box is red.
    QCOMPARE(countPixels(image, kRed), pixels.width() * pixels.height());
  }

  // A surface on part of an image fills and draws inside that part only.
  void clearFillsTheAreaAndNothingLeavesIt() {
    QImage image = whiteImage(200, 100);
    const QRect area(50, 20, 100, 40);
    drawOn(image, area, [&](PlotSurface& s) {
      s.clear(colour::kNavy);
      s.setColour(colour::kRed);
      s.setLineWidth(3);
      s.line(-50, 10, 300, 10);
      // Coordinates of ±1e300 must still map to a line on row 30 spanning the area.
      s.line(-1.0e300, 30, 1.0e300, 30);
      // The box from (-10, -10) to (1000, 5) is clipped at the area's top edge, which is why the
      // top-right pixel is red.
      s.filledBox(-10, -10, 1000, 5);
      // A 3-pixel point centred 5 pixels left of the area draws nothing inside it; the ink box
      // still equals the area because clear filled all of it.
      s.point(-5, 20);
    });
    QCOMPARE(inkBox(image), area);
    // Row 20 lies clear of the strokes and the box, so it shows the navy clear colour 0, 0, 128.
    QCOMPARE(image.pixel(area.left(), area.top() + 20), qRgb(0, 0, 128));
    QCOMPARE(image.pixel(area.left(), area.top() + 10), kRed);
    QCOMPARE(image.pixel(area.right(), area.top() + 30), kRed);
    QCOMPARE(image.pixel(area.right(), area.top()), kRed);
  }

  void coordinatesThatAreNotNumbersDrawNothing() {
    QImage image = whiteImage(50, 50);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    drawOn(image, [&](PlotSurface& s) {
      s.setColour(colour::kRed);
      // Each call has a NaN or infinite coordinate, and the lineTo after moveTo(nan, nan) must
      // also draw nothing.
      s.line(nan, 10, 40, 10);
      s.line(0, 0, 40, inf);
      s.moveTo(nan, nan);
      s.lineTo(10, 10);
      s.point(inf, 1);
      s.filledBox(0, 0, nan, 20);
      s.text(nan, 5, "X");
    });
    QCOMPARE(countPixels(image, kWhite), 50 * 50);
  }

  void textHasItsTopLeftCornerAtThePosition_data() {
    QTest::addColumn<QRectF>("scale");
    QTest::addColumn<QPointF>("user");
    QTest::addColumn<QPoint>("pixel");
    QTest::newRow("pixel scale") << QRectF(0, 0, 300, 100) << QPointF(30, 20) << QPoint(30, 20);
    // 3000 by -1000 over 300 by 100 pixels: x 300 → 30 and y 800 → (1000−800)/10 = 20, the same
    // pixel as the first row.
    QTest::newRow("y growing upwards") << QRectF(0, 1000, 3000, -1000) << QPointF(300, 800) << QPoint(30, 20);
  }
  void textHasItsTopLeftCornerAtThePosition() {
    QFETCH(QRectF, scale);
    QFETCH(QPointF, user);
    QFETCH(QPoint, pixel);
    QImage image = whiteImage(300, 100);
    double width = 0;
    double height = 0;
    drawOn(image, [&](PlotSurface& s) {
      s.setScale(scale.left(), scale.top(), scale.right(), scale.bottom());
      s.setColour(colour::kRed);
      s.text(user.x(), user.y(), "HEJ 123");
      // Text metrics come back in user units and are divided by one pixel's size to compare with
      // the image.
      width = s.textWidth("HEJ 123") / s.pixelWidth();
      height = s.textHeight() / s.pixelHeight();
    });
    const QRect ink = inkBox(image);
    QVERIFY(!ink.isEmpty());
    // The ink must lie inside a textWidth by textHeight box placed at the position.
    QVERIFY2(QRectF(pixel, QSizeF(width, height)).contains(QRectF(ink)),
             qPrintable(QString("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    // Capitals start near the top and the first letter at the left edge of the box.
    QVERIFY(ink.left() - pixel.x() <= 2);
    QVERIFY(ink.top() - pixel.y() <= height / 2);
    QVERIFY(countPixels(image, kRed) > 20);
  }

  void metricsAreInUserUnits() {
    QImage image = whiteImage(200, 100);
    QPainter painter(&image);
    PainterSurface s(painter, QRectF(0, 0, 200, 100));
    s.setScale(0, 0, 400, 50);
    // 400 units over 200 columns is 2 per pixel; 50 units over 100 rows is 0.5.
    QCOMPARE(s.pixelWidth(), 2.0);
    QCOMPARE(s.pixelHeight(), 0.5);
    const double one = s.textWidth("A");
    QVERIFY(one > 2 * 4.0 && one < 2 * 14.0);  // a 9-point fixed font is 5 to 14 pixels wide at 96 dpi
    // Four A's are four times one A, and iiii matches WWWW, so the font is fixed-pitch.
    QCOMPARE(s.textWidth("ABCD"), 4 * one);
    QCOMPARE(s.textWidth("iiii"), s.textWidth("WWWW"));
    const double height = s.textHeight();
    s.setFontSize(18);
    // Doubling the size from 9 to 18 points roughly doubles width and height; 0.25 allows for the
    // rounding of font metrics.
    QVERIFY(std::fabs(s.textWidth("A") / one - 2.0) < 0.25);
    QVERIFY(std::fabs(s.textHeight() / height - 2.0) < 0.25);
    // A scale with no width gives 0 both for the pixel width and for text widths.
    s.setScale(0, 0, 0, 50);
    QCOMPARE(s.pixelWidth(), 0.0);
    QCOMPARE(s.textWidth("A"), 0.0);
  }

  // On a high-resolution device a drawing pixel is 1/96 inch, so lines and points keep their size on paper.
  void pixelsOfAHighResolutionDevice() {
    QImage image = whiteImage(200, 200);
    // 600 dpi in dots per metre, which makes one drawing pixel 600/96 = 6.25 device dots.
    const int dotsPerMetre = static_cast<int>(std::lround(600 / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    double pixel = 0;
    drawOn(image, [&](PlotSurface& s) {
      pixel = s.pixelWidth();
      s.setColour(colour::kRed);
      s.setLineWidth(2);
      s.point(100, 100);
    });
    QVERIFY(std::fabs(pixel - 600.0 / 96.0) < 0.05);
    const QRect dot = inkBox(image);
    // A 2-pixel point is 2 · 6.25 = 12.5 dots wide, so 12 to 14 allows for rounding.
    QVERIFY2(dot.width() >= 12 && dot.width() <= 14, qPrintable(QString::number(dot.width())));
  }

  void splitIntoPages_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<QList<int>>("sizes");
    // Zero lines still give one empty page.
    QTest::newRow("no lines, one empty page") << 0 << 5 << QList<int>{0};
    QTest::newRow("exact pages") << 4 << 2 << QList<int>{2, 2};
    QTest::newRow("last page short") << 5 << 2 << QList<int>{2, 2, 1};
    QTest::newRow("one page") << 3 << 60 << QList<int>{3};
    // A per-page count of 0 is taken as 1, one line per page.
    QTest::newRow("zero per page taken as one") << 2 << 0 << QList<int>{1, 1};
  }
  void splitIntoPages() {
    QFETCH(int, lines);
    QFETCH(int, perPage);
    QFETCH(QList<int>, sizes);
    std::vector<std::string> text;
    for (int i = 0; i < lines; ++i) text.push_back("line " + std::to_string(i));
    const auto pages = gui::splitIntoPages(text, perPage);
    QCOMPARE(static_cast<int>(pages.size()), sizes.size());
    int next = 0;
    for (int p = 0; p < sizes.size(); ++p) {
      QCOMPARE(static_cast<int>(pages[p].size()), sizes[p]);
      // Lines keep their order across pages.
      for (const auto& line : pages[p]) QCOMPARE(line, "line " + std::to_string(next++));
    }
  }

  void linesPerPageFollowsTheFontSize() {
    const int small = linesPerPage(9.0);
    const int large = linesPerPage(18.0);
    // 277 mm of A4 between the margins, lines of about 1.2 times the font size.
    QVERIFY2(small > 60 && small < 90, qPrintable(QString::number(small)));
    // Twice the font size gives about half the lines, within 2 for rounding.
    QVERIFY(std::abs(2 * large - small) <= 2);
  }

  // Two pages, text at its column in a legible 9-point font, a plot below the text; all inside the margins.
  void pdfHasThePagesTextAndPlot() {
    if (!havePoppler()) QSKIP(kNoPoppler);
    // The files go under ORVANE_BINARY_DIR and are kept after the run; the old PDF is removed
    // first so the checks see only this run's output.
    const QString dir = QStringLiteral(ORVANE_BINARY_DIR "/drawing-test");
    QVERIFY(QDir().mkpath(dir));
    const QString pdf = dir + "/sample-page.pdf";
    QFile::remove(pdf);

    PrintDocument document;
    document.name = "Orvane sample";
    PrintPage first;
    first.lines = {"Spectrum: SAMPLE.CHN", "Live time      3600.00 s", "", "  Peak    Channel     Area"};
    for (int i = 1; i <= 8; ++i) {
      first.lines.push_back("     " + std::to_string(i) + "   " + std::to_string(100 * i + 17) + ".25     1" +
                            std::to_string(i) + "345");
    }
    // textColumn 11 shifts the text right by ten character widths, which the word box of
    // "Spectrum:" is checked against.
    first.textColumn = 11;
    first.plot = samplePlot;
    // The plot takes 0.45 of the height between the margins, below the text lines.
    first.plotHeightFraction = 0.45;
    PrintPage second;
    second.lines = {"Second page", "END OF LIST"};
    document.pages = {first, second};

    QString error;
    QVERIFY2(printToPdf(document, pdf, &error), qPrintable(error));

    const QString info = runTool("pdfinfo", {pdf}).value_or(QString());
    // pdfinfo reports the page count, the page size with its name and the document title.
    QVERIFY(info.contains(QRegularExpression(R"(Pages:\s+2\b)")));
    QVERIFY(info.contains("(A4)"));
    QVERIFY(info.contains("Orvane sample"));

    const auto pages = pdfWords(pdf);
    QCOMPARE(pages.size(), 2);
    const Word* title = findWord(pages[0], "Spectrum:");
    QVERIFY(title);
    // Column 11: ten characters of the 9-point fixed font right of the left margin.
    QVERIFY2(std::fabs(title->xMin - (kMarginPoints + 10 * characterPoints(9.0))) < 1.5,
             qPrintable(QString::number(title->xMin)));
    // The first line's top sits at the top margin, within 3 points.
    QVERIFY(std::fabs(title->yMin - kMarginPoints) < 3.0);
    const double wordHeight = title->yMax - title->yMin;
    // A 9-point font gives a word box between 8 and 12 points high.
    QVERIFY2(wordHeight > 8.0 && wordHeight < 12.0, qPrintable(QString::number(wordHeight)));
    QVERIFY(findWord(pages[0], "3600.00"));
    QVERIFY(findWord(pages[0], "817.25"));
    // Text drawn through the surface, below the text lines and inside the page.
    const Word* label = findWord(pages[0], "Channel");
    const Word* peak = findWord(pages[0], "PEAK");
    QVERIFY(label && peak);
    const Word* last = findWord(pages[0], "817.25");
    QVERIFY(peak->yMin > last->yMax);
    // The label's bottom is bounded by the margin, the plot's 0.45 share of the height between the
    // margins and the last line's bottom, plus 15 points of slack.
    QVERIFY(label->yMax < kMarginPoints + 0.45 * (kA4HeightPoints - 2 * kMarginPoints) + last->yMax + 15);
    QVERIFY(findWord(pages[1], "END"));
    // The second page holds only its own lines.
    QVERIFY(!findWord(pages[1], "Spectrum:"));

    // The rendered page: ink inside the margins only, the plot's blue trace present.
    QVERIFY(runTool("pdftoppm", {"-png", "-r", "100", "-f", "1", "-l", "1", "-singlefile", pdf, dir + "/sample-page"}));
    const QImage page(dir + "/sample-page.png");
    QVERIFY(!page.isNull());
    // Dots per point are taken from the rendered width, about 100/72 at 100 dpi.
    const double dotsPerPoint = page.width() / kA4WidthPoints;
    const QRect ink = inkBox(page.convertToFormat(QImage::Format_RGB32));
    // The margin in pixels less one, as slack for rounding and smoothed edges.
    const int margin = static_cast<int>(std::floor(kMarginPoints * dotsPerPoint)) - 1;
    QVERIFY2(QRect(margin, margin, page.width() - 2 * margin, page.height() - 2 * margin).contains(ink),
             qPrintable(QString("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
    int blue = 0;
    for (int y = 0; y < page.height(); ++y) {
      for (int x = 0; x < page.width(); ++x) {
        const QColor c = page.pixelColor(x, y);
        // Only strongly blue pixels count, so more than 200 of them shows the 2-pixel blue trace
        // was rendered.
        blue += c.blue() > 200 && c.red() < 80 && c.green() < 80 ? 1 : 0;
      }
    }
    QVERIFY(blue > 200);
  }

  // A page filled to linesPerPage() keeps its last line on the page.
  void fullPageKeepsItsLastLine() {
    if (!havePoppler()) QSKIP(kNoPoppler);
    QTemporaryDir dir;
    // perPage + 3 lines split into a full first page and a second page of three lines.
    const int perPage = linesPerPage(9.0);
    std::vector<std::string> lines;
    for (int i = 1; i <= perPage + 3; ++i) lines.push_back("line" + std::to_string(i));
    PrintDocument document;
    for (auto& pageLines : gui::splitIntoPages(lines, perPage)) {
      PrintPage page;
      page.lines = std::move(pageLines);
      document.pages.push_back(std::move(page));
    }
    const QString pdf = dir.filePath("long.pdf");
    QString error;
    QVERIFY2(printToPdf(document, pdf, &error), qPrintable(error));
    const auto pages = pdfWords(pdf);
    QCOMPARE(pages.size(), 2);
    const Word* last = findWord(pages[0], QString("line%1").arg(perPage));
    QVERIFY(last);
    // The last line of a full page must end within the bottom margin, with 1 point allowed.
    QVERIFY(last->yMax <= kA4HeightPoints - kMarginPoints + 1.0);
    QVERIFY(findWord(pages[1], QString("line%1").arg(perPage + 1)));
  }

  void pdfIsWrittenWholeOrNotAtAll() {
    QTemporaryDir dir;
    PrintDocument document;
    document.pages.push_back(PrintPage{{"ONE LINE"}, 9.0, 1, {}, 0.0});
    QString error;
    const QString missing = dir.filePath("no-such-folder/out.pdf");
    // A missing folder makes printing fail, with the path named in the error and no file left
    // behind.
    QVERIFY(!printToPdf(document, missing, &error));
    QVERIFY2(error.contains(missing), qPrintable(error));
    QVERIFY(!QFile::exists(missing));

    const QString pdf = dir.filePath("out.pdf");
    {
      // A file with old contents must be replaced in full by a file starting with the PDF header.
      QFile old(pdf);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old contents");
    }
    QVERIFY2(printToPdf(document, pdf, &error), qPrintable(error));
    QFile done(pdf);
    QVERIFY(done.open(QIODevice::ReadOnly));
    QVERIFY(done.read(5) == "%PDF-");
    // Only out.pdf remains, so no temporary or hidden file is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.pdf"});
  }

  void previewShowsThePagesAndCloses() {
    int plotted = 0;
    PrintDocument document;
    PrintPage page;
    page.lines = {"Preview"};
    // Counts plot calls so the test can see the preview rendered the plot at least once.
    page.plot = [&plotted](PlotSurface& s) {
      ++plotted;
      samplePlot(s);
    };
    document.pages.push_back(page);
    QString title;
    // The handler records the dialog's title and closes it after 200 ms, ending the modal run
    // inside showPrintPreview.
    onNextDialog([&title](QWidget* w) {
      title = w->windowTitle();
      QTimer::singleShot(200, w, [w] { w->close(); });
    });
    showPrintPreview(document, nullptr, "Print Preview of the spectrum");
    QCOMPARE(title, QString("Print Preview of the spectrum"));
    QVERIFY(plotted >= 1);
  }

  void printDialogCancelledIsNoError() {
    PrintDocument document;
    document.pages.push_back(PrintPage{{"Never printed"}, 9.0, 1, {}, 0.0});
    onNextDialog([](QWidget* w) {
      // Rejecting the dialog is a cancel, which must give false with no error.
      if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
    });
    // error starts non-empty, so an empty result shows that printWithDialog cleared it.
    QString error = "unchanged";
    QVERIFY(!printWithDialog(document, nullptr, &error));
    QVERIFY(error.isEmpty());
  }
};

// Creates the application the dialogs and font metrics need, and runs each test slot.
QTEST_MAIN(DrawingTest)
#include "drawing_test.moc"
