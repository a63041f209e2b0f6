#pragma once

#include <QWidget>
#include <array>

#include "common/prompter.h"
#include "viewer/area_editor.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvane::viewer::ui {

// "Taddix": the area data set window. Three channel windows (BKG1, the peak, BKG2) with their low and high channels,
// a remark, the net area, the count rate and the relative error of the set, its number and the gross counts of the
// three windows; the commands "Prev", "Next", "Show", "Clear" and "Output". A right click on the plot fills the
// channel field that last had the focus with the cursor channel.
class AreaWindow : public QWidget {
  Q_OBJECT

 public:
  AreaWindow(ViewerSettings& settings, Prompter& prompter, QWidget* parent = nullptr);

  // Opening on a spectrum: set 0 shown (and computed on the spectrum when the list is not empty).
  void openOn(const LoadedSpectrum& spectrum);
  // A right click on the plot with the cursor at a channel.
  void rightClick(int cursorChannel);
  // The six channel fields as they stand, for the plot.
  AreaWindows fieldWindows();

  AreaEditor& editor() { return editor_; }
  // Channel fields in screen order: BKG1 low, BKG1 high, PK low, PK high, BKG2 low, BKG2 high.
  QLineEdit* field(int index) const { return fields_.at(static_cast<std::size_t>(index)); }
  QLineEdit* remark() const { return remark_; }
  QLineEdit* netArea() const { return net_; }
  QLineEdit* countRate() const { return rate_; }
  QLineEdit* relativeError() const { return relative_; }
  QLineEdit* setNumber() const { return number_; }
  QLineEdit* gross(int index) const { return gross_.at(static_cast<std::size_t>(index)); }
  QLabel* note() const { return note_; }
  QPushButton* button(const QString& caption) const;

 signals:
  // The windows to draw on the plot may have changed.
  void areasChanged();
  void outputRequested();
  void closing();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The widgets' texts into the editor, a command, and what the editor then holds back into the widgets.
  template <typename Command>
  void run(Command command);
  void pull();
  void push();
  void markFocusField();

  AreaEditor editor_;
  Prompter& prompter_;
  std::array<QLineEdit*, kAreaFields> fields_{};
  QLineEdit* remark_ = nullptr;
  QLineEdit* net_ = nullptr;
  QLineEdit* rate_ = nullptr;
  QLineEdit* relative_ = nullptr;
  QLineEdit* number_ = nullptr;
  std::array<QLineEdit*, 3> gross_{};
  QLabel* note_ = nullptr;
  std::vector<QPushButton*> buttons_;
};

}  // namespace orvane::viewer::ui
