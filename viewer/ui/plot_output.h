#pragma once

#include <QImage>
#include <QSize>

#include "gui/printing.h"

namespace orvane::viewer {
class ViewerSession;
}

namespace orvane::viewer::ui {

// The plot as the main window shows it (with the cursor) in an image of the given size.
QImage renderPlotImage(const ViewerSession& session, QSize size);

// The printed page of the current view: the header line in print zones from column 10, then the page plot with
// its energy axis.
gui::PrintDocument plotPrintDocument(const ViewerSession& session);

}  // namespace orvane::viewer::ui
