/*
 * Turns FrontEndSettings into the lines of the settings file and reads such lines back.
 * settingsFileLines writes the sections in a fixed order, each header followed by its value lines.
 * readSettingsLines looks up each header with SectionReader and takes only the fields that parse.
 * A missing section or a field that is not a number therefore leaves the value already in the
 * settings, so loading overlays the file onto whatever the caller set before. saveSettingsFile and
 * loadSettingsFile wrap the two with writeTextFile and readTextFile.
 */
#include "frontend/settings_file.h"

#include <algorithm>

#include "common/number_parse.h"
#include "common/picture_format.h"
#include "common/rounding.h"
#include "common/settings_file.h"

namespace orvane::frontend {
namespace {

// A value such as the BKG shape in plain decimal with at least one decimal: "10.0", "6.5", "0.1".
std::string decimalText(double value) {
  std::string text = plainNumber(value);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

// The numbers of one value line (blank- or comma-separated); a field that is no number gives an empty entry.
std::vector<std::optional<double>> numbersOf(const std::string& line) {
  std::vector<std::optional<double>> out;
  // Each field keeps its position, so index k is always the kth field: "1 x 3" gives a value, an
  // empty entry and a value.
  for (const auto& field : splitFreeFields(line)) out.push_back(numberField(field.text));
  return out;
}

void takeInteger(const std::vector<std::optional<double>>& numbers, std::size_t index, int& target) {
  // The target stays as it was for a missing field, a field that is no number, or a number that
  // gives no int32 when rounded.
  if (index >= numbers.size() || !numbers[index]) return;
  if (const auto whole = roundHalfEvenToInt32(*numbers[index])) target = *whole;
}

void takeNumber(const std::vector<std::optional<double>>& numbers, std::size_t index, double& target) {
  if (index < numbers.size() && numbers[index]) target = *numbers[index];
}

// A missing header or a missing value line leaves the directory as it was.
void readDirectory(SectionReader& r, const char* header, std::string& target) {
  if (!r.seek(header)) return;
  if (const auto line = r.nextValueLine()) target = *line;
}

}  // namespace

std::string settingsFilePath(const std::string& systemDir) {
  // systemDir is kept without a trailing "/", so exactly one is inserted here.
  return systemDir + "/" + kSettingsFileName;
}

std::vector<std::string> settingsFileLines(const FrontEndSettings& s) {
  std::vector<std::string> lines = {"[system dir]", s.systemDir, "[chn dir]",      s.chnDir,
                                    "[res dir]",    s.resDir,    "[run time dir]", s.runTimeDir};
  lines.push_back("[CNTL option]");
  std::string options;
  // All ten options go on one line, each through the picture "00 ", in field order.
  for (int v : s.options) options += formatPicture(v, "00 ");
  lines.push_back(options);
  lines.push_back("[BKG shape]");
  lines.push_back(decimalText(s.bkgShape));
  lines.push_back("[PKF sens]");
  lines.push_back(decimalText(s.pkfSensitivity));
  lines.push_back("[Cal area]");
  // This is the from/to fields with "Manual setting", else the stored range.
  const auto range = writtenCalArea(s);
  lines.push_back(formatPicture(range[0], "00000 ") + formatPicture(range[1], "00000 "));
  lines.push_back("[Eng cal]");
  // The low point comes first, then the high point; the reader takes them in the same order.
  for (const CalibrationPoint* p : {&s.low, &s.high}) {
    lines.push_back(formatPicture(p->channel, "00000.00 ") + formatPicture(p->energy, "00000.00 ") +
                    formatPicture(p->fwhm, "00.00 "));
  }
  lines.push_back("[Manual cal]");
  // The count is followed by an empty line, which the reader steps over.
  lines.push_back(std::to_string(s.manualPeakCount));
  lines.push_back("");
  // All slot lines are always written, and slots at or beyond the count are written as 0 whatever
  // the array holds.
  for (int k = 0; k < kManualPeakSlots; ++k) {
    const double channel = k < s.manualPeakCount ? s.manualPeaks[static_cast<std::size_t>(k)] : 0.0;
    lines.push_back(formatPicture(channel, "00000.00 "));
  }
  lines.push_back("[form pos]");
  for (const auto& row : s.formPos.toLines(WindowTable::Order::TopLeftHeightWidth)) lines.push_back(row);
  lines.push_back("[file name]");
  for (const auto& name : s.fileNames) lines.push_back(name);
  return lines;
}

void readSettingsLines(const std::vector<std::string>& lines, FrontEndSettings& s) {
  SectionReader r(lines);
  readDirectory(r, "[system dir]", s.systemDir);
  readDirectory(r, "[chn dir]", s.chnDir);
  readDirectory(r, "[res dir]", s.resDir);
  readDirectory(r, "[run time dir]", s.runTimeDir);
  readDirectory(r, "[save as dir]", s.saveAsDir);

  if (r.seek("[CNTL option]")) {
    if (const auto line = r.nextValueLine()) {
      const auto numbers = numbersOf(*line);
      // Each option is taken on its own, so a short line leaves the later options unchanged.
      for (std::size_t k = 0; k < s.options.size(); ++k) takeInteger(numbers, k, s.options[k]);
    }
  }
  if (r.seek("[BKG shape]")) {
    if (const auto line = r.nextValueLine()) takeNumber(numbersOf(*line), 0, s.bkgShape);
  }
  if (r.seek("[PKF sens]")) {
    if (const auto line = r.nextValueLine()) takeNumber(numbersOf(*line), 0, s.pkfSensitivity);
  }
  if (r.seek("[Cal area]")) {
    if (const auto line = r.nextValueLine()) {
      const auto numbers = numbersOf(*line);
      takeInteger(numbers, 0, s.storedCalAreaFirst);
      takeInteger(numbers, 1, s.storedCalAreaLast);
      // A range once set by hand shows again in the "from" and "to" fields.
      if (s.storedCalAreaFirst != 0 || s.storedCalAreaLast != 0) {
        s.calAreaFrom = s.storedCalAreaFirst;
        s.calAreaTo = s.storedCalAreaLast;
      }
    }
  }
  if (r.seek("[Eng cal]")) {
    for (CalibrationPoint* p : {&s.low, &s.high}) {
      const auto line = r.nextValueLine();
      // A missing line stops here, so with only one line the high point keeps its old values.
      if (!line) break;
      const auto numbers = numbersOf(*line);
      takeNumber(numbers, 0, p->channel);
      takeNumber(numbers, 1, p->energy);
      takeNumber(numbers, 2, p->fwhm);
    }
  }
  if (r.seek("[Manual cal]")) {
    if (const auto line = r.nextValueLine()) {
      takeInteger(numbersOf(*line), 0, s.manualPeakCount);
      // A count of 25 in the file becomes kManualPeakSlots. The count may still exceed
      // kMaxManualPeaks.
      s.manualPeakCount = std::clamp(s.manualPeakCount, 0, kManualPeakSlots);
      r.nextValueLine();  // the empty line after the count
      // Every slot is read regardless of the count, stopping at the first missing line.
      for (int k = 0; k < kManualPeakSlots; ++k) {
        const auto value = r.nextValueLine();
        if (!value) break;
        takeNumber(numbersOf(*value), 0, s.manualPeaks[static_cast<std::size_t>(k)]);
      }
    }
  }
  if (r.seek("[form pos]")) {
    // A field that does not read keeps the value it had; the other fields of its row are still taken.
    for (int row = 0; row < WindowTable::kRows; ++row) {
      const auto line = r.nextValueLine();
      if (!line) break;
      const auto numbers = numbersOf(*line);
      std::array<int, 4> values{};
      const auto old = s.formPos.rowValues(row, WindowTable::Order::TopLeftHeightWidth);
      for (std::size_t k = 0; k < values.size(); ++k) {
        // Each field starts from the row's current value, so takeInteger can only replace fields
        // that parse.
        values[k] = old[k];
        takeInteger(numbers, k, values[k]);
      }
      s.formPos.setRow(row, {double(values[0]), double(values[1]), double(values[2]), double(values[3])},
                       WindowTable::Order::TopLeftHeightWidth);
    }
  }
  if (r.seek("[file name]")) {
    // The list is emptied only when the header exists. Empty value lines are skipped, not kept as
    // names.
    s.fileNames.clear();
    while (const auto line = r.nextValueLine()) {
      if (!line->empty()) s.fileNames.push_back(*line);
    }
  }
}

FileStatus saveSettingsFile(const std::string& path, const FrontEndSettings& settings) {
  // The status of writeTextFile is returned unchanged.
  return writeTextFile(path, settingsFileLines(settings));
}

FileStatus loadSettingsFile(const std::string& path, FrontEndSettings& settings) {
  const TextLines file = readTextFile(path);
  // On a read failure the settings are left untouched and the reader's message is passed on.
  if (!file.ok) return FileStatus::failure(file.message);
  readSettingsLines(file.lines, settings);
  return FileStatus::success();
}

}  // namespace orvane::frontend
