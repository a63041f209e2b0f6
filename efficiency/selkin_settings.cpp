/*
 * Saves and loads the program's settings as a text file of "[...]" header lines, each followed by
 * its values. settingsFileLines writes the sections in a fixed order. readSettingsLines looks each
 * header up anywhere in the file and reads what follows it, keeping current values where a section
 * is absent or bad and adding a note for each problem. loadSettingsFile and saveSettingsFile wrap
 * these with the file reads and writes. locateDatabase asks for the database file whenever the
 * configured folder lacks it.
 */
#include "efficiency/selkin_settings.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

#include "common/number_parse.h"
#include "common/settings_file.h"
#include "nuclides/database.h"

namespace orvane::efficiency {
namespace {

// Whole-line exact match returning the first occurrence, so a repeated header is ignored.
std::optional<std::size_t> findLine(const std::vector<std::string>& lines, std::string_view header) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == header) return i;
  }
  return std::nullopt;
}

// Any line beginning with '[' ends a section, even a value line that happens to start that way.
bool startsSection(const std::string& line) {
  return !line.empty() && line.front() == '[';
}

// The lines of a section after its header, up to a section line (and, with `stopAtEmpty`, an empty line).
std::vector<std::string> sectionLines(const std::vector<std::string>& lines, std::size_t header, bool stopAtEmpty) {
  std::vector<std::string> out;
  for (std::size_t i = header + 1; i < lines.size() && !startsSection(lines[i]); ++i) {
    if (stopAtEmpty && lines[i].empty()) break;
    out.push_back(lines[i]);
  }
  return out;
}

}  // namespace

std::string settingsFilePath(const std::string& systemDir) {
  return systemDir + "/" + kSettingsFileName;
}

// A lone "/" is kept as the root; "data/" becomes "data".
std::string withoutTrailingSlash(std::string folder) {
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string floatText(float value) {
  char text[32];
  const auto r = std::to_chars(text, text + sizeof text, value);
  return std::string(text, r.ptr);
}

std::vector<std::string> settingsFileLines(const SelkinSettings& s) {
  std::vector<std::string> lines = {"[system dir]",    s.systemDir,
                                    "[orvane dir]",    s.databaseDir,
                                    "[res dir]",       s.reportDir,
                                    "[save as dir]",   s.saveAsDir,
                                    "[TorEng cOFFbr]", floatText(s.tolerance) + "," + floatText(s.cutoff),
                                    "[std nucl]"};
  for (const auto& name : s.sources.nuclides()) lines.push_back(name);
  lines.push_back("[std label]");
  for (const auto& label : s.sources.labels()) lines.push_back(label.record());
  lines.push_back("[form pos]");
  // The window rows come last because the reader takes every line after "[form pos]" to the end of
  // the file.
  for (auto& row : s.windows.toLines(WindowTable::Order::LeftTopWidthHeight)) lines.push_back(std::move(row));
  return lines;
}

void readSettingsLines(const std::vector<std::string>& lines, SelkinSettings& s, std::vector<std::string>& notes) {
  const std::pair<const char*, std::string*> folders[] = {
      {"[orvane dir]", &s.databaseDir}, {"[res dir]", &s.reportDir}, {"[save as dir]", &s.saveAsDir}};
  for (const auto& [header, target] : folders) {
    const auto at = findLine(lines, header);
    // Only the line right after the header counts; a missing line or a section line keeps the
    // current folder, while an empty line makes it empty.
    if (at && *at + 1 < lines.size() && !startsSection(lines[*at + 1])) *target = lines[*at + 1];
  }
  s.databaseDir = withoutTrailingSlash(s.databaseDir);

  if (const auto at = findLine(lines, "[TorEng cOFFbr]")) {
    std::vector<double> values;
    // Numbers are gathered across the section's lines until two are found; a non-number clears
    // them and abandons its line, yet later lines are still read. Fewer than two leave both
    // settings unchanged.
    for (const auto& line : sectionLines(lines, *at, false)) {
      for (const FreeField& f : splitFreeFields(line)) {
        if (values.size() == 2) break;
        const auto v = numberField(f.text);
        if (!v || !std::isfinite(static_cast<float>(*v))) {
          notes.push_back("[TorEng cOFFbr]: \"" + f.text + "\" is not a number");
          values.clear();
          break;
        }
        values.push_back(*v);
      }
    }
    if (values.size() == 2) {
      s.tolerance = static_cast<float>(values[0]);
      s.cutoff = static_cast<float>(values[1]);
    }
  }

  std::vector<std::string> names;
  // Nuclide names stop at an empty line; a missing or empty section falls back to the default
  // list.
  if (const auto at = findLine(lines, "[std nucl]")) names = sectionLines(lines, *at, true);
  if (names.empty()) names = defaultStandardNuclides();
  if (const std::size_t dropped = s.sources.setNuclides(std::move(names))) {
    notes.push_back("[std nucl]: " + std::to_string(dropped) + " names past the " +
                    std::to_string(kMaxStandardNuclides) + " the list holds were left out");
  }

  std::vector<SourceLabel> labels;
  if (const auto at = findLine(lines, "[std label]")) {
    for (const auto& line : sectionLines(lines, *at, false)) {
      // Blank label lines are skipped rather than ending the section, and an absent section leaves
      // the label list empty.
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      labels.push_back(SourceLabel::fromRecord(line));
    }
  }
  if (const std::size_t dropped = s.sources.setLabels(std::move(labels))) {
    notes.push_back("[std label]: " + std::to_string(dropped) + " labels past the " + std::to_string(kMaxSourceLabels) +
                    " the list holds were left out");
  }

  if (const auto at = findLine(lines, "[form pos]")) {
    // Every line after the header is taken, not only up to the next section, then cut to kRows.
    std::vector<std::string> rows(lines.begin() + static_cast<std::ptrdiff_t>(*at + 1), lines.end());
    if (rows.size() > WindowTable::kRows) rows.resize(WindowTable::kRows);
    if (const auto bad = s.windows.readLines(rows, WindowTable::Order::LeftTopWidthHeight)) {
      notes.push_back("[form pos]: row " + std::to_string(*bad) + " does not hold four whole numbers");
    }
  }
}

FileStatus saveSettingsFile(const std::string& path, const SelkinSettings& settings) {
  return writeTextFile(path, settingsFileLines(settings));
}

SettingsLoad loadSettingsFile(const std::string& path, SelkinSettings& settings) {
  SettingsLoad load;
  std::error_code ec;
  // A missing file is not an error: fileFound stays false, the default nuclides and an empty label
  // list are set, and the other settings are untouched. A failed existence check counts as
  // missing.
  if (!std::filesystem::exists(path, ec)) {
    settings.sources.setNuclides(defaultStandardNuclides());
    settings.sources.setLabels({});
    return load;
  }
  load.fileFound = true;
  const TextLines text = readTextFile(path);
  // A read failure leaves all settings unchanged.
  if (!text.ok) {
    load.status = FileStatus::failure(text.message);
    return load;
  }
  readSettingsLines(text.lines, settings, load.notes);
  return load;
}

bool locateDatabase(SelkinSettings& settings, Prompter& prompter) {
  std::error_code ec;
  const std::filesystem::path file = nuclides::NuclideDatabase::fileInDirectory(settings.databaseDir);
  // Returns false without asking when the folder is set and holds the file, and true whenever the
  // user was asked.
  if (!settings.databaseDir.empty() && std::filesystem::is_regular_file(file, ec)) return false;
  FileDialogRequest request;
  request.title = "OPEN NuclDB file(isodex.mdb)";
  request.filter = "NuclDB file(isodex.mdb)|*.mdb";
  request.folder = settings.databaseDir;
  const auto answer = prompter.askOpenFile(request);
  const std::string chosen = answer ? answer->path : std::string();
  const std::string tail = std::string("/") + nuclides::kDatabaseFileName;
  const std::size_t at = chosen.rfind(tail);
  // Only a path ending in "/" plus the database file name is accepted, and the folder is the text
  // before it; a cancelled dialog gives an empty path, which clears the folder and shows the
  // message.
  if (at != std::string::npos && at + tail.size() == chosen.size()) {
    settings.databaseDir = chosen.substr(0, at);
  } else {
    settings.databaseDir.clear();
    prompter.showMessage("Set NuclDB file(isodex.mdb) Dir\r\non option of Main window(Selkin).", "ERROR: NuclDB",
                         MessageIcon::Critical);
  }
  return true;
}

}  // namespace orvane::efficiency
