#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/prompter.h"
#include "decay/data_set.h"
#include "decay/decay_plot.h"
#include "decay/results.h"
#include "decay/settings.h"

namespace orvane::decay {

// Title of the program's message boxes.
inline constexpr const char* kMessageTitle = "Morvel";
inline constexpr const char* kWorkbookFilter = "Excel file(*.xls)|*.xls";
inline constexpr const char* kDecayFileFilter = "decay file|*.dcy|All File|*.*";
inline constexpr const char* kCommentPrompt = "Input comment of this data.";
inline constexpr const char* kCommentTitle = "COMMENT";
inline constexpr const char* kSetEffQuestion = "SET EFF data file !\r\nDo you set eff file ?";

// The entry fields of the "Cal Option" tab, as typed.
struct WindowFields {
  std::string energy;                    // "Pk energy"
  std::string delta;                     // "delta E"
  std::string eob;                       // "EOB data/time", YYYYMMDDhhmmss
  bool decay = false;                    // decay type "Decay" marked
  int components = 0;                    // "Comp #" choice, 0 when none is marked (then 1 component)
  int unknown = 0;                       // "Unknown HL Comp #" choice, 0 when none is marked
  std::array<std::string, 5> halfLives;  // "comp #1 HL" .. "comp #5 HL"
  std::string efficiency;                // "Eff(%)"
  std::string branching;                 // "B.R(%)"
};

// The decay program's state and commands, apart from its windows: the data set, the decay points, the last fit and
// the settings. Every message and question goes through the prompter; a command that is refused changes nothing.
class MorvelState {
 public:
  MorvelState(Prompter& prompter, std::string systemDir);

  MorvelSettings& settings() { return settings_; }
  const MorvelSettings& settings() const { return settings_; }
  std::string settingsPath() const { return settingsFilePath(systemDir_); }
  std::string tempReportPath() const { return systemDir_ + "/" + kTempReportName; }
  // Reads morvel.inf (a missing or unreadable file leaves empty directories and zero rows).
  void loadSettings();
  // Writes morvel.inf whole; false (with a message) when it cannot be written.
  bool saveSettings();

  WindowFields& fields() { return fields_; }
  const WindowFields& fields() const { return fields_; }

  const DataSet& dataSet() const { return dataSet_; }
  const std::vector<DecayPoint>& points() const { return points_; }
  const CivilDateTime& eob() const { return eob_; }
  const FitRecord* lastFit() const { return lastFit_.get(); }
  const std::string& status() const { return status_; }
  const std::string& workbookPath() const { return workbookPath_; }

  // Opening a data set of reports: the list the dialog accepted replaces the data set; an empty EOB field takes the
  // start of the earliest day; the decay points are built. The last fit is forgotten.
  void takeDataSet(DataSet set);
  // "Open File..." / "xls": asks for a workbook and reads it; a good one replaces the data set, sets "Pk energy" 0,
  // "delta E" 1 and the EOB field from the workbook. False when cancelled or refused.
  bool openWorkbookCommand();
  bool openWorkbook(const std::string& path);

  // Reads the window fields and builds the decay points again. False (after a message) for a field that does not
  // read; the points are then empty.
  bool rebuildPoints();

  // Switching to the "PLOT" tab: the points are rebuilt, the half-lives read and, with "Decay" marked, the fit run.
  // True when a fit was made; the temp report is written to the system folder either way once the fit ran.
  bool plotTabSelected();

  // What the windows show.
  GridText resultsGridText() const { return resultsGrid(lastFit_.get()); }
  GridText pointsGridText() const { return pointsGrid(lastFit_.get(), points_, eob_); }
  DecayPlot plot() const { return decayPlotOf(points_, lastFit_.get()); }
  std::vector<std::string> reportText() const;

  // "Save dcy": the save dialog, the comment, the file (whole or not at all).
  bool saveDecayFileCommand();

 private:
  bool readEnergyWindow(EnergyWindow& window);
  bool readEob(CivilDateTime& eob);
  void message(const std::string& text, MessageIcon icon = MessageIcon::Warning);
  void forgetFit();

  Prompter& prompter_;
  std::string systemDir_;
  MorvelSettings settings_;
  WindowFields fields_;
  DataSet dataSet_;
  std::vector<DecayPoint> points_;
  CivilDateTime eob_;
  std::string workbookPath_;
  std::unique_ptr<FitRecord> lastFit_;
  std::string status_;
};

// A save dialog's answer with the default extension added when the name has none ("run" -> "run.dcy").
std::string withDefaultExtension(const std::string& path, const std::string& extension);

}  // namespace orvane::decay
