/*
 * Prints documents of text lines and plots through QPrinter. printDocument opens one QPainter and
 * paints each page with paintPage: first the lines in the fixed-pitch font, then the plot on a
 * PainterSurface below them. PDF export, printing from the dialog and the preview all go through
 * printDocument. printToPdf writes to a scratch file and renames it over the target only after
 * success. linesPerPage and splitIntoPages let callers cut long texts into pages beforehand,
 * measured in the same font paintPage uses.
 */
#include "gui/printing.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "gui/painter_surface.h"

namespace orvane::gui {
namespace {

constexpr int kResolutionWithoutPrinter = 600;

void setUpA4(QPrinter& printer) {
  const QMarginsF margins(kPageMarginMillimetres, kPageMarginMillimetres, kPageMarginMillimetres,
                          kPageMarginMillimetres);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins, QPageLayout::Millimeter));
}

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

// Lines of `metrics` that fit a height: the last one needs only its own height, the others their line spacing.
int linesThatFit(const QFontMetricsF& metrics, double height) {
  // Example: line height 12, spacing 14 and height 1000 give 1 + floor(988 / 14) = 71 lines. A
  // height under one line still gives 1.
  if (height < metrics.height()) return 1;
  return 1 + static_cast<int>(std::floor((height - metrics.height()) / metrics.lineSpacing()));
}

void paintPage(const PrintPage& page, QPainter& painter, QPrinter& printer) {
  // The printer's width and height are its printable area in device pixels; the painter's origin
  // is at its top-left.
  const QRectF paper(0.0, 0.0, printer.width(), printer.height());
  double plotTop = 0.0;
  if (!page.lines.empty()) {
    const QFont font = fixedPitchFont(page.fontPoints);
    const QFontMetricsF metrics(font, &printer);
    // Column 1 starts at the left edge, and each further column adds the width of "0", the same
    // for every character in a fixed-pitch font. Values below 1 count as 1.
    const double left = std::max(page.textColumn - 1, 0) * metrics.horizontalAdvance(QLatin1Char('0'));
    painter.setFont(font);
    painter.setPen(Qt::black);
    double top = 0.0;
    for (const auto& line : page.lines) {
      painter.drawText(QPointF(left, top + metrics.ascent()), qtText(line));
      top += metrics.lineSpacing();
    }
    // One blank line between the text and the plot.
    plotTop = top + metrics.lineSpacing();
  }
  if (!page.plot) return;
  // Example: a page 10000 high with text ending at 2000 leaves 8000; a fraction of 0.5 makes it
  // min(8000, 5000) = 5000.
  double plotHeight = paper.height() - plotTop;
  if (page.plotHeightFraction > 0.0) plotHeight = std::min(plotHeight, page.plotHeightFraction * paper.height());
  if (plotHeight < 1.0) return;
  const QRectF area(0.0, plotTop, paper.width(), plotHeight);
  painter.fillRect(area, Qt::white);
  // The surface restores the painter's state when it goes out of scope here, so the next page
  // starts from the same painter state.
  PainterSurface surface(painter, area);
  page.plot(surface);
}

}  // namespace

bool printDocument(const PrintDocument& document, QPrinter& printer, QString* error) {
  if (!document.name.isEmpty()) printer.setDocName(document.name);
  QPainter painter;
  if (!painter.begin(&printer)) {
    const QString file = printer.outputFileName();
    setError(error, file.isEmpty() ? QStringLiteral("The printer cannot be started.")
                                   : QStringLiteral("Cannot write the file %1.").arg(file));
    return false;
  }
  // A document without pages still prints one blank page.
  const PrintPage empty;
  const std::size_t pages = std::max<std::size_t>(document.pages.size(), 1);
  for (std::size_t i = 0; i < pages; ++i) {
    // newPage is called only between pages, so no blank page follows the last one.
    if (i > 0 && !printer.newPage()) {
      painter.end();
      setError(error, QStringLiteral("The printer stopped before page %1.").arg(i + 1));
      return false;
    }
    paintPage(document.pages.empty() ? empty : document.pages[i], painter, printer);
  }
  if (!painter.end()) {
    setError(error, QStringLiteral("The printing did not finish."));
    return false;
  }
  return true;
}

bool printToPdf(const PrintDocument& document, const QString& path, QString* error) {
  const QFileInfo target(path);
  // The pages go to a scratch file beside the target, which replaces the target only when complete.
  QTemporaryFile scratch(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
  if (!scratch.open()) {
    setError(error, QStringLiteral("Cannot write the file %1.").arg(path));
    return false;
  }
  // Closed so the printer can write the file by its name; the QTemporaryFile still deletes it on
  // destruction unless auto-removal is turned off.
  scratch.close();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(scratch.fileName());
  setUpA4(printer);
  if (!printDocument(document, printer, error)) {
    // The message names the target path, not the scratch file.
    setError(error, QStringLiteral("Cannot write the file %1.").arg(path));
    return false;
  }
  // Read and write for the owner, read for everyone else, like an ordinary new file.
  scratch.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                         QFileDevice::ReadOther);
  std::error_code failure;
  std::filesystem::rename(scratch.fileName().toStdString(), target.absoluteFilePath().toStdString(), failure);
  if (failure) {
    setError(error,
             QStringLiteral("Cannot write the file %1: %2.").arg(path, QString::fromStdString(failure.message())));
    return false;
  }
  // After the rename the scratch name no longer exists, so the destructor must not try to remove
  // it.
  scratch.setAutoRemove(false);
  return true;
}

bool printWithDialog(const PrintDocument& document, QWidget* parent, QString* error) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(document.name);
  QPrintDialog dialog(&printer, parent);
  if (dialog.exec() != QDialog::Accepted) {
    // A cancel leaves an empty error, so callers can tell it from a failure.
    if (error) error->clear();
    return false;
  }
  return printDocument(document, printer, error);
}

void showPrintPreview(const PrintDocument& document, QWidget* parent, const QString& caption,
                      const PreviewPlacement& placement) {
  QPrinter printer(QPrinter::HighResolution);
  setUpA4(printer);
  printer.setDocName(document.name);
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setWindowTitle(caption);
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                   [&document](QPrinter* target) { printDocument(document, *target, nullptr); });
  // The place is set before the window opens and taken after exec() returns.
  if (placement.place) placement.place(dialog);
  dialog.exec();
  if (placement.remember) placement.remember(dialog);
}

int linesPerPage(double fontPoints, QPrinter* printer) {
  const QFont font = fixedPitchFont(fontPoints);
  // printer->height() is the printable height, inside the printer's own margins.
  if (printer) return linesThatFit(QFontMetricsF(font, printer), printer->height());
  QPrinter a4(QPrinter::HighResolution);
  a4.setOutputFormat(QPrinter::PdfFormat);
  a4.setResolution(kResolutionWithoutPrinter);
  setUpA4(a4);
  return linesThatFit(QFontMetricsF(font, &a4), a4.height());
}

std::vector<std::vector<std::string>> splitIntoPages(const std::vector<std::string>& lines, int perPage) {
  // perPage below 1 counts as 1. Example: 5 lines at 2 per page give pages of 2, 2 and 1 lines; no
  // lines give one empty page.
  const std::size_t size = static_cast<std::size_t>(std::max(perPage, 1));
  std::vector<std::vector<std::string>> pages;
  for (std::size_t start = 0; start < lines.size(); start += size) {
    const std::size_t end = std::min(lines.size(), start + size);
    pages.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(start),
                       lines.begin() + static_cast<std::ptrdiff_t>(end));
  }
  if (pages.empty()) pages.emplace_back();
  return pages;
}

}  // namespace orvane::gui
