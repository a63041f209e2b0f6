// A peak report as the decay program takes it: the measurement's start, live time and comment, and every peak's
// energy and rate, joined to a data set.
#include <cmath>

#include "common/peak_report.h"
#include "decay/data_set.h"
#include "fuzz/harnesses/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvane;
  const decay::ReportReading r = decay::decayReportFrom(parsePeakReport(fuzz::asText(data, size)), "fuzz.res");
  if (!r.ok) return 0;
  if (!std::isfinite(r.file.liveTime) || !(r.file.liveTime > 0.0f)) fuzz::broken("a report taken without a live time");
  if (!isValidDateTime(r.file.start)) fuzz::broken("a report taken without a real start date");
  decay::DataSet set;
  decay::addReport(set, r);
  decay::addReport(set, r);
  return 0;
}
