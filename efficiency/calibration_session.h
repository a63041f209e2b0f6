#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/civil_date.h"
#include "common/prompter.h"
#include "efficiency/curve_fit.h"
#include "efficiency/data_point.h"
#include "efficiency/eff_file.h"
#include "efficiency/efficiency_plot.h"
#include "efficiency/selkin_settings.h"

namespace orvane::nuclides {
class NuclideDatabase;
}

namespace orvane::efficiency {

// The state of the efficiency program for the life of the process and the commands of its main window: the settings
// and registry, the main data table, the curve, the plot axes and the point cursor. Every question and message goes
// through the prompter; the window draws what plotContent() gives and calls the commands.
class CalibrationSession {
 public:
  CalibrationSession(Prompter& prompter, std::string systemDir);
  ~CalibrationSession();
  CalibrationSession(const CalibrationSession&) = delete;
  CalibrationSession& operator=(const CalibrationSession&) = delete;

  // Start: reads selkin.inf (defaults when it does not exist) and, when the database file is not in the database
  // folder, asks for it once.
  void start();

  SelkinSettings& settings() { return settings_; }
  const SelkinSettings& settings() const { return settings_; }
  const std::vector<DataPoint>& points() const { return points_; }
  const EfficiencyCurve& curve() const { return curve_; }
  const PlotAxes& axes() const { return axes_; }
  // The selected point's position; empty while the table is empty.
  std::optional<std::size_t> cursor() const;
  // Date and comment of the efficiency file last read or written (empty after a new fit or "All Data").
  const std::string& fileDate() const { return fileDate_; }
  const std::string& fileComment() const { return fileComment_; }
  const std::string& jumpBox() const { return jumpBox_; }

  // The database of the current database folder, connected on first need.
  nuclides::NuclideDatabase& database();

  // File > "Open res File...": the chosen peak report, or empty after a message (no name, not a .res name, the
  // dialog cancelled). The report folder becomes the folder of the chosen file.
  std::optional<std::string> chooseReport();
  // Appends points computed from a report. Refused, with a message and nothing added, when the table would hold
  // more than 1025 points.
  bool appendPoints(const std::vector<DataPoint>& points);
  // Rescales the y axis to the data (after a report or a file was read).
  void rescale();

  // File > "Open eff File..." and "Save eff parm". `now` stamps the written file.
  bool openEfficiencyFile();
  bool saveEfficiencyFile(const CivilDateTime& now);
  // Reads an efficiency file without a dialog (the unattended runs and tests); false after a message.
  bool loadEfficiencyFile(const std::string& path);

  // "Cal": fits the curve to the table; on failure a message and nothing changed.
  bool cal();
  // Erase > "All Data".
  void eraseAll();
  // "Del": toggles the selected point's exclusion (the sign of its energy).
  void toggleExclusion();
  // "<-" and "->": moves the cursor one point down or up, kept within the table.
  void moveCursor(int step);
  // "Jump": evaluates the curve at the typed energy and returns the result box text (unchanged when there is no
  // curve or the energy is below 10 keV).
  const std::string& jump(std::string_view energyText);

  // What the plot shows now.
  PlotContent plotContent() const;
  // The text lines of the printed page (the plot follows them).
  std::vector<std::string> resultPageLines(const CivilDateTime& now) const;

  // File > "Exit" and closing the window: writes selkin.inf; false after a message when it cannot be written.
  bool saveSettings();

 private:
  void showError(const std::string& text, const std::string& title = "ERROR");
  bool takeFile(const EfficiencyFileRead& read);

  Prompter& prompter_;
  SelkinSettings settings_;
  std::vector<DataPoint> points_;
  EfficiencyCurve curve_;
  PlotAxes axes_;
  std::size_t cursor_ = 0;
  std::string fileDate_;
  std::string fileComment_;
  std::string jumpBox_ = kJumpTextBlank;
  std::unique_ptr<nuclides::NuclideDatabase> database_;
  std::string databaseFolder_;
};

// The printed page's lines: "Selkin RESULT" with the date and time three print zones later, then "[calib date]",
// "[comments]", "[E(keV) boundary]", the parameters and their errors ("#.00000e+00" separated by two blanks), each
// header followed by its value line, and a blank line.
std::vector<std::string> resultPageLines(const std::string& fileDate, const std::string& comment,
                                         const EfficiencyCurve& curve, const CivilDateTime& now);

}  // namespace orvane::efficiency
