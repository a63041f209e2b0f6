#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

namespace orvane::nuclides::ui {

// One cell of a nuclide grid: its text and its palette colour.
struct GridCell {
  QString text;
  int colour = 15;
};

// The rows of a nuclide grid for a table view: the columns and their alignment come from the grid's format string
// ("> |>Engy(keV) |>Int.(%)   |<Nuclide ..."; "<" left, ">" right, "^" centred; the first entry is the fixed
// column, which the view's row header stands for), texts in their palette colours on black.
class NuclideGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit NuclideGridModel(const QString& format, QObject* parent = nullptr);

  // Replaces the rows (each as many cells as there are columns, or fewer).
  void setRows(std::vector<std::vector<GridCell>> rows);
  const std::vector<std::vector<GridCell>>& rows() const { return rows_; }
  QString text(int row, int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Column {
    QString header;
    Qt::Alignment alignment;
  };
  std::vector<Column> columns_;
  std::vector<std::vector<GridCell>> rows_;
};

}  // namespace orvane::nuclides::ui
