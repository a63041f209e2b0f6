#pragma once

#include <QAbstractItemView>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QComboBox;
class QFileSystemModel;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;
class QTreeView;

namespace orvane::gui {

// The drive, folder and file lists of the window programs in one widget: a box of places (the root, the home
// folder and mounted volumes, standing in for drives), the folder path (typed, or picked in the folder tree) and
// the files of that folder whose names fit the name patterns, letter case ignored (analyser software writes
// .CHN, .Spe and .chn alike). The file list follows the folder and refreshes when files come or go.
class FolderFileLists : public QWidget {
  Q_OBJECT

 public:
  explicit FolderFileLists(QWidget* parent = nullptr);

  // Goes to a folder. False, and nothing changes, when the path is not an existing folder.
  bool setFolder(const QString& path);
  // The folder shown: absolute and clean, without a trailing "/" (except the root itself).
  QString folder() const { return folder_; }

  // Patterns such as "*.chn"; an empty list shows every file. Shown above the file list.
  void setNamePatterns(const QStringList& patterns);
  QStringList namePatterns() const { return patterns_; }

  // NoSelection for a list that only shows, ExtendedSelection for a multi-selection list.
  void setFileSelectionMode(QAbstractItemView::SelectionMode mode);

  // The file names (no folder) in list order: sorted by name, letter case ignored.
  QStringList fileNames() const;
  // The selected file names in list order.
  QStringList selectedFileNames() const;
  // Selects exactly the named files (letter case as in the list); true when every name was in the list.
  bool selectFiles(const QStringList& names);

  // Reads the folder again; selected files that are still there stay selected.
  void refresh();

  // The parts in focus order, for a window that chains its tab order through them.
  std::vector<QWidget*> focusChain() const;

  QComboBox* placesBox() const { return places_; }
  QLineEdit* pathEdit() const { return path_; }
  QTreeView* folderTree() const { return tree_; }
  QListWidget* fileList() const { return files_; }
  QLabel* patternLabel() const { return patternLabel_; }

 signals:
  void folderChanged(const QString& folder);
  void fileSelectionChanged();

 private:
  void fillPlaces();
  void showPlaceOf(const QString& path);
  void showFolderInTree();
  void scrollTreeToFolder();
  void pathEdited();

  QString folder_;
  QStringList patterns_;
  QComboBox* places_;
  QLineEdit* path_;
  QTreeView* tree_;
  QFileSystemModel* folderModel_;
  QLabel* patternLabel_;
  QListWidget* files_;
  QFileSystemWatcher* watcher_;
  QTimer* refreshSoon_;
  QTimer* scrollSoon_;
  bool followingTree_ = false;
};

}  // namespace orvane::gui
