#include "viewer/ui/plot_output.h"

#include <QPainter>

#include "gui/painter_surface.h"
#include "viewer/viewer_session.h"

namespace orvane::viewer::ui {
namespace {

// Characters of the 9-point fixed font that fit an A4 line after the header's first nine columns.
constexpr std::size_t kHeaderColumns = 88;

}  // namespace

QImage renderPlotImage(const ViewerSession& session, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  gui::PainterSurface surface(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  session.drawPlot(surface);
  session.drawCursor(surface);
  return image;
}

gui::PrintDocument plotPrintDocument(const ViewerSession& session) {
  gui::PrintPage page;
  page.fontPoints = 9.0;
  page.textColumn = 10;
  page.lines = printHeaderLines(session.spectrum(), kHeaderColumns);
  page.plot = [&session](PlotSurface& surface) { session.drawPagePlot(surface); };
  page.plotHeightFraction = 0.7;
  gui::PrintDocument document;
  document.name = QStringLiteral("Lumeck");
  document.pages.push_back(std::move(page));
  return document;
}

}  // namespace orvane::viewer::ui
