/*
 * Holds what a session works on: the typed fields, the data set, the points built from them, the
 * settings and the last fit. Commands read and check the fields, report each problem through the
 * prompter as a message, and return false. Points are rebuilt from the data set, energy window and
 * EOB before every fit. plotTabSelected keeps a fit only when it succeeded, and
 * saveDecayFileCommand needs such a fit.
 */
#include "decay/morvel_state.h"

#include <cmath>
#include <filesystem>

#include "common/number_parse.h"
#include "common/text_file.h"
#include "decay/half_life.h"
#include "decay/workbook.h"

namespace orvane::decay {
namespace {

namespace fs = std::filesystem;

// Strips only spaces and tabs.
std::string trimmed(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

// A number field: empty counts as 0; a text that is no number is refused.
std::optional<float> singleField(const std::string& text) {
  const std::string t = trimmed(text);
  if (t.empty()) return 0.0f;
  const auto v = numberField(t);
  // The finiteness test is made after narrowing to float, so 1e39 becomes infinite and is refused.
  if (!v || !std::isfinite(static_cast<float>(*v))) return std::nullopt;
  return static_cast<float>(*v);
}

}  // namespace

// Only a path with a file name but no extension gets one: "run" becomes "run.dcy", while "run.txt"
// and a path ending in a separator stay as they are.
std::string withDefaultExtension(const std::string& path, const std::string& extension) {
  const fs::path p(path);
  if (p.filename().empty() || p.has_extension()) return path;
  return path + "." + extension;
}

MorvelState::MorvelState(Prompter& prompter, std::string systemDir)
    : prompter_(prompter), systemDir_(std::move(systemDir)) {
  settings_.systemDir = systemDir_;
}

void MorvelState::loadSettings() {
  loadSettingsFile(settingsPath(), settings_);
  // The directory given to the constructor always wins over the one in the file.
  settings_.systemDir = systemDir_;
}

bool MorvelState::saveSettings() {
  settings_.systemDir = systemDir_;
  const FileStatus status = saveSettingsFile(settingsPath(), settings_);
  if (!status.ok) message(status.message, MessageIcon::Critical);
  return status.ok;
}

void MorvelState::message(const std::string& text, MessageIcon icon) {
  prompter_.showMessage(text, kMessageTitle, icon);
}

void MorvelState::forgetFit() {
  lastFit_.reset();
}

bool MorvelState::readEnergyWindow(EnergyWindow& window) {
  const auto energy = singleField(fields_.energy);
  if (!energy) {
    message("Pk energy \"" + fields_.energy + "\" is not a number (keV).");
    return false;
  }
  const auto delta = singleField(fields_.delta);
  if (!delta) {
    message("delta E \"" + fields_.delta + "\" is not a number (keV).");
    return false;
  }
  window.energy = *energy;
  window.delta = *delta;
  return true;
}

bool MorvelState::readEob(CivilDateTime& eob) {
  const DateParse d = parseEobText(fields_.eob);
  if (!d.value) {
    message(d.message);
    return false;
  }
  eob = *d.value;
  return true;
}

bool MorvelState::rebuildPoints() {
  // Cleared first, so every failure leaves no points; an empty data set succeeds with none. eob_
  // changes only once both fields have been read.
  points_.clear();
  if (dataSet_.empty()) return true;
  EnergyWindow window;
  CivilDateTime eob;
  if (!readEnergyWindow(window) || !readEob(eob)) return false;
  eob_ = eob;
  DecayPoints built = buildDecayPoints(dataSet_, window, eob_);
  if (!built.ok) {
    message(built.message);
    return false;
  }
  points_ = std::move(built.points);
  return true;
}

void MorvelState::takeDataSet(DataSet set) {
  forgetFit();
  dataSet_ = std::move(set);
  workbookPath_.clear();
  // A typed EOB is kept; only a blank one is filled from the data set. A failed rebuild is only
  // reported through its message.
  if (trimmed(fields_.eob).empty()) fields_.eob = defaultEobText(dataSet_);
  rebuildPoints();
}

bool MorvelState::openWorkbookCommand() {
  FileDialogRequest request;
  request.title = "Open File...";
  request.filter = kWorkbookFilter;
  const auto answer = prompter_.askOpenFile(request);
  if (!answer || answer->path.empty()) return false;
  return openWorkbook(answer->path);
}

bool MorvelState::openWorkbook(const std::string& path) {
  WorkbookReading reading = readWorkbook(path);
  if (!reading.ok) {
    message(reading.message);
    return false;
  }
  // The state changes only after the workbook was read; the energy window is reset and EOB is
  // taken from the workbook.
  forgetFit();
  workbookPath_ = path;
  dataSet_ = std::move(reading.set);
  fields_.energy = "0";
  fields_.delta = "1";
  fields_.eob = toDigits(reading.eob);
  rebuildPoints();
  return true;
}

bool MorvelState::plotTabSelected() {
  if (!rebuildPoints()) return false;
  if (!fields_.decay) return false;

  // At least one component; at most that many of them refined.
  const int nc = fields_.components > 0 ? fields_.components : 1;
  const int nv = std::min(fields_.unknown, nc);
  FitSetup setup;
  for (int i = 1; i <= nc; ++i) {
    const std::string& text = fields_.halfLives[static_cast<std::size_t>(i - 1)];
    // A blank half-life gets its own short message before parsing.
    if (trimmed(text).empty()) {
      message("SET comp #" + std::to_string(i) + " HL !");
      return false;
    }
    const HalfLifeParse parsed = parseHalfLife(text, i);
    if (!parsed.value) {
      message(parsed.message);
      return false;
    }
    setup.components.push_back(*parsed.value);
  }
  setup.unknown = nv;
  status_ = statusLine(fields_.energy, nc, nv);

  const auto efficiency = storedPercent(fields_.efficiency);
  const auto branching = storedPercent(fields_.branching);
  // When both are bad, the efficiency is named.
  if (!efficiency || !branching) {
    message(std::string(!efficiency ? "Eff(%) \"" + fields_.efficiency : "B.R(%) \"" + fields_.branching) +
            "\" is not a number (percent).");
    return false;
  }

  auto record = std::make_unique<FitRecord>();
  record->setup = setup;
  record->points = points_;
  record->files = dataSet_.files;
  record->energyText = fields_.energy;
  record->efficiencyText = fields_.efficiency;
  record->branchingText = fields_.branching;
  record->efficiency = Efficiency{*efficiency, *branching};
  record->result = runDecayFit(setup, fitPointsOf(points_));

  // The temp report is written for failed fits too, with as much as the fit wrote. A failed fit
  // also drops the previous one, and a failed write is reported only after a successful fit.
  const FileStatus written = writeTextFile(tempReportPath(), record->result.report);
  if (!record->result.ok) {
    forgetFit();
    message(record->result.message + "\r\n" + record->result.reason, MessageIcon::Critical);
    return false;
  }
  lastFit_ = std::move(record);
  if (!written.ok) message(written.message);
  return true;
}

std::vector<std::string> MorvelState::reportText() const {
  if (lastFit_) return reportLines(*lastFit_);
  // Without a fit, the report shows the current fields with the typed number of components, each
  // at its default half-life.
  FitRecord none;
  none.files = dataSet_.files;
  none.energyText = fields_.energy;
  none.efficiencyText = fields_.efficiency;
  none.branchingText = fields_.branching;
  none.setup.components.resize(static_cast<std::size_t>(fields_.components > 0 ? fields_.components : 1));
  none.setup.unknown = fields_.unknown;
  return reportLines(none);
}

bool MorvelState::saveDecayFileCommand() {
  if (!lastFit_) {
    message("There is no fit to save: open a data set, set the components on \"Cal Option\" and show the PLOT tab.");
    return false;
  }
  FileDialogRequest request;
  request.title = "Save dcy";
  request.filter = kDecayFileFilter;
  request.suggestedName = "*.dcy";
  if (!settings_.saveAsDir.empty()) request.folder = settings_.saveAsDir;
  const auto answer = prompter_.askSaveFile(request);
  if (!answer || answer->path.empty()) return false;
  const std::string path = withDefaultExtension(answer->path, "dcy");
  // The folder is remembered even when the name is refused below.
  settings_.saveAsDir = fs::path(path).parent_path().string();
  const std::string name = fs::path(path).filename().string();
  if (name.find_first_of("*?") != std::string::npos) {
    message("\"" + name + "\" is a file pattern, not a file name: type a name for the decay file.");
    return false;
  }
  // A path with no ".dcy" anywhere is dropped without a message; a comment left empty is still
  // saved.
  if (path.find(".dcy") == std::string::npos) return false;
  const auto comment = prompter_.askText(kCommentPrompt, kCommentTitle, "");
  if (!comment) return false;
  const FileStatus status = writeTextFile(path, decayFileLines(localNow(), *comment, reportLines(*lastFit_)));
  if (!status.ok) {
    message(status.message, MessageIcon::Critical);
    return false;
  }
  return true;
}

}  // namespace orvane::decay
