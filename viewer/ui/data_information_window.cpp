/*
 * A top-level window with one list in a fixed-pitch font; setLines replaces every row at once, and
 * closing emits closing before Qt's normal close handling so the owner can react first.
 */
#include "viewer/ui/data_information_window.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QVBoxLayout>

#include "gui/painter_surface.h"

namespace orvane::viewer::ui {

DataInformationWindow::DataInformationWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("Data Information"));
  list_ = new QListWidget;
  list_->setFont(gui::fixedPitchFont(10));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  resize(640, 200);
}

void DataInformationWindow::setLines(const std::vector<std::string>& lines) {
  list_->clear();
  for (const auto& line : lines) list_->addItem(gui::qtText(line));
}

void DataInformationWindow::closeEvent(QCloseEvent* event) {
  emit closing();
  QWidget::closeEvent(event);
}

}  // namespace orvane::viewer::ui
