#pragma once

#include <QDialog>

#include "decay/data_set_list.h"
#include "decay/settings.h"

class QTableWidget;

namespace orvane::gui {
class FolderFileLists;
}

namespace orvane::decay::ui {

// "Morvel  Open file...": the report and efficiency-file browsers, the list of the data set being chosen and the
// buttons "Set ddf", "Set eff", "Delete", "OK" and "Cancel". The dialog works on its own list; the caller takes it
// after OK. Its place comes from and goes back to row 2 of the window table.
class DataSetDialog : public QDialog {
  Q_OBJECT

 public:
  DataSetDialog(Prompter& prompter, MorvelSettings& settings, QWidget* parent = nullptr);

  DataSetList& list() { return list_; }
  gui::FolderFileLists* reportLists() const { return reports_; }
  gui::FolderFileLists* efficiencyLists() const { return efficiency_; }
  QTableWidget* table() const { return table_; }

 public slots:
  void setDdf();
  void setEff();
  void deleteRows();
  void okPressed();

 protected:
  void done(int result) override;

 private:
  void refreshTable();
  std::vector<int> selectedRows() const;

  MorvelSettings& settings_;
  DataSetList list_;
  gui::FolderFileLists* reports_ = nullptr;
  gui::FolderFileLists* efficiency_ = nullptr;
  QTableWidget* table_ = nullptr;
};

}  // namespace orvane::decay::ui
