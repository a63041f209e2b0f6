/*
 * Runs the energy-list window: one tab has a grid of database lines near the energy at the plot
 * cursor, the other has filter boxes and two radio groups. A search reads the cursor channel and
 * its energy from the host and turns the filter tab into an EnergyListFilter. It hands both to the
 * EnergyListSearch member, which may return no list; the grid is then left unchanged. showList
 * fills the grid model for the error, no-data, empty and full cases. Presses and picks pass the
 * row's nuclide name to the host. Activation, a return to the grid tab and a close all go through
 * the search's refresh state.
 */
#include "nuclides/ui/energy_list_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "common/nuclide_name.h"
#include "gui/busy_cursor.h"
#include "gui/painter_surface.h"
#include "nuclides/ui/nuclide_browser_host.h"
#include "nuclides/ui/nuclide_grid_model.h"

namespace orvane::nuclides::ui {
namespace {

// The first entry is the fixed column that the model drops, so the seven columns that follow are
// model columns 0 to 6, and "Nuclide" is model column 2.
constexpr const char* kGridFormat =
    "> |>Engy(keV) |>Int.(%)   |<Nuclide |>HalfLife    |>engy(maxBR)|>MaxInt(%) |<Def   ";
constexpr int kNuclideColumn = 2;  // grid column 3
// Palette indices that GridCell carries to gui::qtPaletteColour.
constexpr int kTextColour = 15;
constexpr int kErrorColour = 12;

QString qt(const std::string& text) {
  return gui::qtText(text);
}

}  // namespace

EnergyListWindow::EnergyListWindow(NuclideBrowserHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(host) {
  setWindowTitle(QStringLiteral("Lumeck - EnergyList"));
  tabs_ = new QTabWidget;
  tabs_->addTab(buildGridTab(), QStringLiteral("EngList"));
  tabs_->addTab(buildFilterTab(), QStringLiteral("Filter"));
  tabs_->setCurrentIndex(0);
  // Returning to the grid tab forces a search even when the channel has not moved, so edits made
  // on the filter tab take effect.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
    if (tab != 0) return;
    search_.forceRefresh();
    search();
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(tabs_);
  // status_ and model_ are created in buildGridTab, so these lines must come after the tab is
  // added.
  status_->setText(QStringLiteral("Update:"));
  // The grid starts with blank rows so it shows its lines before any search. showList uses the
  // same one-less count (gridRows - 1) for an empty result.
  std::vector<std::vector<GridCell>> blank(kBlankGridRows - 1);
  model_->setRows(std::move(blank));
  resize(720, 420);
}

QWidget* EnergyListWindow::buildGridTab() {
  auto* tab = new QWidget;
  // The model's parent is the window, so the model is deleted with it; the widgets are owned
  // through the layouts.
  model_ = new NuclideGridModel(QString::fromLatin1(kGridFormat), this);
  grid_ = new QTableView;
  grid_->setModel(model_);
  grid_->setFont(gui::fixedPitchFont(9));
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setWordWrap(false);
  grid_->verticalHeader()->setDefaultSectionSize(QFontMetrics(grid_->font()).height() + 4);
  grid_->verticalHeader()->setFixedWidth(12);
  grid_->horizontalHeader()->setStretchLastSection(true);
  const QFontMetrics metrics(grid_->font());
  const int widths[] = {10, 8, 9, 12, 11, 10, 8};
  // Each width is a count of digits: the column fits that many '0' characters in the fixed font
  // plus 10 pixels, so column 0 fits ten digits.
  for (int c = 0; c < 7; ++c) grid_->setColumnWidth(c, metrics.horizontalAdvance(QString(widths[c], QChar('0'))) + 10);
  // Sends the grid's key presses through eventFilter for the N/F11 and X/F10 shortcuts.
  grid_->installEventFilter(this);
  connect(grid_, &QTableView::doubleClicked, this, [this] { pickSelectedRow(); });
  // A single press only stores the row's nuclide as the selected one; a double click also opens
  // the data window.
  connect(grid_, &QTableView::pressed, this, [this] { storeName(); });

  status_ = new QLineEdit;
  status_->setReadOnly(true);
  status_->setFocusPolicy(Qt::NoFocus);
  note_ = new QLabel;
  note_->setWordWrap(true);
  note_->hide();
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(grid_, 1);
  layout->addWidget(note_);
  layout->addWidget(status_);
  return tab;
}

QWidget* EnergyListWindow::buildFilterTab() {
  auto* tab = new QWidget;
  const auto& defaults = defaultFilterBoxes();
  for (int i = 0; i < 10; ++i) {
    if (i == 8) continue;
    // Each box starts with the default text at its own index. Indices left without a box stay
    // null, and filter() reads them as empty text.
    auto* box = new QLineEdit(QString::fromStdString(defaults[static_cast<std::size_t>(i)]));
    box->setMaximumWidth(110);
    boxes_[static_cast<std::size_t>(i)] = box;
  }
  // box() uses at(), so low and high must lie in 0..9. Pairs 0-1, 2-3, 4-5 and 6-7 hold the limits
  // and box 9 holds the energy half-width.
  auto limits = [this](const QString& title, int low, int high) {
    auto* frame = new QGroupBox(title);
    auto* l = new QGridLayout(frame);
    l->addWidget(new QLabel(QStringLiteral("from")), 0, 0);
    l->addWidget(box(low), 0, 1);
    l->addWidget(new QLabel(QStringLiteral("to")), 1, 0);
    l->addWidget(box(high), 1, 1);
    return frame;
  };
  auto* ambiguity = new QGroupBox(QStringLiteral("EngyAmbig"));
  auto* al = new QHBoxLayout(ambiguity);
  al->addWidget(new QLabel(QStringLiteral("+-(keV)")));
  al->addWidget(box(9));

  // Button ids are 0 to 4 in array order, so texts needs at least five entries. The group is
  // parented to owner because a QButtonGroup is not a widget.
  auto options = [](const QString& title, const char* const* texts, QButtonGroup*& group, QObject* owner) {
    auto* frame = new QGroupBox(title);
    auto* l = new QVBoxLayout(frame);
    group = new QButtonGroup(owner);
    for (int i = 0; i < 5; ++i) {
      auto* b = new QRadioButton(QString::fromLatin1(texts[i]));
      group->addButton(b, i);
      l->addWidget(b);
    }
    group->button(0)->setChecked(true);
    return frame;
  };
  // filter() casts the checked id straight to RadiationKind and DecayModeChoice, so the order of
  // these arrays decides which enum value each button gives.
  static const char* const kKinds[] = {"gamma ray", "beta max", "beta+ max", "alpha", "Cnv/Aug Elc"};
  static const char* const kModes[] = {"All", "B-", "EC,B+", "IT", "alpha"};
  QGroupBox* kindFrame = options(QStringLiteral("EngList of"), kKinds, kinds_, this);
  QGroupBox* modeFrame = options(QStringLiteral("with DcyMode of"), kModes, modes_, this);
  // Only a change of kind is connected: it decides which decay modes can be chosen.
  connect(kinds_, &QButtonGroup::idClicked, this, &EnergyListWindow::kindChosen);

  auto* layout = new QGridLayout(tab);
  layout->addWidget(limits(QStringLiteral("B.Ratio"), 0, 1), 0, 0);
  layout->addWidget(limits(QStringLiteral("HLife(sec)"), 2, 3), 0, 1);
  layout->addWidget(limits(QStringLiteral("Mass No."), 4, 5), 1, 0);
  layout->addWidget(limits(QStringLiteral("Z"), 6, 7), 1, 1);
  layout->addWidget(ambiguity, 2, 0);
  layout->addWidget(kindFrame, 0, 2, 2, 1);
  layout->addWidget(modeFrame, 0, 3, 2, 1);
  layout->setRowStretch(3, 1);
  layout->setColumnStretch(4, 1);
  return tab;
}

void EnergyListWindow::kindChosen(int kind) {
  const DecayModeOptions o = decayModeOptionsFor(static_cast<RadiationKind>(kind));
  for (int i = 0; i < 5; ++i) modes_->button(i)->setEnabled(o.enabled[static_cast<std::size_t>(i)]);
  // The group is exclusive, so checking the suggested mode unchecks the one checked before.
  modes_->button(static_cast<int>(o.selected))->setChecked(true);
}

EnergyListFilter EnergyListWindow::filter() const {
  std::array<std::string, 10> texts;
  for (int i = 0; i < 10; ++i) {
    if (QLineEdit* b = boxes_[static_cast<std::size_t>(i)])
      texts[static_cast<std::size_t>(i)] = b->text().toStdString();
  }
  // checkedId() is -1 when no button is checked; std::max then falls back to id 0, the first
  // option.
  return filterFromBoxes(texts, static_cast<RadiationKind>(std::max(0, kinds_->checkedId())),
                         static_cast<DecayModeChoice>(std::max(0, modes_->checkedId())));
}

void EnergyListWindow::search() {
  // The channel is read once so that the search and the energy passed with it refer to the same
  // channel.
  const int channel = host_.cursorChannel();
  std::optional<EnergyList> list;
  {
    // The busy cursor covers only the query and is restored before the grid is redrawn.
    gui::BusyCursor busy;
    list = search_.search(host_.nuclideDatabase(), channel, host_.energyOfChannel(channel), filter());
  }
  if (list) showList(*list);
}

void EnergyListWindow::showList(const EnergyList& list) {
  // An earlier error row spans every column, so spans are cleared before any new rows go in.
  grid_->clearSpans();
  std::vector<std::vector<GridCell>> rows;
  note_->hide();
  if (!list.ok()) {
    rows.push_back({GridCell{qt(list.error), kErrorColour}});
    model_->setRows(std::move(rows));
    grid_->setSpan(0, 0, 1, model_->columnCount());
    status_->setText(QStringLiteral("DB error"));
    return;
  }
  // An empty status leaves the previous text in the box.
  if (!list.status.empty()) status_->setText(qt(list.status));
  if (list.noData) {
    rows.push_back({GridCell{QStringLiteral("No Data"), kTextColour}});
    model_->setRows(std::move(rows));
    return;
  }
  if (list.rows.empty()) {
    // No lines but no error either: a blank grid of gridRows - 1 rows; std::max keeps a gridRows
    // of 0 from going negative.
    rows.resize(static_cast<std::size_t>(std::max(0, list.gridRows - 1)));
    model_->setRows(std::move(rows));
    return;
  }
  rows.reserve(list.rows.size());
  for (const EnergyListRow& r : list.rows) {
    // The order of the cells must follow the columns of kGridFormat.
    rows.push_back({{qt(r.energy), r.energyColour},
                    {qt(r.probability), r.probabilityColour},
                    {qt(r.nuclide), kTextColour},
                    {qt(r.halfLife), r.halfLifeColour},
                    {qt(r.strongestEnergy), kTextColour},
                    {qt(r.strongestProbability), kTextColour},
                    {qt(r.definition), kTextColour}});
  }
  model_->setRows(std::move(rows));
  // For example, 40 rows listed with 3 lines left out below and 5 above gives "The 40 lines ... 3
  // below and 5 above"; note_ was hidden at the start of this call.
  if (list.leftOutBelow + list.leftOutAbove > 0) {
    note_->setText(QStringLiteral("The %1 lines nearest the cursor energy are listed; %2 below and %3 above them are "
                                  "left out. A narrower +-(keV) lists them all.")
                       .arg(list.rows.size())
                       .arg(list.leftOutBelow)
                       .arg(list.leftOutAbove));
    note_->show();
  }
  // selectedRow and topRow are one-based, so row 1 is model row 0. The selection goes on the
  // nuclide column, which selectedName reads.
  const QModelIndex selected = model_->index(list.selectedRow - 1, kNuclideColumn);
  grid_->setCurrentIndex(selected);
  grid_->scrollTo(model_->index(list.topRow - 1, 0), QAbstractItemView::PositionAtTop);
}

std::string EnergyListWindow::selectedName() const {
  const QModelIndex current = grid_->currentIndex();
  if (!current.isValid()) return {};
  // A cell that nameFromListCell rejects, such as a blank row, gives an empty name, and callers
  // then do nothing.
  return nameFromListCell(model_->text(current.row(), kNuclideColumn).toStdString()).value_or("");
}

void EnergyListWindow::storeName() {
  const std::string name = selectedName();
  if (!name.empty()) host_.setSelectedNuclide(name);
}

void EnergyListWindow::pickSelectedRow() {
  const std::string name = selectedName();
  if (name.empty()) return;
  host_.setSelectedNuclide(name);
  host_.showNuclideData();
}

bool EnergyListWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // These keys are consumed here; every other key goes on to the default handling.
    if (key == Qt::Key_N || key == Qt::Key_F11) {
      pickSelectedRow();
      return true;
    }
    if (key == Qt::Key_X || key == Qt::Key_F10) {
      host_.showMainWindow();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void EnergyListWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Only gaining activation searches; losing it does nothing.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) search();
}

void EnergyListWindow::closeEvent(QCloseEvent* event) {
  emit closing();
  // The connection is shared with the data window, which reopens it through the host when it next
  // queries.
  if (NuclideDatabase* db = host_.nuclideDatabase()) db->close();
  search_.forceRefresh();  // opened again, the window searches at once
  QWidget::closeEvent(event);
}

}  // namespace orvane::nuclides::ui
