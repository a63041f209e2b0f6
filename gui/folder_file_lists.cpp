/*
 * Builds one widget from a box of places, a path field, a folder tree on a QFileSystemModel and a
 * list of the matching files, all kept on one shown folder. Every way of changing folder ends in
 * setFolder: a click in the tree, an edited path and a chosen place. setFolder moves the watcher
 * to the new folder, updates the path text, the place box and the tree, then refreshes the file
 * list. A change notice from the watcher restarts a single-shot timer that calls refresh. While
 * showFolderInTree moves the tree itself, followingTree_ stops the tree's own change signal from
 * calling setFolder again.
 */
#include "gui/folder_file_lists.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSplitter>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace orvane::gui {
namespace {

// Files come and go in bursts (an engine writes a report in several steps): one refresh after a short calm.
constexpr int kRefreshDelayMs = 150;
// Each directoryLoaded restarts this timer, so several loads in a row give one scroll 100 ms after
// the last.
constexpr int kScrollDelayMs = 100;

// Makes a relative path absolute against the current directory, then drops "." and ".." parts,
// doubled separators and a trailing "/"; e.g. "/home/a/../b/" gives "/home/b".
QString cleanFolder(const QString& path) {
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// True when the path is the place itself or lies below it. The added separator keeps "/mnt/data2"
// out of "/mnt/data". The root needs its own case: "/" plus "/" is "//", which no clean path
// starts with.
bool isWithin(const QString& path, const QString& place) {
  if (place == QStringLiteral("/")) return path.startsWith(place);
  return path == place || path.startsWith(place + QLatin1Char('/'));
}

}  // namespace

FolderFileLists::FolderFileLists(QWidget* parent)
    : QWidget(parent),
      places_(new QComboBox(this)),
      path_(new QLineEdit(this)),
      tree_(new QTreeView(this)),
      folderModel_(new QFileSystemModel(this)),
      patternLabel_(new QLabel(this)),
      files_(new QListWidget(this)),
      watcher_(new QFileSystemWatcher(this)),
      refreshSoon_(new QTimer(this)),
      scrollSoon_(new QTimer(this)) {
  places_->setToolTip(tr("Drive: the root, the home folder or a mounted volume"));
  places_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  places_->setMaximumWidth(160);
  path_->setToolTip(tr("Folder: type a path and press Enter, or pick it in the tree"));

  // Folders only: the files come from QDir in refresh(), not from this model.
  folderModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  folderModel_->setReadOnly(true);
  folderModel_->setRootPath(QStringLiteral("/"));
  tree_->setModel(folderModel_);
  // Column 0 holds the name; the model's other columns (size, type, date) are hidden.
  for (int c = 1; c < folderModel_->columnCount(); ++c) tree_->hideColumn(c);
  tree_->setHeaderHidden(true);
  tree_->setUniformRowHeights(true);
  tree_->setAnimated(false);
  tree_->header()->setStretchLastSection(false);
  // With no stretching, the one column is as wide as its widest entry, so deep paths scroll
  // sideways instead of being cut off. scrollTreeToFolder works on that horizontal scroll bar.
  tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

  files_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  files_->setUniformItemSizes(true);
  patternLabel_->setTextInteractionFlags(Qt::NoTextInteraction);

  auto* fileSide = new QWidget(this);
  auto* fileLayout = new QVBoxLayout(fileSide);
  fileLayout->setContentsMargins(0, 0, 0, 0);
  fileLayout->setSpacing(2);
  fileLayout->addWidget(patternLabel_);
  fileLayout->addWidget(files_, 1);

  auto* lists = new QSplitter(Qt::Horizontal, this);
  lists->setChildrenCollapsible(false);
  lists->addWidget(tree_);
  lists->addWidget(fileSide);
  lists->setStretchFactor(0, 1);
  lists->setStretchFactor(1, 1);

  auto* top = new QHBoxLayout;
  top->setSpacing(4);
  top->addWidget(places_, 0);
  top->addWidget(path_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addLayout(top);
  layout->addWidget(lists, 1);

  refreshSoon_->setSingleShot(true);
  refreshSoon_->setInterval(kRefreshDelayMs);
  connect(refreshSoon_, &QTimer::timeout, this, &FolderFileLists::refresh);
  // The watcher reports changes to the entries of the one folder it holds; setFolder keeps exactly
  // the shown folder in it.
  connect(watcher_, &QFileSystemWatcher::directoryChanged, refreshSoon_, qOverload<>(&QTimer::start));
  connect(files_, &QListWidget::itemSelectionChanged, this, &FolderFileLists::fileSelectionChanged);
  // A click by the person changes folder. When showFolderInTree moves the current index itself,
  // followingTree_ is set, so the move does not re-enter setFolder.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
    if (!followingTree_ && index.isValid()) setFolder(folderModel_->filePath(index));
  });
  // The tree reads folders in the background: once a folder on the way to the one shown is read, the tree opens
  // one level further down to it.
  // The model sorts what it has read a moment later, so the tree is scrolled to the folder once that is done.
  connect(folderModel_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
    // isWithin(folder_, loaded) holds for the shown folder and each of its ancestors, e.g. for a
    // load of "/home" while "/home/a/b" is shown; loads of other folders are ignored.
    if (!isWithin(folder_, cleanFolder(loaded))) return;
    showFolderInTree();
    scrollSoon_->start();
  });
  scrollSoon_->setSingleShot(true);
  scrollSoon_->setInterval(kScrollDelayMs);
  connect(scrollSoon_, &QTimer::timeout, this, &FolderFileLists::scrollTreeToFolder);
  connect(path_, &QLineEdit::editingFinished, this, &FolderFileLists::pathEdited);
  // A place that is no longer a folder leaves the folder as it was, and the box goes back to the
  // place that holds it.
  connect(places_, qOverload<int>(&QComboBox::activated), this, [this](int row) {
    if (!setFolder(places_->itemData(row).toString())) showPlaceOf(folder_);
  });

  // The places must exist before the first setFolder, so that showPlaceOf has entries to pick
  // from.
  fillPlaces();
  setNamePatterns({});
  setFolder(QDir::homePath());
}

// The root and the home folder come first, then volumes in the order the system lists them. A
// volume whose root is already in the list is skipped, so a home folder that is also a mount point
// appears once.
void FolderFileLists::fillPlaces() {
  QStringList roots{QStringLiteral("/"), cleanFolder(QDir::homePath())};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    const QString root = volume.rootPath();
    if (!volume.isValid() || !volume.isReady() || roots.contains(root)) continue;
    // Removable and network volumes; the system's own mounts (/proc, /sys, /run ...) are no places to keep spectra.
    if (root.startsWith(QStringLiteral("/media/")) || root.startsWith(QStringLiteral("/mnt/")) ||
        root.startsWith(QStringLiteral("/run/media/")) || root == QStringLiteral("/mnt")) {
      roots << root;
    }
  }
  for (const QString& root : roots) places_->addItem(root, root);
}

// Picks the longest place that contains the path, so "/media/usb/x" selects "/media/usb" rather
// than "/". When no place contains the path, index -1 leaves the box empty.
void FolderFileLists::showPlaceOf(const QString& path) {
  int best = -1;
  qsizetype bestLength = -1;
  for (int i = 0; i < places_->count(); ++i) {
    const QString place = places_->itemData(i).toString();
    if (isWithin(path, place) && place.size() > bestLength) {
      best = i;
      bestLength = place.size();
    }
  }
  places_->setCurrentIndex(best);
}

// Every route to a new folder ends here. Going to the folder already shown still rewrites the path
// text, which undoes an edit the person left there. refresh runs before folderChanged, so
// listeners see the new file list.
bool FolderFileLists::setFolder(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  if (!info.isDir()) return false;
  const QString folder = cleanFolder(path);
  if (folder == folder_) {
    path_->setText(folder_);
    return true;
  }
  // folder_ is empty only on the first call, from the constructor. Removing before adding keeps
  // one folder in the watcher.
  if (!folder_.isEmpty()) watcher_->removePath(folder_);
  folder_ = folder;
  watcher_->addPath(folder_);
  path_->setText(folder_);
  showPlaceOf(folder_);
  showFolderInTree();
  refresh();
  emit folderChanged(folder_);
  return true;
}

// Expanding each ancestor makes the tree read its children. Each directoryLoaded that follows
// calls this again, so the path opens as far as the model has read it.
void FolderFileLists::showFolderInTree() {
  followingTree_ = true;
  const QModelIndex index = folderModel_->index(folder_);
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) tree_->expand(up);
  tree_->setCurrentIndex(index);
  scrollTreeToFolder();
  followingTree_ = false;
}

void FolderFileLists::scrollTreeToFolder() {
  const QModelIndex index = folderModel_->index(folder_);
  tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
  // Sideways, the folder's name starts near the left edge with its parent's branch in view, rather than wherever
  // the view would put its end.
  QScrollBar* sideways = tree_->horizontalScrollBar();
  // visualRect is in viewport coordinates, so adding the scroll value gives the name's place in
  // the whole content. Example: left 40, scroll 100 and indentation 20 give nameStart 140 and a
  // new scroll value of 100, two indents left of the name.
  const int nameStart = tree_->visualRect(index).left() + sideways->value();
  sideways->setValue(std::max(0, nameStart - 2 * tree_->indentation()));
}

void FolderFileLists::pathEdited() {
  const QString typed = path_->text().trimmed();
  // editingFinished also comes when the field loses focus, so an unchanged path does nothing.
  if (typed == folder_) return;
  if (!setFolder(typed)) path_->setText(folder_);  // an unknown path goes back to the folder shown
}

void FolderFileLists::setNamePatterns(const QStringList& patterns) {
  patterns_ = patterns;
  // e.g. {"*.chn", "*.spe"} shows "*.chn;*.spe".
  patternLabel_->setText(patterns_.isEmpty() ? QStringLiteral("*.*") : patterns_.join(QLatin1Char(';')));
  refresh();
}

void FolderFileLists::setFileSelectionMode(QAbstractItemView::SelectionMode mode) {
  files_->setSelectionMode(mode);
  // A list that cannot select can still take focus by a click, but Tab skips it.
  files_->setFocusPolicy(mode == QAbstractItemView::NoSelection ? Qt::ClickFocus : Qt::StrongFocus);
}

QStringList FolderFileLists::fileNames() const {
  QStringList names;
  for (int row = 0; row < files_->count(); ++row) names << files_->item(row)->text();
  return names;
}

QStringList FolderFileLists::selectedFileNames() const {
  QStringList names;
  for (int row = 0; row < files_->count(); ++row) {
    if (files_->item(row)->isSelected()) names << files_->item(row)->text();
  }
  return names;
}

// Signals are blocked while items change, so listeners get one fileSelectionChanged at the end,
// even when nothing changed. Names are matched case-sensitively. A name given twice counts twice
// in names.size() but once in found, so it gives false.
bool FolderFileLists::selectFiles(const QStringList& names) {
  int found = 0;
  files_->blockSignals(true);
  for (int row = 0; row < files_->count(); ++row) {
    QListWidgetItem* item = files_->item(row);
    const bool wanted = names.contains(item->text());
    item->setSelected(wanted);
    if (wanted) ++found;
  }
  files_->blockSignals(false);
  emit fileSelectionChanged();
  return found == names.size();
}

// The selection is read before the list is cleared and is then restored by name. When the names
// are unchanged, the early return leaves the list as it is, with its scroll position and current
// item. A folder that cannot be read gives an empty list. The signal comes only when a selected
// file has gone.
void FolderFileLists::refresh() {
  const QStringList selected = selectedFileNames();
  QDir dir(folder_);
  // Without QDir::CaseSensitive the name patterns match regardless of letter case.
  const QStringList names = dir.entryList(patterns_, QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  if (names == fileNames()) return;
  files_->blockSignals(true);
  files_->clear();
  files_->addItems(names);
  for (int row = 0; row < files_->count(); ++row) {
    if (selected.contains(files_->item(row)->text())) files_->item(row)->setSelected(true);
  }
  files_->blockSignals(false);
  if (selectedFileNames() != selected) emit fileSelectionChanged();
}

std::vector<QWidget*> FolderFileLists::focusChain() const {
  // The same order as on screen: place box, path, tree, files.
  return {places_, path_, tree_, files_};
}

}  // namespace orvane::gui
