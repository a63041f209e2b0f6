#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "common/plot_surface.h"

class QPrinter;
class QWidget;

namespace orvane::gui {

// Margin of the A4 pages that the helpers set up themselves (PDF files, the preview, linesPerPage without a
// printer); a printer chosen in the print dialog keeps its own margins.
inline constexpr double kPageMarginMillimetres = 10.0;

// One printed page: lines of text in the fixed-pitch font at the top (each starting at `textColumn`, counted in
// characters from 1), then, when `plot` is set, a drawing on the plot surface in the rest of the page (or in
// `plotHeightFraction` of the page height below the text, when that is above 0), on a white background. The plot
// area starts one blank line below the text; its user scale starts as its size in device pixels.
struct PrintPage {
  std::vector<std::string> lines;
  double fontPoints = 9.0;
  int textColumn = 1;
  std::function<void(PlotSurface&)> plot;
  double plotHeightFraction = 0.0;
};

// A print job: its pages in order and the document name the spooler shows. Text that does not fit one page is not
// split by the helper: programs that print long texts cut them with linesPerPage().
struct PrintDocument {
  QString name;
  std::vector<PrintPage> pages;
};

// Prints on a printer that is already set up (a real one or a PDF file). False, with `error` set, when the printer
// cannot be started.
bool printDocument(const PrintDocument& document, QPrinter& printer, QString* error);

// Writes the document to a PDF file, A4 portrait, whole or not at all (an existing file is replaced only once the
// new one is complete).
bool printToPdf(const PrintDocument& document, const QString& path, QString* error);

// The print dialog, then the printing; false when the person cancelled or printing failed (then `error` is set).
bool printWithDialog(const PrintDocument& document, QWidget* parent, QString* error);

// Where a program keeps the place of its print-preview window: `place` puts the window before it is shown (from
// the program's window table), `remember` takes its place when it closes.
struct PreviewPlacement {
  std::function<void(QWidget&)> place;
  std::function<void(const QWidget&)> remember;
};

// A modal print-preview window with the given caption, from which the person can print.
void showPrintPreview(const PrintDocument& document, QWidget* parent, const QString& caption,
                      const PreviewPlacement& placement = {});

// Text lines of a page of the given font size that fit an A4 page on `printer` (or A4 at 600 dpi when null).
int linesPerPage(double fontPoints, QPrinter* printer = nullptr);

// Splits text lines into pages of at most `perPage` lines each (at least one page, possibly empty).
std::vector<std::vector<std::string>> splitIntoPages(const std::vector<std::string>& lines, int perPage);

}  // namespace orvane::gui
