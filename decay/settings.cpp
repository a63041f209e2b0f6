/*
 * Reads and writes morvel.inf as bracketed header lines, each followed by its value line, with the
 * window table after "[form pos]". settingsFileLines writes the five directory sections and then
 * the window rows. readSettingsLines reads four of those sections back and takes the window rows
 * from the first "[form pos]" onward.
 */
#include "decay/settings.h"

#include "common/settings_file.h"

namespace orvane::decay {
namespace {

// Writing and reading use the same row order, so the table round-trips.
constexpr WindowTable::Order kOrder = WindowTable::Order::TopLeftHeightWidth;

// Every line equal to the header is followed by its value line; the last such pair in the file wins.
void readLastValue(const std::vector<std::string>& lines, const char* header, std::string& target) {
  // Stopping at size - 1 means a header on the last line has no value and is ignored.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] == header) target = lines[i + 1];
  }
}

}  // namespace

std::string settingsFilePath(const std::string& systemDir) {
  return systemDir + "/" + kSettingsFileName;
}

std::vector<std::string> settingsFileLines(const MorvelSettings& s) {
  std::vector<std::string> lines = {"[system dir]",  s.systemDir, "[orvane dir]", s.orvaneDir,
                                    "[res dir]",     s.reportDir, "[eff dir]",    s.efficiencyDir,
                                    "[save as dir]", s.saveAsDir, "[form pos]"};
  for (const auto& row : s.windows.toLines(kOrder)) lines.push_back(row);
  return lines;
}

void readSettingsLines(const std::vector<std::string>& lines, MorvelSettings& s) {
  readLastValue(lines, "[orvane dir]", s.orvaneDir);
  readLastValue(lines, "[res dir]", s.reportDir);
  readLastValue(lines, "[eff dir]", s.efficiencyDir);
  readLastValue(lines, "[save as dir]", s.saveAsDir);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "[form pos]") continue;
    // Every line after the first "[form pos]" is passed to readLines, including any lines that
    // follow the table.
    s.windows.readLines(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end()),
                        kOrder);
    break;
  }
}

void loadSettingsFile(const std::string& path, MorvelSettings& settings) {
  const TextLines file = readTextFile(path);
  if (file.ok) readSettingsLines(file.lines, settings);
}

FileStatus saveSettingsFile(const std::string& path, const MorvelSettings& settings) {
  return writeTextFile(path, settingsFileLines(settings));
}

bool usableStartFolder(const std::string& folder) {
  return folder.size() >= 3;
}

}  // namespace orvane::decay
