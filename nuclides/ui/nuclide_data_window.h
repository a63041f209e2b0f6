#pragma once

#include <QWidget>
#include <string>

#include "nuclides/nuclide_lookup.h"

class QListWidget;
class QLineEdit;
class QPushButton;
class QTableView;

namespace orvane::nuclides::ui {

class NuclideBrowserHost;
class NuclideGridModel;

// "Lumeck - NuclData": one nuclide from the database, the one last selected in the program (picked in the energy
// list or typed with "Nuclide"): its name, half-life and decay modes, the date of its line data and the grid of its
// lines with their intensities in colour. The same name twice runs the queries once. N / F11 on the grid brings
// the energy list forward, X / F10 the main window.
class NuclideDataWindow : public QWidget {
  Q_OBJECT

 public:
  explicit NuclideDataWindow(NuclideBrowserHost& host, QWidget* parent = nullptr);

  // Looks the selected nuclide up (what an activation does).
  void lookUpSelected();
  // "Nuclide": asks for a name; its canonical form becomes the selected nuclide and is looked up.
  void nuclideCommand();
  // The next lookup runs even for the name looked up last (the database changed).
  void forget() {
    state_.forget();
    unservedName_.clear();
  }

  QListWidget* list() const { return list_; }
  QLineEdit* status() const { return status_; }
  QTableView* grid() const { return grid_; }
  NuclideGridModel* model() const { return model_; }
  QPushButton* nuclideButton() const { return nuclideButton_; }

 signals:
  void closing();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showLookup(const NuclideLookup& lookup);

  NuclideBrowserHost& host_;
  NuclideLookupState state_;
  std::string unservedName_;  // the name last refused for want of a database
  QListWidget* list_ = nullptr;
  QLineEdit* status_ = nullptr;
  QTableView* grid_ = nullptr;
  NuclideGridModel* model_ = nullptr;
  QPushButton* nuclideButton_ = nullptr;
};

}  // namespace orvane::nuclides::ui
