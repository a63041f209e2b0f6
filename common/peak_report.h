#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/civil_date.h"

namespace orvane {

// One line of the peak table of a peak report: thirteen blank-separated fields, as the engine writes them with
// "%4d  %7.2f %5.2f  %7.2f  %11.2f %10.2f  %10.5f  %10.6f  %7.2f %6.2f %4d %4d %2d" (positions of five digits and
// areas of any width read the same, since fields are split at blanks, not taken by column).
struct PeakLine {
  int number = 0;
  double channel = 0.0;       // fitted position
  double channelError = 0.0;  // its error
  double energy = 0.0;        // keV
  double area = 0.0;          // net area, counts
  double areaError = 0.0;
  // Counts per second and its error; both absent when the report shows "---" (live time 0).
  std::optional<double> rate;
  std::optional<double> rateError;
  double relativeError = 0.0;  // percent
  double fwhm = 0.0;           // channels
  int first = 0;               // Ich of the fit region
  int last = 0;                // Fch of the fit region
  int iterations = 0;
};

// The line as a peak line, or nothing when it is not one (a header, a diagnostic line, a dump row ...). Integer
// fields must be whole numbers; every field must be a finite number, except that the two rate fields may read "---".
std::optional<PeakLine> parsePeakLine(std::string_view line);

// Counts of the fit's diagnostic lines in one report.
struct ReportDiagnostics {
  int newPeakLines = 0;   // "New peak at" (peaks added by the residual search)
  int tailFallbacks = 0;  // refits as simple Gaussians after a tail fit missed
  int fitMisses = 0;      // other "Fit miss" lines (the region, or its refit, was given up)
  int rawDumps = 0;       // "Fit miss <..ch> raw data" dumps
  int deficient = 0;      // "data point deficient."
  int tooManyPasses = 0;  // "above peaks (...) can not be fitted"
};

// One calibration point of the header ("Calib.Low", "Calib.High"): the channel, its energy (absent when the report
// says "EngAuto", the energy calibration of the spectrum file) and the FWHM in channels.
struct ReportCalibrationPoint {
  int channel = 0;
  std::optional<double> energy;
  double fwhm = 0.0;
};

// The header fields of a report, each found by its label where the engine writes it; a field whose label is absent
// or whose value does not read stays empty.
struct ReportHeader {
  std::optional<std::string> fileName;  // "FILE NAME : "
  std::optional<std::string> comment;   // "Comment   : " (trailing blanks removed)
  std::optional<int> mcaNumber;         // "MCA No.   : "
  std::optional<int> segmentNumber;     // "Segment No: "
  std::optional<std::string> dateText;  // "Date      : " as written, e.g. "22Jan05 - 13:48:13"
  std::optional<CivilDateTime> start;   // the date field read (year, month name, day; 00-69 are 20xx)
  std::string dateProblem;              // why a date field that is present does not read
  std::optional<double> liveTime;       // "Meas. Time: " seconds
  std::optional<double> deadTimePercent;
  std::optional<int> firstChannel;  // "Anal.Range: a to b ch"
  std::optional<int> lastChannel;
  std::optional<std::array<int, 6>> options;              // "Option    : " control options #1 to #6
  std::optional<ReportCalibrationPoint> calibrationLow;   // "Calib.Low : "
  std::optional<ReportCalibrationPoint> calibrationHigh;  // "Calib.High: "
  std::optional<int> site;                                // "Site      : "
  std::optional<double> backgroundParameter;              // "BKG Param : "
  std::optional<double> peakFindSensitivity;              // "PK find sens : "
  std::optional<std::string> analysisDate;                // "Cal. date : " as written (the time of the analysis)
};

// A raw-data dump of a region the fit gave up: "Fit miss <Ich-Fch ch> raw data", the peak positions it held, and
// the channel contents from Ich to Fch.
struct RawDataDump {
  int first = 0;
  int last = 0;
  std::vector<double> peakPositions;
  std::vector<double> counts;
};

// One fit region of the report in report order: its limits, the numbers of the peaks of its last pass, the fit's
// messages about it ("Fit miss ...", "New peak at ...", "data point deficient." ...) as written, and its raw-data
// dumps. A region the fit gave up before any pass has no peaks and usually one dump. A message belongs to the region
// whose lines follow it, or, after a "New peak at" line, to the region being refitted.
struct ReportRegion {
  int first = 0;  // Ich
  int last = 0;   // Fch
  std::vector<int> peakNumbers;
  std::vector<std::string> messages;
  std::vector<RawDataDump> rawData;
};

// A whole peak report, read.
struct PeakReport {
  ReportHeader header;
  // The peak lines that stand for the report's final result, in report order: a refitted region repeats its lines
  // with the same peak numbers, and only the lines of the last pass of each region are kept.
  std::vector<PeakLine> peaks;
  ReportDiagnostics diagnostics;
  int allPeakLines = 0;       // every peak line, refit passes included
  bool hasPeakTable = false;  // the "  No  PEAK(ch)" header line was seen (modes 0 and 1)
  std::vector<ReportRegion> regions;
  std::vector<std::string> unassignedMessages;  // fit messages after the last region
  // Footer: " CPU time  :%5ld msec " and "   Ver. %s".
  std::optional<long> cpuMilliseconds;
  std::optional<std::string> version;

  // The final line of a peak number, or null.
  const PeakLine* peak(int number) const;
  int highestPeakNumber() const;
};

// Reads a report's text (CR LF, LF, a last line without end). A pass is a run of consecutive peak lines with the
// same region limits and rising numbers; a pass whose first number does not lie above every number printed before
// it is a refit of the region in work and replaces that region's lines.
PeakReport parsePeakReport(std::string_view text);

// Outcome of reading a report file.
struct PeakReportFile {
  bool ok = false;
  PeakReport report;
  std::string message;  // names the file and what is wrong
};

// Reads a report file. Refuses a missing or unreadable file, one larger than 64 MiB, and one that holds neither
// a report header nor a peak line ("is no peak report").
PeakReportFile readPeakReport(const std::filesystem::path& path);

}  // namespace orvane
