#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/peak_report.h"
#include "common/prompter.h"
#include "efficiency/data_point.h"
#include "efficiency/efficiency_points.h"
#include "efficiency/selkin_settings.h"

namespace orvane::nuclides {
class NuclideDatabase;
}

namespace orvane::efficiency {

// The window "Open res file...  Set Efficiency" without its widgets: one peak report, the choice of a standard
// source label, the tolerance and cutoff, the points computed by "SET Efficiency" and their grid.
class ReportPoints {
 public:
  // Reads the report; loaded() tells whether it could be read (else message() says why).
  ReportPoints(const std::string& reportPath, SelkinSettings& settings, nuclides::NuclideDatabase& database,
               Prompter& prompter);

  bool loaded() const { return loaded_; }
  const std::string& message() const { return message_; }
  // The report text as the text box shows it: every line followed by a line feed, and any lines added ("No data").
  const std::string& text() const { return text_; }
  const PeakReport& report() const { return report_; }

  // The 24-character texts of the labels, in list order.
  std::vector<std::string> labelChoices() const;

  // "SET Efficiency": the typed tolerance and cutoff become the settings (a text that is not a number leaves its
  // setting unchanged); with a label chosen (position counted from 0), its nuclide's lines are looked up and the
  // points computed. A failed lookup or a refused computation leaves the points unchanged; each says why (a message,
  // or "No data" added to the text). True when new points were computed.
  bool setEfficiency(std::optional<int> label, std::string_view toleranceText, std::string_view cutoffText);

  // The points shown in the grid, each carrying the label it was computed with.
  const std::vector<DataPoint>& points() const { return points_; }
  std::vector<PointRow> rows() const;
  // Details of the last computation (decay factor, activity, skipped matches).
  const PointsOutcome& outcome() const { return outcome_; }

 private:
  SelkinSettings& settings_;
  nuclides::NuclideDatabase& database_;
  Prompter& prompter_;
  bool loaded_ = false;
  std::string message_;
  std::string text_;
  std::string fileName_;
  PeakReport report_;
  std::vector<ReportPeak> peaks_;
  std::vector<DataPoint> points_;
  PointsOutcome outcome_;
};

}  // namespace orvane::efficiency
