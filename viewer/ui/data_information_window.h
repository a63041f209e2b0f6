#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QListWidget;

namespace orvane::viewer::ui {

// "Data Information": the six lines about the loaded spectrum (file, date, comment, live time, MCA and segment
// numbers), shown non-modally. The lines are replaced after every load, whether the window is open or not.
class DataInformationWindow : public QWidget {
  Q_OBJECT

 public:
  explicit DataInformationWindow(QWidget* parent = nullptr);

  void setLines(const std::vector<std::string>& lines);
  QListWidget* list() const { return list_; }

 signals:
  void closing();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QListWidget* list_;
};

}  // namespace orvane::viewer::ui
