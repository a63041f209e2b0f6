/*
 * Backs the open-file dialog's list. It reads reports into its own DataSet through readDecayReport
 * and addReport, pairs rows with efficiency files, removes rows and renders the grid. Every
 * refusal or limit is shown through the Prompter rather than returned. The methods change only
 * set_ and reportFolder_, and the caller can take the data set with takeDataSet.
 */
#include "decay/data_set_list.h"

#include <algorithm>

#include "common/text_file.h"
#include "decay/morvel_state.h"

namespace orvane::decay {

EfficiencyComment readEfficiencyComment(const std::string& path) {
  EfficiencyComment out;
  const TextLines file = readTextFile(path);
  if (!file.ok) {
    out.message = file.message;
    return out;
  }
  const auto& lines = file.lines;
  // The section header must match a whole line exactly, with no trimming.
  const auto at = std::find(lines.begin(), lines.end(), "[comments]");
  if (at == lines.end()) {
    out.message = path + ": is no efficiency file (it has no \"[comments]\" section).";
    return out;
  }
  // Each line of the section overwrites the comment, so "[comments]", "a", "b", "" gives "b". A
  // section followed at once by an empty line still succeeds, with an empty comment.
  for (auto it = at + 1; it != lines.end() && !it->empty() && it->front() != '['; ++it) out.comment = *it;
  out.ok = true;
  return out;
}

int DataSetList::addReports(const std::string& folder, const std::vector<std::string>& names) {
  std::string dir = folder;
  // The trailing slash lets names be joined directly, and reportFolder_ keeps it.
  if (dir.empty() || dir.back() != '/') dir += '/';
  int added = 0;
  for (const std::string& name : names) {
    // This is checked before each read, so a list already at 50 reads nothing and still warns.
    if (static_cast<int>(set_.files.size()) >= kMaxDataFiles) {
      prompter_.showMessage(kTooManyFilesMessage, kMessageTitle, MessageIcon::Warning);
      break;
    }
    const ReportReading reading = readDecayReport(dir + name);
    if (!reading.ok) {
      prompter_.showMessage(reading.message, kMessageTitle, MessageIcon::Warning);
      // An unusable report is named in a warning, and the remaining names are still tried.
      continue;
    }
    const AddOutcome outcome = addReport(set_, reading);
    if (outcome.added) ++added;
    // A message can come with a successful add when the list has just reached 50, so it is shown
    // before the loop stops.
    if (!outcome.message.empty()) prompter_.showMessage(outcome.message, kMessageTitle, MessageIcon::Warning);
    if (outcome.full) break;
  }
  reportFolder_ = dir;
  return added;
}

bool DataSetList::pairEfficiency(const std::string& path, const std::vector<int>& rows) {
  std::vector<int> targets;
  for (int r : rows) {
    // Out-of-range rows are dropped silently; if all of them are, the fallback below applies.
    if (r >= 0 && r < static_cast<int>(set_.files.size())) targets.push_back(r);
  }
  if (targets.empty()) {
    for (int r = 0; r < static_cast<int>(set_.files.size()); ++r) {
      if (set_.files[static_cast<std::size_t>(r)].efficiencyPath.empty()) {
        targets.push_back(r);
        break;
      }
    }
  }
  if (targets.empty()) {
    prompter_.showMessage("Every report of the list has its efficiency file; select the rows to pair anew.",
                          kMessageTitle, MessageIcon::Information);
    return false;
  }
  // The file is read after the targets are known but before any row changes, so an unreadable file
  // leaves every pairing as it was.
  const EfficiencyComment comment = readEfficiencyComment(path);
  if (!comment.ok) {
    prompter_.showMessage(comment.message, kMessageTitle, MessageIcon::Warning);
    return false;
  }
  for (int r : targets) {
    DataFile& f = set_.files[static_cast<std::size_t>(r)];
    f.efficiencyPath = path;
    f.efficiencyComment = comment.comment;
  }
  return true;
}

void DataSetList::removeRows(const std::vector<int>& rows) {
  std::vector<int> sorted = rows;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  // Rows are removed highest first, so removing one never shifts a row still to be removed.
  // Example: removing rows 1 and 3 of 5 takes row 3 first (row 4's peaks become file 3), then row
  // 1 (files 2 and 3 become 1 and 2).
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
    const int r = *it;
    if (r < 0 || r >= static_cast<int>(set_.files.size())) continue;
    set_.files.erase(set_.files.begin() + r);
    std::vector<PeakEntry> kept;
    for (PeakEntry p : set_.peaks) {
      if (p.file == r) continue;
      if (p.file > r) --p.file;
      kept.push_back(p);
    }
    set_.peaks = std::move(kept);
  }
}

bool DataSetList::confirm() {
  if (set_.efficiencyFiles() != static_cast<int>(set_.files.size())) {
    // Yes means more files are to be paired, so the dialog stays open; No lets it close with
    // unpaired reports.
    if (prompter_.askYesNo(kSetEffQuestion, kMessageTitle, MessageIcon::Question)) return false;
  }
  return true;
}

GridText DataSetList::grid() const {
  GridText g;
  g.header = kDataSetListHeader;
  for (std::size_t i = 0; i < set_.files.size(); ++i) {
    const DataFile& f = set_.files[i];
    g.rows.push_back(
        {std::to_string(i + 1), f.path, toDisplayText(f.start), f.comment, f.efficiencyPath, f.efficiencyComment});
  }
  return g;
}

}  // namespace orvane::decay
