#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "common/plot_surface.h"

namespace orvane::viewer {
class ViewerSession;
}

namespace orvane::viewer::ui {

// The plot of the main window. The full drawing (axes, trace, header lines, and any overlay) is kept in an image
// and drawn again only when redrawPlot() is called or the size changes; the cursor line is drawn over that image on
// every repaint, so moving the cursor never redraws the trace.
class PlotWidget : public QWidget {
  Q_OBJECT

 public:
  explicit PlotWidget(ViewerSession& session, QWidget* parent = nullptr);

  // Draws the whole plot into the kept image and repaints.
  void redrawPlot();
  // Repaints the strips of the old and the new cursor line from the kept image, with the cursor at its new place.
  void redrawCursor();

  // Drawn after the plot into the kept image (hand-set area windows and the like).
  void setOverlay(std::function<void(PlotSurface&)> overlay) { overlay_ = std::move(overlay); }

  // The plot's x (channels) of a pixel column of the widget.
  double channelAt(double pixelX) const;

  // Full redraws of the kept image so far (for checks that the cursor alone moves without one).
  int plotDrawings() const { return plotDrawings_; }
  const QImage& keptImage() const { return image_; }

  QSize sizeHint() const override { return {1000, 560}; }
  QSize minimumSizeHint() const override { return {320, 200}; }

 signals:
  void keyPressed(int key, Qt::KeyboardModifiers modifiers);
  void clicked(double channel, Qt::MouseButton button);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void drawImage();
  // The pixel strip around the cursor line as the view now places it (empty when the cursor is out of view).
  QRect cursorStrip() const;

  ViewerSession& session_;
  std::function<void(PlotSurface&)> overlay_;
  QImage image_;
  bool imageValid_ = false;
  QRect drawnCursor_;  // where the cursor line was last painted
  int plotDrawings_ = 0;
};

}  // namespace orvane::viewer::ui
