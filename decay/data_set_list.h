#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/prompter.h"
#include "decay/data_set.h"
#include "decay/results.h"

namespace orvane::decay {

inline constexpr const char* kDataSetDialogCaption = "Morvel  Open file...";
inline constexpr const char* kDataSetListHeader =
    "^No |<Decay Data File                |<Date & Time        |<Comment                 |<Efficiency File      |<Eff "
    "comment      ";

// The comment of an efficiency file (its "[comments]" section: the last line before an empty line, a section or
// the end), or a message naming the file when it cannot be read or has no such section.
struct EfficiencyComment {
  bool ok = false;
  std::string comment;
  std::string message;
};
EfficiencyComment readEfficiencyComment(const std::string& path);

// The list of the "Morvel  Open file..." dialog: reports are added with "Set ddf" (their headers and peak lines are
// read at once, so a report that cannot be used is refused by name when it is chosen), paired with efficiency files
// with "Set eff", and removed with "Delete". The dialog works on its own list: the program's data set changes only
// when the dialog is closed with OK.
class DataSetList {
 public:
  explicit DataSetList(Prompter& prompter) : prompter_(prompter) {}

  // "Set ddf": adds the named reports of `folder`, in order. At 50 reports the adding stops with "Data >50".
  // Returns the number added; the folder becomes the report folder.
  int addReports(const std::string& folder, const std::vector<std::string>& names);
  // "Set eff": pairs the efficiency file with the given rows (from 0), or, when none is given, with the first
  // report that has none. False (after a message) when the file cannot be read or no report is left to pair.
  bool pairEfficiency(const std::string& path, const std::vector<int>& rows);
  // "Delete": removes the given rows.
  void removeRows(const std::vector<int>& rows);
  // OK: true when the dialog may close. When fewer reports have an efficiency file than there are reports, asks
  // "SET EFF data file !" / "Do you set eff file ?"; Yes keeps the dialog open.
  bool confirm();

  const DataSet& dataSet() const { return set_; }
  DataSet takeDataSet() { return std::move(set_); }
  const std::string& reportFolder() const { return reportFolder_; }
  GridText grid() const;

 private:
  Prompter& prompter_;
  DataSet set_;
  std::string reportFolder_;
};

}  // namespace orvane::decay
