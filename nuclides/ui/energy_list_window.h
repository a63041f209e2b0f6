#pragma once

#include <QWidget>
#include <array>

#include "nuclides/energy_search.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace orvane::nuclides::ui {

class NuclideBrowserHost;
class NuclideGridModel;

// "Lumeck - EnergyList": the database lines near the energy of the plot's cursor. Tab 0 holds the grid, tab 1 the
// filter (probability, half-life, mass and atomic-number limits, the half-width of the energy window, the kind of
// radiation and the decay mode). The search runs when the window is activated and the cursor has moved to another
// channel, and when the person returns to the grid's tab. A double click on a row, or N / F11 on the grid, opens the
// nuclide data window for the row's nuclide; X / F10 brings the main window forward.
class EnergyListWindow : public QWidget {
  Q_OBJECT

 public:
  explicit EnergyListWindow(NuclideBrowserHost& host, QWidget* parent = nullptr);

  // Runs the search as an activation does (nothing when the cursor channel has not changed).
  void search();
  // The next search runs whatever the channel.
  void forceRefresh() { search_.forceRefresh(); }

  QTabWidget* tabs() const { return tabs_; }
  QTableView* grid() const { return grid_; }
  NuclideGridModel* model() const { return model_; }
  QLineEdit* status() const { return status_; }
  QLabel* note() const { return note_; }
  // Filter boxes 0 to 9 (box 8 is not used and is null).
  QLineEdit* box(int index) const { return boxes_.at(static_cast<std::size_t>(index)); }
  QButtonGroup* kinds() const { return kinds_; }
  QButtonGroup* modes() const { return modes_; }
  // The name that a pick would take from the selected row (empty when the row holds none).
  std::string selectedName() const;
  // Picks the selected row: its nuclide becomes the selected nuclide and the nuclide data window opens.
  void pickSelectedRow();

 signals:
  void closing();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildGridTab();
  QWidget* buildFilterTab();
  void kindChosen(int kind);
  EnergyListFilter filter() const;
  void showList(const EnergyList& list);
  void storeName();

  NuclideBrowserHost& host_;
  EnergyListSearch search_;
  QTabWidget* tabs_ = nullptr;
  QTableView* grid_ = nullptr;
  NuclideGridModel* model_ = nullptr;
  QLineEdit* status_ = nullptr;
  QLabel* note_ = nullptr;
  std::array<QLineEdit*, 10> boxes_{};
  QButtonGroup* kinds_ = nullptr;
  QButtonGroup* modes_ = nullptr;
};

}  // namespace orvane::nuclides::ui
