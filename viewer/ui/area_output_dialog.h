#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "common/prompter.h"
#include "gui/printing.h"
#include "viewer/area_output.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace orvane::viewer::ui {

// "Lumeck  area Output": every area data set as one line, sorted by peak position and recomputed on the shown
// spectrum. "Delete" takes the selected lines out of the list (the sets stay), "Save as..." writes the .pkm file
// into a chosen folder, "Printer" prints; both take the selected lines, or all when none is selected.
class AreaOutputDialog : public QDialog {
  Q_OBJECT

 public:
  AreaOutputDialog(ViewerSettings& settings, const LoadedSpectrum& spectrum, const EnergyCalibration& calibration,
                   Prompter& prompter, QWidget* parent = nullptr);

  // Placement of the directory window ("Output file Dir"): before it opens and after it closed.
  std::function<void(QWidget&)> placeDirectoryWindow;
  std::function<void(const QWidget&)> storeDirectoryWindow;

  QListWidget* list() const { return list_; }
  QPushButton* button(const QString& caption) const;
  // The lines a save or a print takes: the selected ones, or all when none is selected.
  std::vector<std::string> chosenLines() const;
  // The printed list as pages.
  gui::PrintDocument printDocument() const;
  // The file a save writes into a folder.
  std::string pkmFileIn(const std::string& folder) const;

  void saveAsCommand();
  void printCommand();
  void deleteCommand();

 private:
  ViewerSettings& settings_;
  const LoadedSpectrum& spectrum_;
  Prompter& prompter_;
  QListWidget* list_ = nullptr;
  std::vector<QPushButton*> buttons_;
};

}  // namespace orvane::viewer::ui
