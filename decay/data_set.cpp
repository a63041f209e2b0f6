/*
 * Turns peak reports into the measurements of a decay series, gathers them into a DataSet, and
 * picks the peaks of one energy window as the points of a decay curve. readDecayReport reads a
 * file and passes it to decayReportFrom, which checks the header and copies the rated peaks.
 * addReport then appends the measurement and gives its peaks the new file index. buildDecayPoints
 * looks up each peak's file through that index. Messages are two lines joined with CRLF: the
 * program's short message, then the file and the reason.
 */
#include "decay/data_set.h"

#include <algorithm>
#include <cmath>

namespace orvane::decay {
namespace {

std::string twoLines(const std::string& first, const std::string& second) {
  return first + "\r\n" + second;
}

}  // namespace

ReportReading decayReportFrom(const PeakReport& report, const std::string& path) {
  ReportReading r;
  const ReportHeader& h = report.header;
  auto refuse = [&](const std::string& why) {
    r.ok = false;
    // Every refusal keeps ok false and returns a copy of r holding the path, the reason and a
    // closing sentence.
    r.message = path + ": " + why + "; the report is not taken.";
    return r;
  };
  if (!h.dateText) return refuse("the report has no \"Date\" field");
  if (!h.start) return refuse(h.dateProblem.empty() ? "the \"Date\" field does not read as a date" : h.dateProblem);
  if (!h.liveTime) return refuse("the report has no \"Meas. Time\" (live time)");
  // The float test matters: a live time that is finite as a double but beyond float range becomes
  // infinite once stored in liveTime. A NaN fails the first test.
  if (!(*h.liveTime > 0.0) || !std::isfinite(static_cast<float>(*h.liveTime)))
    return refuse("the live time \"Meas. Time\" is not above 0 s");
  const int top = report.highestPeakNumber();
  // This refusal leaves ok false but, unlike refuse, puts the short message "peak# > 1024" on the
  // first line.
  if (top > kMaxPeakNumber) {
    r.message = twoLines(kPeakNumberMessage,
                         path + ": peak number " + std::to_string(top) + " is above 1024; the report is not taken.");
    return r;
  }
  r.file.path = path;
  r.file.start = *h.start;
  // The comment is cut to 64 characters; a missing comment field gives an empty one.
  r.file.comment = h.comment ? h.comment->substr(0, std::min(h.comment->size(), kMaxCommentLength)) : std::string();
  r.file.liveTime = static_cast<float>(*h.liveTime);
  for (const PeakLine& p : report.peaks) {
    // With a live time above 0 the engine prints every rate; a line without one cannot be a decay point.
    if (!p.rate || !p.rateError) continue;
    // File index 0 is a placeholder that addReport replaces with the measurement's place in the
    // data set.
    r.peaks.push_back(PeakEntry{0, p.number, p.energy, *p.rate, *p.rateError});
  }
  r.ok = true;
  return r;
}

ReportReading readDecayReport(const std::filesystem::path& path) {
  const PeakReportFile file = readPeakReport(path);
  if (!file.ok) {
    ReportReading r;
    r.message = twoLines(kUnreadableReportMessage, file.message);
    return r;
  }
  return decayReportFrom(file.report, path.string());
}

int DataSet::efficiencyFiles() const {
  return static_cast<int>(
      std::count_if(files.begin(), files.end(), [](const DataFile& f) { return !f.efficiencyPath.empty(); }));
}

// addReport does not look at reading.ok, so callers pass only readings that were taken.
AddOutcome addReport(DataSet& set, const ReportReading& reading) {
  AddOutcome out;
  // A full list is refused before the peak limit is checked, and it reports full so the caller
  // stops adding.
  if (static_cast<int>(set.files.size()) >= kMaxDataFiles) {
    out.full = true;
    out.message =
        twoLines(kTooManyFilesMessage, reading.file.path + ": the list holds 50 reports already; it is not added.");
    return out;
  }
  // For example, 8000 peaks held plus 200 new ones make 8200, which is above 8192, so nothing
  // changes and full stays false.
  if (set.peaks.size() + reading.peaks.size() > static_cast<std::size_t>(kMaxPeakEntries)) {
    out.message =
        twoLines(kTooManyPeaksMessage, reading.file.path + ": its " + std::to_string(reading.peaks.size()) +
                                           " peaks would bring the peak table above 8192 entries; it is not added.");
    return out;
  }
  // The index is the size before the push, so entry n of files owns every peak whose file is n.
  const int index = static_cast<int>(set.files.size());
  set.files.push_back(reading.file);
  for (PeakEntry p : reading.peaks) {
    p.file = index;
    set.peaks.push_back(p);
  }
  out.added = true;
  // Reaching 50 with this report still adds it, but sets full and the bare "Data >50" message.
  out.full = static_cast<int>(set.files.size()) >= kMaxDataFiles;
  if (out.full) out.message = kTooManyFilesMessage;
  return out;
}

std::string defaultEobText(const DataSet& set) {
  if (set.files.empty()) return {};
  CivilDateTime earliest = set.files.front().start;
  // This uses CivilDateTime's ordering; the time of day is then cleared, so the text ends in six
  // zeros.
  for (const DataFile& f : set.files) earliest = std::min(earliest, f.start);
  earliest.hour = earliest.minute = earliest.second = 0;
  return toDigits(earliest);
}

bool EnergyWindow::contains(double energyKev) const {
  const float low = energy - delta;
  const float high = energy + delta;
  const float e = static_cast<float>(energyKev);
  // The comparison is done in float after converting the energy. With energy 511 and delta 2 the
  // limits are 509 and 513, so 509.5 is inside while 509 and 513 are not.
  return low < e && e < high;
}

DecayPoints buildDecayPoints(const DataSet& set, const EnergyWindow& window, const CivilDateTime& eob) {
  DecayPoints out;
  std::size_t inside = 0;
  // Peaks are counted first, so that more than 52 is refused with an empty list rather than a cut
  // one.
  for (const PeakEntry& p : set.peaks) {
    if (window.contains(p.energy)) ++inside;
  }
  if (inside > static_cast<std::size_t>(kMaxDecayPoints)) {
    out.message = std::to_string(inside) +
                  " peaks lie inside the energy window, more than the 52 points a decay curve can hold: "
                  "narrow \"delta E\" or choose fewer reports.";
    return out;
  }
  for (const PeakEntry& p : set.peaks) {
    if (!window.contains(p.energy)) continue;
    // p.file must index files; addReport and removeRows keep it so.
    const DataFile& f = set.files[static_cast<std::size_t>(p.file)];
    DecayPoint d;
    d.file = p.file;
    d.peak = p.peak;
    d.start = f.start;
    // The live time is stored in seconds, and the fit works in minutes.
    d.liveMinutes = static_cast<double>(f.liveTime) / 60.0;
    d.secondsFromEob = static_cast<double>(secondsBetween(eob, f.start));
    d.rate = p.rate;
    d.rateError = p.rateError;
    out.points.push_back(d);
  }
  out.ok = true;
  return out;
}

DateParse parseEobText(std::string_view text) {
  std::string_view t = text;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  // The length is checked before any digit is read, so a short text gets the format message.
  if (t.size() != 14) {
    return DateParse{std::nullopt, "EOB data/time \"" + std::string(text) +
                                       "\" is not 14 digits YYYYMMDDhhmmss (for example 20240115093000)."};
  }
  DateParse d = parseDigitsDateTime(t);
  // Wraps the parser's own reason with the field name and the expected form.
  if (!d.value) d.message = "EOB data/time: " + d.message + " (YYYYMMDDhhmmss, for example 20240115093000).";
  return d;
}

}  // namespace orvane::decay
