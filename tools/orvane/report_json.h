#pragma once

#include <string>

#include "common/peak_report.h"

namespace orvane::tools {

// A peak report as JSON, laid out as tools/orvane/peak_report.schema.json says: the header fields, the peaks of the
// last pass of every region with all thirteen columns, the regions with their fit messages and raw-data dumps, the
// counts of the fit's diagnostic lines and the footer. Numbers are numbers; "---" (no live time) and fields the
// report does not hold are null. `source` is the path of the report file.
std::string peakReportJson(const PeakReport& report, const std::string& source);

}  // namespace orvane::tools
