/*
 * Writes the plain-text report of one spectrum: a header with file, measurement, calibration and
 * dead-time lines, a listing of counts twenty channels per row, the peak table heading, a footer
 * with the CPU time, and a two-column CSV of counts. Each writer prints only through the TextOut
 * it is given, reading the store, run parameters, range and calibration passed in; calendarText
 * formats a time in the standard asctime layout.
 */
#include "engine/report.h"

#include <string>

namespace orvane::engine {

// Fields come from localtime_r; the % 7 and % 12 keep the name lookups inside the tables, and the
// text ends with a newline.
std::string calendarText(std::time_t when) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm t{};
  localtime_r(&when, &t);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[t.tm_wday % 7], kMonths[t.tm_mon % 12],
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 1900 + t.tm_year);
  return buf;
}

void writeHeader(TextOut& out, const HeaderInfo& info, const SpectrumStore& s, const RunParameters& p,
                 const AnalysisRange& range, const Calibration& cal) {
  const auto& o = p.options;
  out.printf("FILE NAME : %s\n", info.filePath.c_str());
  out.printf("Comment   : %s\n", s.comment.c_str());
  out.printf("MCA No.   : %-6d                               Segment No: %-6d\n", s.mcaNumber, s.segmentNumber);
  out.printf("Option    : %2d %2d %2d %2d %2d %2d                    Date      : %s - %s\n", o[0], o[1], o[2], o[3],
             o[4], o[5], s.dateText.c_str(), s.timeText.c_str());
  out.printf("Anal.Range: %4d to %4d ch                      Meas. Time: %10.2f sec\n", range.first, range.last,
             static_cast<double>(s.liveTime));

  const bool liveTimeKnown = s.liveTime != 0.0f;
  // With the energy taken from the file, the fixed text "EngAuto" fills the energy field;
  // otherwise the energy at the point's channel is computed from the store's e0, e1 and e2.
  const auto calibrationLine = [&](const CalibrationPoint& point, const char* fromFile, const char* fromSettings) {
    if (p.energyFromFile()) {
      out.printf(fromFile, point.channel, "EngAuto", static_cast<double>(point.fwhmChannels));
    } else {
      out.printf(fromSettings, point.channel, energyAt(point.channel, s.e0, s.e1, s.e2),
                 static_cast<double>(point.fwhmChannels));
    }
  };
  calibrationLine(cal.low, "Calib.Low : %4dch=%-11s FWHM=%5.2fch      ",
                  "Calib.Low : %4dch=%7.2fkeV, FWHM=%5.2f(ch)    ");
  // A real time below the live time (not recorded, or a damaged header) gives no dead time either.
  const bool deadTimeKnown = liveTimeKnown && s.realTime >= s.liveTime;
  if (deadTimeKnown) {
    // Dead time relative to the live time, as the lab's earlier reports give it.
    const double deadTime = (static_cast<double>(s.realTime) - s.liveTime) / s.liveTime * 100.0;
    // Example: a real time of 110 s and a live time of 100 s print 10.0 %.
    out.printf("Dead Time : %5.1f %%\n", deadTime);
  } else {
    out.printf("Dead Time : %5s %%\n", "---");
  }
  calibrationLine(cal.high, "Calib.High: %4dch=%-11s FWHM=%5.2fch      ",
                  "Calib.High: %4dch=%7.2fkeV, FWHM=%5.2f(ch)    ");
  // Channel 8 of the store, as the lab's reports have always shown it; counts up to 2^31 do not fit an int.
  out.printf("Site      : %lld\n", static_cast<long long>(s.value(8)));
  // This format has no newline of its own, so the line ends with whatever info.calendar ends with.
  out.printf("BKG Param : %4.2f       PK find sens : %4.2f      Cal. date : %s", static_cast<double>(p.bkgShape),
             static_cast<double>(p.peakFindSensitivity), info.calendar.c_str());
  if (!liveTimeKnown) out.printf("    live time is 0: dead time and count rates cannot be given.\n");
  if (liveTimeKnown && !deadTimeKnown) out.printf("    real time below live time: the dead time cannot be given.\n");
}

void writeListing(TextOut& out, const SpectrumStore& s, const AnalysisRange& range) {
  // An empty range prints no channel label, only the closing newline and form feed.
  if (range.first <= range.last) {
    out.printf("%4d ch", range.first);
    // Blank six-character fields pad the first row so that each count sits in the column of its
    // channel modulo 20; for example, a first channel of 45 gives five blanks before channel 45.
    for (int k = 0; k < range.first % 20; ++k) out.put("      ");
  }
  for (int a = range.first; a <= range.last; ++a) {
    out.printf("%6ld", static_cast<long>(s.value(a)));
    if (a % 20 == 9) out.put("  ");
    if (a % 20 == 19) {
      if (a % 200 == 199) out.put("\n");
      out.printf("\n%4d ch", a + 1);
    }
  }
  out.put("\n\f");
}

void writeTableHeader(TextOut& out) {
  out.put(std::string(110, '=') + "\n");
  out.printf(
      "  No  PEAK(ch) +-     E(keV)    NET AREA     +-         AREA(cps)    +-          (%%)    FWHM  "
      "Ich  Fch ITR\n");
  out.put(std::string(110, '-') + "\n");
}

void writeFooter(TextOut& out, long milliseconds, const RunParameters& p) {
  out.put(std::string(10, '='));
  out.printf(" CPU time  :%5ld msec ", milliseconds);
  out.put(std::string(79, '=') + "\n");
  out.printf("   Ver. %s \n", kVersionText);
  // A form feed ends the page only in peak search mode 0.
  if (p.peakSearchMode() == 0) out.put("\f");
}

void writeCsv(TextOut& out, const std::string& filePath, const SpectrumStore& s, const AnalysisRange& range) {
  out.printf("FILE NAME : %s\n", filePath.c_str());
  out.printf("Comment   : %s\n", s.comment.c_str());
  out.printf("Date      : %s - %s\n", s.dateText.c_str(), s.timeText.c_str());
  out.printf("Meas. Time: %ld sec\n", static_cast<long>(s.liveTime));
  // Rows run from channel 0, not from range.first, up to range.last.
  for (int i = 0; i <= range.last; ++i) out.printf("%6ld, %6ld\n", static_cast<long>(i), static_cast<long>(s.value(i)));
  out.put("\n\f");
}

}  // namespace orvane::engine
