#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/civil_date.h"
#include "common/peak_report.h"

namespace orvane::decay {

inline constexpr int kMaxDataFiles = 50;
inline constexpr int kMaxPeakNumber = 1024;
inline constexpr int kMaxPeakEntries = 8192;
inline constexpr int kMaxDecayPoints = 52;
inline constexpr std::size_t kMaxCommentLength = 64;

// The messages of the limits, as the program has always shown them.
inline constexpr const char* kTooManyFilesMessage = "Data >50";
inline constexpr const char* kPeakNumberMessage = "peak# > 1024";
inline constexpr const char* kTooManyPeaksMessage = "File# x Peak# > 8192";
inline constexpr const char* kUnreadableReportMessage = "File does not exist.";

// One measurement of the series: a peak report (or a row of a workbook).
struct DataFile {
  std::string path;  // the report's path, or the workbook's path and row
  CivilDateTime start;
  std::string comment;         // at most 64 characters
  float liveTime = 0.0f;       // seconds
  std::string efficiencyPath;  // empty when none is paired with the report
  std::string efficiencyComment;
};

// One peak of one measurement; the pair (file, peak) names it.
struct PeakEntry {
  int file = 0;         // index into the data files
  int peak = 0;         // peak number of the report (0 for a workbook row)
  double energy = 0.0;  // keV
  double rate = 0.0;    // counts per second
  double rateError = 0.0;
};

// A measurement and its peaks as read from one report, before it joins a data set.
struct ReportReading {
  bool ok = false;
  std::string message;  // first line the program's message, then what is wrong with which file
  DataFile file;
  std::vector<PeakEntry> peaks;  // file index 0
};

// Takes what the decay program needs from a read report: the start of the count, its live time and comment from
// the header fields, and the energy, rate and rate error of every peak line. Refuses a report without a readable
// date or without a live time above 0, and one with a peak number above 1024.
ReportReading decayReportFrom(const PeakReport& report, const std::string& path);
// Reads the report file and takes it as above; an unreadable file gets "File does not exist." and the reason.
ReportReading readDecayReport(const std::filesystem::path& path);

// The series: the measurements in the order they were added and the peaks of all of them.
struct DataSet {
  std::vector<DataFile> files;
  std::vector<PeakEntry> peaks;
  bool fromWorkbook = false;

  int efficiencyFiles() const;
  bool empty() const { return files.empty(); }
};

// Adds a read report at the end of the data set; refuses it with a message (and changes nothing) when the data set
// already holds 50 files or the peaks would pass 8192.
struct AddOutcome {
  bool added = false;
  bool full = false;  // the data set holds 50 files now (or held them already)
  std::string message;
};
AddOutcome addReport(DataSet& set, const ReportReading& reading);

// The EOB text that an empty field takes: the start of the day of the earliest measurement, "yyyymmdd000000".
std::string defaultEobText(const DataSet& set);

// The peak-energy window of the decay points, in single precision as the window fields hold it.
struct EnergyWindow {
  float energy = 0.0f;  // keV
  float delta = 0.0f;   // half width, keV
  // Strictly inside: a peak on either edge is no point.
  bool contains(double energyKev) const;
};

// A point of the decay curve: one peak inside the energy window.
struct DecayPoint {
  int file = 0;
  int peak = 0;
  CivilDateTime start;
  double liveMinutes = 0.0;
  double secondsFromEob = 0.0;  // whole seconds; negative when the count started before EOB
  double rate = 0.0;
  double rateError = 0.0;
};

struct DecayPoints {
  bool ok = false;
  std::string message;
  std::vector<DecayPoint> points;
};

// The peaks inside the energy window in data-set order, each with its time from EOB. More than 52 such peaks are
// refused with a message (no points are kept).
DecayPoints buildDecayPoints(const DataSet& set, const EnergyWindow& window, const CivilDateTime& eob);

// The EOB field's text read as "YYYYMMDDhhmmss"; a message naming the text when it is no date and time.
DateParse parseEobText(std::string_view text);

}  // namespace orvane::decay
