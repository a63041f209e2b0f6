/*
 * A table model for the nuclide grids. The constructor parses a '|'-separated format string into
 * column headers and alignments. setRows replaces every row with a model reset. data answers
 * display text, palette foreground and background, and alignment for the views.
 */
#include "nuclides/ui/nuclide_grid_model.h"

#include <QBrush>
#include <QStringList>

#include "gui/painter_surface.h"

namespace orvane::nuclides::ui {

NuclideGridModel::NuclideGridModel(const QString& format, QObject* parent) : QAbstractTableModel(parent) {
  const QStringList entries = format.split(QLatin1Char('|'));
  // Starts at 1 to drop the fixed first entry. For example, "> |>Energy   |>Int.(%)
  // |<Rad#/dMode/Def " gives three columns: "Energy" and "Int.(%)" right-aligned and
  // "Rad#/dMode/Def" left-aligned.
  for (int i = 1; i < entries.size(); ++i) {
    const QString& e = entries[i];
    Qt::Alignment alignment = Qt::AlignLeft;
    if (e.startsWith(QLatin1Char('>'))) alignment = Qt::AlignRight;
    if (e.startsWith(QLatin1Char('^'))) alignment = Qt::AlignHCenter;
    const bool marked =
        e.startsWith(QLatin1Char('<')) || e.startsWith(QLatin1Char('>')) || e.startsWith(QLatin1Char('^'));
    // An entry with no mark keeps all its text and is left-aligned. Trimming removes the padding
    // that fills each entry.
    columns_.push_back({(marked ? e.mid(1) : e).trimmed(), alignment | Qt::AlignVCenter});
  }
}

void NuclideGridModel::setRows(std::vector<std::vector<GridCell>> rows) {
  // The reset makes attached views drop their selection and reread everything, which is why the
  // windows set the current index again after calling this.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

QString NuclideGridModel::text(int row, int column) const {
  // Rows out of range, negative columns and cells missing from short rows all give an empty
  // string.
  if (row < 0 || row >= rowCount() || column < 0) return {};
  const auto& cells = rows_[static_cast<std::size_t>(row)];
  return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)].text : QString();
}

int NuclideGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int NuclideGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant NuclideGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto& cells = rows_[static_cast<std::size_t>(index.row())];
  const auto column = static_cast<std::size_t>(index.column());
  switch (role) {
    case Qt::DisplayRole:
      return column < cells.size() ? cells[column].text : QString();
    case Qt::ForegroundRole:
      // A missing cell is drawn with palette 15, the same default as GridCell, and every
      // background is palette 0.
      return QBrush(gui::qtPaletteColour(column < cells.size() ? cells[column].colour : 15));
    case Qt::BackgroundRole:
      return QBrush(gui::qtPaletteColour(0));
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(columns_[column].alignment);
    default:
      return {};
  }
}

QVariant NuclideGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal && section >= 0 && section < columnCount()) {
    return columns_[static_cast<std::size_t>(section)].header;
  }
  return QString();  // the fixed column carries no texts
}

}  // namespace orvane::nuclides::ui
