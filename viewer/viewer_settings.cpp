/*
 * Reads and writes the viewer's settings file as quoted section labels, each followed by its
 * values. It also locates the nuclide database and marks directories while a folder is being
 * chosen. settingsFileLines emits the sections in a fixed order, and readSettingsLines reads them
 * back with a FreeFieldReader, seeking each section on its own, so a missing section leaves its
 * fields untouched. Bad values are collected as plain-language problems rather than ending the
 * load, and loadSettingsFile prefixes each one with the file path. checkNuclideDatabase tests the
 * configured directory first, then offers an open dialog, then shows a message.
 */
#include "viewer/viewer_settings.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "common/settings_file.h"
#include "nuclides/database.h"

namespace orvane::viewer {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSystemDir = "[system dir]";
constexpr const char* kOrvaneDir = "[orvane dir]";
constexpr const char* kChnDir = "[chn dir]";
constexpr const char* kSaveAsDir = "[save as dir]";
constexpr const char* kEneCal = "[ene cal]";
constexpr const char* kFormPos = "[form pos]";
constexpr const char* kPkPos = "[pk pos]";

void readDirectory(FreeFieldReader& r, const char* section, std::string& target, std::vector<std::string>& problems) {
  // Without the label the target keeps its value and no problem is reported.
  if (!r.seekFromStart(section)) return;
  if (const auto text = r.nextText()) {
    target = *text;
  } else {
    problems.push_back(std::string(section) + " has no value");
  }
}

// Rejects anything outside the 16-bit range, so 40000 gives no value rather than a wrapped number.
std::optional<std::int16_t> channelField(FreeFieldReader& r) {
  const auto value = r.nextInteger();
  if (!value || *value < std::numeric_limits<std::int16_t>::min() || *value > std::numeric_limits<std::int16_t>::max())
    return std::nullopt;
  return static_cast<std::int16_t>(*value);
}

void readCalibration(FreeFieldReader& r, ViewerSettings& s, std::vector<std::string>& problems) {
  if (!r.seekFromStart(kEneCal)) return;
  // All four fields are read before checking, and one missing field stores none of them.
  const auto a = r.nextNumber(), b = r.nextNumber(), c = r.nextNumber();
  const auto mode = r.nextInteger();
  if (!a || !b || !c || !mode) {
    problems.push_back(std::string(kEneCal) + " needs three numbers and a whole number (A, B, C, mode)");
    return;
  }
  s.storedCalibration = {*a, *b, *c};
  s.storedCalibrationMode = *mode;
}

void readWindows(FreeFieldReader& r, ViewerSettings& s, std::vector<std::string>& problems) {
  if (!r.seekFromStart(kFormPos)) return;
  // Each row is four whole numbers in top, left, height, width order; rows read before a bad one
  // stay set.
  for (int row = 0; row < WindowTable::kRows; ++row) {
    std::array<double, 4> values{};
    for (double& v : values) {
      const auto number = r.nextInteger();
      if (!number) {
        problems.push_back(std::string(kFormPos) + " row " + std::to_string(row) +
                           " is not four whole numbers; the rows from there on keep their start values");
        return;
      }
      v = *number;
    }
    s.windows.setRow(row, values, WindowTable::Order::TopLeftHeightWidth);
  }
}

void readAreaSets(FreeFieldReader& r, ViewerSettings& s, std::vector<std::string>& problems) {
  if (!r.seekFromStart(kPkPos)) return;
  const auto count = r.nextInteger();
  if (!count) {
    problems.push_back(std::string(kPkPos) + " has no whole-number count of area data sets; none are taken");
    s.areaSetCount = 0;
    return;
  }
  if (*count < 0) {
    problems.push_back(std::string(kPkPos) + " count " + std::to_string(*count) + " is negative; none are taken");
    s.areaSetCount = 0;
    return;
  }
  // At most kAreaSetRecords records are read; the count kept is capped separately at kMaxAreaSets
  // below.
  const int wanted = std::min(*count, kAreaSetRecords);
  int read = 0;
  for (; read < wanted; ++read) {
    std::array<std::int16_t, 6> channels{};
    bool ok = true;
    for (auto& c : channels) {
      const auto value = channelField(r);
      if (!value) {
        ok = false;
        break;
      }
      c = *value;
    }
    // The remark is read only after six good channel fields, and any failure ends reading, keeping
    // the earlier sets.
    const auto remark = ok ? r.nextText() : std::nullopt;
    if (!ok || !remark) {
      problems.push_back(std::string(kPkPos) + " record " + std::to_string(read) +
                         " is not six channel numbers and a remark; " + std::to_string(read) +
                         " area data sets are taken");
      break;
    }
    AreaDataSet& set = s.areaSets[static_cast<std::size_t>(read)];
    // The slot is cleared first so that no field of an earlier set survives into this one.
    set = AreaDataSet{};
    set.setStoredChannels(channels);
    set.remark = areaRemark(*remark);
  }
  // The over-count warning is given only when no record failed, so one read never reports both
  // problems.
  if (read == wanted && *count > kMaxAreaSets) {
    problems.push_back(std::string(kPkPos) + " count " + std::to_string(*count) + " is above " +
                       std::to_string(kMaxAreaSets) + "; the first " + std::to_string(kMaxAreaSets) +
                       " area data sets are taken");
  }
  // Example: a count of 3 with a bad record 1 stops with read 1, so one area data set is kept.
  s.areaSetCount = std::min(read, kMaxAreaSets);
}

}  // namespace

std::string areaRemark(const std::string& text) {
  // Cuts a longer text and pads a shorter one with spaces, so the result is always
  // kAreaRemarkLength characters.
  std::string out = text.substr(0, std::min(text.size(), kAreaRemarkLength));
  out.resize(kAreaRemarkLength, ' ');
  return out;
}

std::string settingsFilePath(const std::string& settingsDir) {
  return (fs::path(settingsDir) / kSettingsFileName).string();
}

std::vector<std::string> settingsFileLines(const ViewerSettings& s) {
  std::vector<std::string> lines;
  // Each directory is written as a quoted label line followed by a quoted value line, in the order
  // the reader seeks them.
  for (const auto& [section, value] : {std::pair{kSystemDir, &s.systemDir}, std::pair{kOrvaneDir, &s.orvaneDir},
                                       std::pair{kChnDir, &s.chnDir}, std::pair{kSaveAsDir, &s.saveAsDir}}) {
    lines.push_back(quotedField(section));
    lines.push_back(quotedField(*value));
  }
  lines.push_back(quotedField(kEneCal));
  lines.push_back(freeFormatLine({plainNumber(s.storedCalibration.c0), plainNumber(s.storedCalibration.c1),
                                  plainNumber(s.storedCalibration.c2), std::to_string(s.storedCalibrationMode)}));
  lines.push_back(quotedField(kFormPos));
  for (auto& row : s.windows.toLines(WindowTable::Order::TopLeftHeightWidth)) lines.push_back(std::move(row));
  lines.push_back(quotedField(kPkPos));
  // The written count is clamped to 0 .. kMaxAreaSets, so the loop stays within the stored sets
  // and the file matches what the reader accepts.
  const int count = std::clamp(s.areaSetCount, 0, kMaxAreaSets);
  lines.push_back(std::to_string(count));
  for (int i = 0; i < count; ++i) {
    const AreaDataSet& set = s.areaSets[static_cast<std::size_t>(i)];
    std::vector<std::string> fields;
    for (const std::int16_t c : set.storedChannels()) fields.push_back(std::to_string(c));
    fields.push_back(quotedField(areaRemark(set.remark)));
    lines.push_back(freeFormatLine(fields));
  }
  return lines;
}

std::vector<std::string> readSettingsLines(const std::vector<std::string>& lines, ViewerSettings& settings) {
  // Fields absent from the lines keep the values the caller passed in.
  std::vector<std::string> problems;
  FreeFieldReader r(lines);
  readDirectory(r, kSystemDir, settings.systemDir, problems);
  readDirectory(r, kOrvaneDir, settings.orvaneDir, problems);
  readDirectory(r, kChnDir, settings.chnDir, problems);
  readDirectory(r, kSaveAsDir, settings.saveAsDir, problems);
  readCalibration(r, settings, problems);
  readWindows(r, settings, problems);
  readAreaSets(r, settings, problems);
  return problems;
}

FileStatus saveSettingsFile(const std::string& path, const ViewerSettings& settings) {
  return writeTextFile(path, settingsFileLines(settings));
}

SettingsLoad loadSettingsFile(const std::string& path, ViewerSettings& settings) {
  SettingsLoad load;
  std::error_code ec;
  // No file means fileFound stays false with no problems; an error while checking counts as no
  // file, because the error_code form does not throw.
  if (!fs::exists(path, ec)) return load;
  load.fileFound = true;
  const TextLines file = readTextFile(path);
  if (!file.ok) {
    // An unreadable file reports the reader's message and leaves the settings untouched.
    load.problems.push_back(file.message);
    return load;
  }
  for (const auto& problem : readSettingsLines(file.lines, settings)) load.problems.push_back(path + ": " + problem);
  return load;
}

std::string versionCaption(int major, int minor, int revision) {
  // Example: (1, 2, 3) gives the program title followed by "Ver: 1. 2 Rev: 3".
  return "Lumeck  Ver: " + std::to_string(major) + ". " + std::to_string(minor) + " Rev: " + std::to_string(revision);
}

bool databaseFilePresent(const ViewerSettings& settings) {
  // An empty directory is rejected without touching the file system.
  if (settings.orvaneDir.empty()) return false;
  std::error_code ec;
  return fs::is_regular_file(nuclides::NuclideDatabase::fileInDirectory(settings.orvaneDir), ec);
}

bool chooseDatabaseFile(ViewerSettings& settings, Prompter& prompter) {
  FileDialogRequest request;
  request.title = "OPEN NuclDB file(isodex.mdb)";
  request.filter = "NuclDB file(isodex.mdb)|*.mdb";
  request.folder = settings.orvaneDir;
  const auto answer = prompter.askOpenFile(request);
  // Only a file whose name equals the database file name is accepted; its folder becomes the
  // directory.
  if (answer && fs::path(answer->path).filename() == nuclides::kDatabaseFileName) {
    settings.orvaneDir = fs::path(answer->path).parent_path().string();
    return true;
  }
  // A cancel or a wrong file clears the directory, so the next check asks again.
  settings.orvaneDir.clear();
  return false;
}

bool checkNuclideDatabase(ViewerSettings& settings, Prompter& prompter) {
  if (databaseFilePresent(settings)) return true;
  if (chooseDatabaseFile(settings, prompter)) return true;
  prompter.showMessage("Set NuclDB file(isodex.mdb) Dir\r\non option of Main window(Lumeck).", "ERROR: NuclDB",
                       MessageIcon::None);
  return false;
}

namespace directory_choice {

// Marks orvaneDir with a leading '?' and returns its old value for finishOrvaneDir; for example
// "/data" becomes "?/data".
std::string beginOrvaneDir(ViewerSettings& settings) {
  std::string old = settings.orvaneDir;
  settings.orvaneDir = "?" + old;
  return old;
}

std::string startFolder(const ViewerSettings& settings) {
  // orvaneDir is checked before saveAsDir, so if both are marked the first wins; the '?' is
  // dropped to give the folder to start in.
  for (const std::string* dir : {&settings.orvaneDir, &settings.saveAsDir}) {
    if (!dir->empty() && (*dir)[0] == '?') return dir->substr(1);
  }
  return {};
}

void store(ViewerSettings& settings, const std::string& text) {
  // The chosen text replaces the first marked directory, which also removes the mark.
  for (std::string* dir : {&settings.orvaneDir, &settings.saveAsDir}) {
    if (!dir->empty() && (*dir)[0] == '?') {
      *dir = text;
      return;
    }
  }
}

void finishOrvaneDir(ViewerSettings& settings, const std::string& oldValue) {
  // If nothing was stored, the mark is still there and the old value comes back; after a store
  // this does nothing.
  if (!settings.orvaneDir.empty() && settings.orvaneDir[0] == '?') settings.orvaneDir = oldValue;
}

}  // namespace directory_choice

}  // namespace orvane::viewer
