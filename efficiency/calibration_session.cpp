/*
 * Keeps the state of an efficiency calibration: the data points, the fitted curve, the plot axes,
 * a cursor into the points, and the date and comment of the file last read or written. It carries
 * out the user's commands on that state and asks or tells the user only through the Prompter it is
 * given. start loads the settings and locates the nuclide database; loading a file or running cal
 * replaces the curve, and saving writes the current curve and points. The nuclide database opens
 * on first use and reopens when its folder setting changes.
 */
#include "efficiency/calibration_session.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "common/number_parse.h"
#include "common/number_text.h"
#include "common/picture_format.h"
#include "nuclides/database.h"

namespace orvane::efficiency {
namespace {

namespace fs = std::filesystem;

// Label and pattern pairs separated by "|".
constexpr const char* kEffFilter = "eff file|*.eff|All File|*.*";

// Matches anywhere in the text, not only at the end, so "data.RES.bak" passes; an empty part
// always matches.
bool containsIgnoringCase(std::string_view text, std::string_view part) {
  const auto it = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it != text.end();
}

std::string folderOf(const std::string& path) {
  return fs::path(path).parent_path().string();
}

// The five values, each in "#.00000e+00", separated by two spaces.
std::string parameterLine(const std::array<double, 5>& values) {
  std::string line;
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (k > 0) line += "  ";
    line += formatPicture(values[k], "#.00000e+00");
  }
  return line;
}

}  // namespace

// The prompter is held by reference and must outlive the session.
CalibrationSession::CalibrationSession(Prompter& prompter, std::string systemDir) : prompter_(prompter) {
  settings_.systemDir = std::move(systemDir);
}

CalibrationSession::~CalibrationSession() = default;

void CalibrationSession::start() {
  const SettingsLoad load = loadSettingsFile(settingsFilePath(settings_.systemDir), settings_);
  // A bad settings file is not fatal: the defaults stay, and the database is still located.
  if (!load.status.ok) showError(load.status.message + "\r\nThe program starts with its defaults.", "Error...");
  locateDatabase(settings_, prompter_);
}

std::optional<std::size_t> CalibrationSession::cursor() const {
  if (points_.empty()) return std::nullopt;
  // No points give no cursor; otherwise cursor_ is held to the last index, so cursor_ 7 with 5
  // points gives 4.
  return std::min(cursor_, points_.size() - 1);
}

nuclides::NuclideDatabase& CalibrationSession::database() {
  // Comparing against the folder used at the last open catches a databaseDir changed since then.
  if (!database_ || databaseFolder_ != settings_.databaseDir) {
    database_ =
        std::make_unique<nuclides::NuclideDatabase>(nuclides::NuclideDatabase::fileInDirectory(settings_.databaseDir));
    databaseFolder_ = settings_.databaseDir;
  }
  return *database_;
}

void CalibrationSession::showError(const std::string& text, const std::string& title) {
  prompter_.showMessage(text, title, MessageIcon::Warning);
}

std::optional<std::string> CalibrationSession::chooseReport() {
  FileDialogRequest request;
  request.title = "Open res File...";
  request.filter = "res file|*.res|All File|*.*";
  request.folder = settings_.reportDir;
  const auto answer = prompter_.askOpenFile(request);
  if (!answer) {
    prompter_.showMessage("Accidental Error \r\nError Code: 32755\r\nCancel by user.\r\n", "Error...",
                          MessageIcon::Question);
    return std::nullopt;
  }
  if (answer->path.empty()) {
    prompter_.showMessage("File name Not set ", "Error...", MessageIcon::Critical);
    return std::nullopt;
  }
  // The folder is remembered before the extension check, so even a refused non-.res choice moves
  // reportDir.
  settings_.reportDir = folderOf(answer->path);
  if (!containsIgnoringCase(answer->path, ".res")) {
    prompter_.showMessage("Not res Data ", "Error...", MessageIcon::Critical);
    return std::nullopt;
  }
  return answer->path;
}

bool CalibrationSession::appendPoints(const std::vector<DataPoint>& points) {
  // All or nothing: if the sum passes kMaxDataPoints, none of the new points are added.
  if (points_.size() + points.size() > kMaxDataPoints) {
    showError("The data table holds at most " + std::to_string(kMaxDataPoints) + " points: it has " +
              std::to_string(points_.size()) + ", and these " + std::to_string(points.size()) + " would make " +
              std::to_string(points_.size() + points.size()) + ". Nothing was added.");
    return false;
  }
  points_.insert(points_.end(), points.begin(), points.end());
  return true;
}

void CalibrationSession::rescale() {
  // The current axes go in, so rescaledAxes can start from them.
  axes_ = rescaledAxes(points_, axes_);
}

bool CalibrationSession::takeFile(const EfficiencyFileRead& read) {
  if (!read.ok) {
    prompter_.showMessage(read.message, "Error...", MessageIcon::Critical);
    return false;
  }
  // Everything comes from the file, and the cursor returns to the first point.
  points_ = read.file.points;
  curve_ = read.file.curve;
  fileDate_ = read.file.dateText;
  fileComment_ = read.file.comment;
  cursor_ = 0;
  rescale();
  return true;
}

bool CalibrationSession::loadEfficiencyFile(const std::string& path) {
  return takeFile(readEfficiencyFile(path));
}

bool CalibrationSession::openEfficiencyFile() {
  FileDialogRequest request;
  request.title = "Open eff File...";
  request.filter = kEffFilter;
  request.folder = settings_.saveAsDir;
  const auto answer = prompter_.askOpenFile(request);
  // A cancel, an empty name or a name without ".eff" returns false without a message, unlike
  // chooseReport.
  if (!answer || answer->path.empty() || !containsIgnoringCase(answer->path, ".eff")) return false;
  settings_.saveAsDir = folderOf(answer->path);
  return loadEfficiencyFile(answer->path);
}

bool CalibrationSession::saveEfficiencyFile(const CivilDateTime& now) {
  // Written as a negation so that a NaN boundary also counts as no curve.
  if (!(curve_.boundary >= 1.0)) {
    showError("There is no efficiency curve to save yet: fit one with \"Cal\" first.");
    return false;
  }
  FileDialogRequest request;
  request.title = "Save eff parm";
  request.filter = kEffFilter;
  request.folder = settings_.saveAsDir;
  request.suggestedName = "*.eff";
  const auto answer = prompter_.askSaveFile(request);
  if (!answer || answer->path.empty()) return false;
  std::string path = answer->path;
  // The dialog's default extension: a name without one gets ".eff".
  if (fs::path(path).extension().empty()) path += ".eff";
  settings_.saveAsDir = folderOf(path);
  // The check comes after the default extension, so "a" is saved as "a.eff" while "a.txt" is
  // silently refused.
  if (!containsIgnoringCase(path, ".eff")) return false;
  const auto comment = prompter_.askText("Input comment of this data.", "COMMENT", "");
  // A cancelled comment aborts the save; an empty comment is accepted.
  if (!comment) return false;

  EfficiencyFile file;
  file.dateText = fileDateText(now);
  file.comment = *comment;
  file.curve = curve_;
  file.points = points_;
  const FileStatus written = efficiency::saveEfficiencyFile(path, file);
  if (!written.ok) {
    prompter_.showMessage(written.message, "Error...", MessageIcon::Critical);
    return false;
  }
  fileDate_ = file.dateText;
  // The shown comment is taken from the fourth line of the file text as efficiencyFileLines builds
  // it, so it matches what was written.
  fileComment_ = efficiencyFileLines(file)[3];
  return true;
}

bool CalibrationSession::cal() {
  const FitOutcome fit = fitEfficiencyCurve(points_);
  if (!fit.ok) {
    showError(fit.message);
    return false;
  }
  curve_ = fit.curve;
  // A fresh fit belongs to no file, so the old file date and comment are cleared.
  fileDate_.clear();
  fileComment_.clear();
  std::string notice = fit.notice;
  // The fit's notice and the list of skipped points are joined by a blank line, and one message
  // shows both.
  if (!fit.skippedPoints.empty()) {
    if (!notice.empty()) notice += "\r\n\r\n";
    notice += "Points left out of the fit:";
    for (const auto& s : fit.skippedPoints) notice += "\r\n" + s;
  }
  if (!notice.empty()) prompter_.showMessage(notice, "Check...", MessageIcon::Information);
  return true;
}

void CalibrationSession::eraseAll() {
  points_.clear();
  curve_ = EfficiencyCurve{};
  axes_ = PlotAxes{};
  cursor_ = 0;
  fileDate_.clear();
  fileComment_.clear();
}

void CalibrationSession::toggleExclusion() {
  const auto at = cursor();
  if (!at) return;
  // A point is excluded by flipping the sign of its energy, so a second toggle restores it.
  points_[*at].energy = -points_[*at].energy;
}

void CalibrationSession::moveCursor(int step) {
  if (points_.empty()) return;
  const long last = static_cast<long>(points_.size()) - 1;
  const long now = std::min(static_cast<long>(cursor_), last);
  // A cursor past the end is first pulled to the last point, then moved and clamped: at cursor 1,
  // a step of -3 gives 0.
  cursor_ = static_cast<std::size_t>(std::clamp(now + step, 0L, last));
}

const std::string& CalibrationSession::jump(std::string_view energyText) {
  const auto energy = leadingNumber(energyText);
  // With no leading number, or no text from jumpText, the box keeps its last text.
  if (energy) {
    if (const auto text = jumpText(curve_, *energy)) jumpBox_ = *text;
  }
  return jumpBox_;
}

PlotContent CalibrationSession::plotContent() const {
  PlotContent c;
  // Points to the session's own points and curve, so it shows later changes and must not outlive
  // the session.
  c.points = &points_;
  c.curve = &curve_;
  c.axes = axes_;
  c.selected = cursor();
  return c;
}

std::vector<std::string> CalibrationSession::resultPageLines(const CivilDateTime& now) const {
  return efficiency::resultPageLines(fileDate_, fileComment_, curve_, now);
}

bool CalibrationSession::saveSettings() {
  const FileStatus saved = saveSettingsFile(settingsFilePath(settings_.systemDir), settings_);
  if (!saved.ok) {
    prompter_.showMessage(saved.message, "Error...", MessageIcon::Critical);
    return false;
  }
  return true;
}

std::vector<std::string> resultPageLines(const std::string& fileDate, const std::string& comment,
                                         const EfficiencyCurve& curve, const CivilDateTime& now) {
  // A title line with the current time, then header and value pairs for the file date, comment,
  // boundary, parameters and errors, ending with an empty line.
  return {PrintLine().item("Selkin RESULT").skipZone().skipZone().item(toDisplayText(now)).text(),
          kOlderDateHeader,
          fileDate,
          kCommentHeader,
          comment,
          kBoundaryHeader,
          generalNumberText(curve.boundary),
          kOlderParameterHeader,
          parameterLine(curve.p),
          kErrorHeader,
          parameterLine(curve.s),
          ""};
}

}  // namespace orvane::efficiency
