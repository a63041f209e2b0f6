/*
 * Serializes a whole PeakReport as one JSON object: source path, header, every peak column,
 * regions with their messages and raw dumps, unassigned messages, diagnostic counters and footer.
 * All helpers write into one shared JsonWriter, so each must be called where its key belongs and
 * must close every object or array it opens. Absent options, start and calibration points are
 * written as explicit nulls, and other optional header fields go through field().
 */
#include "tools/orvane/report_json.h"

#include <cstdio>

#include "tools/orvane/json_writer.h"

namespace orvane::tools {
namespace {

// "2022-01-05T13:48:13", the start as the report's date field gives it (no time zone).
std::string isoText(const CivilDateTime& t) {
  // Year, month, day and time are zero-padded, so 5 January gives "-01-05". Out-of-range parts
  // widen the text instead of failing.
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

// Always writes the key, so an absent point appears as null rather than being dropped.
void writeCalibration(JsonWriter& j, const char* name, const std::optional<ReportCalibrationPoint>& c) {
  j.key(name);
  if (!c) {
    j.null();
    return;
  }
  j.beginObject().field("channel", c->channel).field("energy", c->energy).field("fwhm", c->fwhm).endObject();
}

void writeHeader(JsonWriter& j, const ReportHeader& h) {
  j.key("header").beginObject();
  j.field("fileName", h.fileName).field("comment", h.comment).field("mcaNumber", h.mcaNumber);
  j.field("segmentNumber", h.segmentNumber);
  j.key("options");
  if (h.options) {
    j.beginArray(true);
    for (int o : *h.options) j.value(o);
    j.endArray();
  } else {
    j.null();
  }
  j.field("dateText", h.dateText);
  j.key("start");
  if (h.start) {
    // The parsed start is written as ISO text, while dateText keeps the report's own wording next
    // to it.
    j.value(isoText(*h.start));
  } else {
    j.null();
  }
  j.field("firstChannel", h.firstChannel).field("lastChannel", h.lastChannel).field("liveTime", h.liveTime);
  j.field("deadTimePercent", h.deadTimePercent);
  writeCalibration(j, "calibrationLow", h.calibrationLow);
  writeCalibration(j, "calibrationHigh", h.calibrationHigh);
  j.field("site", h.site).field("backgroundParameter", h.backgroundParameter);
  j.field("peakFindSensitivity", h.peakFindSensitivity).field("analysisDate", h.analysisDate);
  j.endObject();
}

void writeRegion(JsonWriter& j, const ReportRegion& r) {
  // The region's bounds and its peak numbers come first, followed by the messages array and the
  // raw-data array.
  j.beginObject().field("first", r.first).field("last", r.last).numbers("peakNumbers", r.peakNumbers);
  j.key("messages").beginArray();
  for (const auto& m : r.messages) j.value(m);
  j.endArray();
  j.key("rawData").beginArray();
  for (const auto& d : r.rawData) {
    j.beginObject().field("first", d.first).field("last", d.last);
    j.numbers("peakPositions", d.peakPositions).numbers("counts", d.counts).endObject();
  }
  j.endArray().endObject();
}

}  // namespace

std::string peakReportJson(const PeakReport& report, const std::string& source) {
  JsonWriter j;
  j.beginObject().field("source", source);
  writeHeader(j, report.header);
  j.key("peaks").beginArray();
  for (const PeakLine& p : report.peaks) {
    j.beginObject()
        .field("number", p.number)
        .field("channel", p.channel)
        .field("channelError", p.channelError)
        .field("energy", p.energy)
        .field("area", p.area)
        .field("areaError", p.areaError)
        .field("rate", p.rate)
        .field("rateError", p.rateError)
        .field("relativeError", p.relativeError)
        .field("fwhm", p.fwhm)
        .field("first", p.first)
        .field("last", p.last)
        .field("iterations", p.iterations)
        .endObject();
  }
  j.endArray();
  j.key("regions").beginArray();
  for (const auto& r : report.regions) writeRegion(j, r);
  j.endArray();
  j.key("unassignedMessages").beginArray();
  for (const auto& m : report.unassignedMessages) j.value(m);
  j.endArray();
  // Counts from the report's diagnostics, plus the allPeakLines and hasPeakTable fields of the
  // report itself.
  const ReportDiagnostics& d = report.diagnostics;
  j.key("diagnostics")
      .beginObject()
      .field("newPeakLines", d.newPeakLines)
      .field("tailFallbacks", d.tailFallbacks)
      .field("fitMisses", d.fitMisses)
      .field("rawDumps", d.rawDumps)
      .field("deficient", d.deficient)
      .field("tooManyPasses", d.tooManyPasses)
      .field("allPeakLines", report.allPeakLines)
      .field("hasPeakTable", report.hasPeakTable)
      .endObject();
  j.key("footer").beginObject().field("cpuMilliseconds", report.cpuMilliseconds).field("version", report.version);
  // The first endObject closes the footer and the second closes the root object opened at the
  // start.
  j.endObject().endObject();
  return j.text();
}

}  // namespace orvane::tools
