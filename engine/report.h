#pragma once

#include <ctime>
#include <string>

#include "engine/calibration.h"
#include "engine/chn_loader.h"
#include "engine/run_parameters.h"
#include "engine/spectrum_store.h"
#include "engine/text_out.h"

namespace orvane::engine {

// The text that ends the report footer.
inline constexpr const char* kVersionText = "Update 2003.DEC.03 by 32bit code";

// Local calendar time in the C library's standard form, "Www Mmm dd hh:mm:ss yyyy\n" (25 characters).
std::string calendarText(std::time_t when);

// What the header shows besides the spectrum itself.
struct HeaderInfo {
  std::string filePath;
  std::string calendar;  // from calendarText()
};

// Eight header lines. A live time of 0 adds one line saying why no dead time or rates can be given.
void writeHeader(TextOut& out, const HeaderInfo& info, const SpectrumStore& store, const RunParameters& params,
                 const AnalysisRange& range, const Calibration& calibration);

// Channel contents of the analysis range, 20 to a row, ending with a form feed.
void writeListing(TextOut& out, const SpectrumStore& store, const AnalysisRange& range);

void writeTableHeader(TextOut& out);

// CPU time line, version line and, for the automatic search, a form feed.
void writeFooter(TextOut& out, long milliseconds, const RunParameters& params);

// The CSV listing of output mode 4.
void writeCsv(TextOut& out, const std::string& filePath, const SpectrumStore& store, const AnalysisRange& range);

}  // namespace orvane::engine
