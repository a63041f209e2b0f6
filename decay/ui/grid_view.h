#pragma once

#include "decay/results.h"

class QTableWidget;

namespace orvane::decay::ui {

// Shows a grid's header captions (with their alignment) and cells in a table.
void showGrid(QTableWidget& table, const GridText& grid);

}  // namespace orvane::decay::ui
