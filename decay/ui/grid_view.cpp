/*
 * Copies a GridText into a QTableWidget. It clears the table, sizes it to the header's columns and
 * the grid's rows, fills the captions and cells with each column's alignment, then sets the row
 * height from the font and fits the columns to their contents.
 */
#include "decay/ui/grid_view.h"

#include <QHeaderView>
#include <QTableWidget>

#include "gui/painter_surface.h"

namespace orvane::decay::ui {

void showGrid(QTableWidget& table, const GridText& grid) {
  const std::vector<GridColumn> columns = gridColumns(grid.header);
  // clear drops all earlier items and header items; the table takes ownership of the new items
  // created below.
  table.clear();
  table.setColumnCount(static_cast<int>(columns.size()));
  table.setRowCount(static_cast<int>(grid.rows.size()));
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    auto* item =
        new QTableWidgetItem(QString::fromStdString(columns[static_cast<std::size_t>(c)].caption).simplified());
    item->setTextAlignment(columns[static_cast<std::size_t>(c)].rightAligned ? Qt::AlignRight | Qt::AlignVCenter
                                                                             : Qt::AlignLeft | Qt::AlignVCenter);
    table.setHorizontalHeaderItem(c, item);
  }
  for (int r = 0; r < static_cast<int>(grid.rows.size()); ++r) {
    const auto& row = grid.rows[static_cast<std::size_t>(r)];
    // Cells beyond the header's column count are dropped, and a short row leaves its later cells
    // empty.
    for (int c = 0; c < static_cast<int>(row.size()) && c < static_cast<int>(columns.size()); ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(row[static_cast<std::size_t>(c)]));
      item->setTextAlignment(columns[static_cast<std::size_t>(c)].rightAligned ? Qt::AlignRight | Qt::AlignVCenter
                                                                               : Qt::AlignLeft | Qt::AlignVCenter);
      table.setItem(r, c, item);
    }
  }
  table.verticalHeader()->setVisible(false);
  // Each row is the font height plus 6 pixels high.
  table.verticalHeader()->setDefaultSectionSize(table.fontMetrics().height() + 6);
  table.resizeColumnsToContents();
}

}  // namespace orvane::decay::ui
