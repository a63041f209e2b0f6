#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/civil_date.h"
#include "common/prompter.h"

namespace orvane::nuclides {
class NuclideDatabase;
}

namespace orvane::efficiency {

// The registry of standard sources that the "Option" window keeps: the standard nuclides that a source may name,
// and the labelled sources (one physical source each, with its certificate).

inline constexpr std::size_t kMaxStandardNuclides = 65;  // positions 0 to 64
inline constexpr std::size_t kMaxSourceLabels = 129;     // positions 0 to 128

// Widths of the fixed fields of a label record (64 characters in all).
inline constexpr std::size_t kLabelWidth = 24;
inline constexpr std::size_t kNuclideWidth = 8;
inline constexpr std::size_t kDateWidth = 12;
inline constexpr std::size_t kActivityWidth = 10;
inline constexpr std::size_t kActivityErrorWidth = 10;
inline constexpr std::size_t kLabelRecordWidth =
    kLabelWidth + kNuclideWidth + kDateWidth + kActivityWidth + kActivityErrorWidth;

// The standard nuclides of a new registry, in this order.
std::vector<std::string> defaultStandardNuclides();

// A message for the person: its text, the title of the box and its icon.
struct Notice {
  std::string text;
  std::string title;
  MessageIcon icon = MessageIcon::Warning;
};

// One standard source: fixed-width texts, left-aligned, blank-padded or cut to width.
struct SourceLabel {
  std::string label;          // 24: free text naming the source
  std::string nuclide;        // 8: a name of the standard nuclide list ("Eu-152g ")
  std::string date;           // 12: "YYYYMMDDHHMM", the reference time of the certified activity
  std::string activity;       // 10: Bq at that time, as typed
  std::string activityError;  // 10: its uncertainty in Bq, as typed

  // The label built from typed texts, each fitted to its width.
  static SourceLabel fromTexts(std::string_view label, std::string_view nuclide, std::string_view date,
                               std::string_view activity, std::string_view activityError);
  // The label cut from a record of the settings file at characters 1, 25, 33, 45 and 55 (a short record is padded).
  static SourceLabel fromRecord(std::string_view record);
  // The five fields joined: 64 characters.
  std::string record() const;

  bool operator==(const SourceLabel&) const = default;
};

// What the "Add" of the label page holds in its boxes.
struct LabelInput {
  std::string label;
  std::string nuclide;
  std::string date;
  std::string activity;
  std::string activityError;
};

// Checks the boxes of a new label. Every check runs and the message of the last failing one is returned ("Too early
// Year", "Check Month", "Check Date", "Check Hour", "Check Min", "Check Date", "Check error(Bq)",
// "Check Activity(Bq)", "Check Std Nucl", "Check Label"); empty when all pass.
//  - The date is twelve digits "YYYYMMDDHHMM" of a real calendar date: a day past the end of its month is refused
//    with "Check Date". Hour 00 is accepted (certificates are dated at midnight) and so is hour 24, which is 00 of
//    the next day.
//  - The activity must be a number above 0 and the error a number of 0 or more, each at most 10 characters (the
//    width of its field, so that no digit is cut off the stored text).
std::string validateLabel(const LabelInput& input);

// The certificate of a label read for the decay correction.
struct Certificate {
  CivilDateTime date;
  double activity = 0.0;       // Bq at `date`
  double activityError = 0.0;  // Bq
};

// The reference time of a "YYYYMMDDHHMM" text (hour 24 is 00:00 of the next day), or why it is no valid date.
DateParse parseCertificateDate(std::string_view digits);

// The label's certificate, or a message naming the label (its number counted from 1) and what is wrong.
struct CertificateRead {
  std::optional<Certificate> value;
  std::string message;
};
CertificateRead readCertificate(const SourceLabel& label, int labelNumber);

// The registry and the three settings of the "Option" window.
class StandardSources {
 public:
  StandardSources();

  const std::vector<std::string>& nuclides() const { return nuclides_; }
  const std::vector<SourceLabel>& labels() const { return labels_; }

  // Replaces the lists as read from a settings file; entries past the capacity are dropped and counted in the
  // returned number.
  std::size_t setNuclides(std::vector<std::string> names);
  std::size_t setLabels(std::vector<SourceLabel> labels);

  // Appends a label after validateLabel(); a refusal says why and adds nothing. A 130th label is refused with
  // "List > 128".
  std::optional<Notice> addLabel(const LabelInput& input);
  // Removes labels r1 to r2 (grid rows counted from 1); nothing happens for an empty list, a selection running
  // upwards or rows outside the list.
  bool deleteLabels(int firstRow, int lastRow);

  // The outcome of "Add" on the nuclide page.
  struct NuclideAdd {
    std::optional<Notice> refusal;  // shown to the person; nothing added
    std::string elementBox;         // the boxes as the window shows them afterwards
    std::string massBox;
    bool added = false;
  };
  // Checks element and mass against the database and appends the name; a 66th name is refused with "List > 64".
  NuclideAdd addNuclide(nuclides::NuclideDatabase& database, std::string_view elementBox, std::string_view massBox);
  // Removes the name at a list position; position 0 (the first name) and positions outside the list do nothing.
  bool deleteNuclide(int position);

 private:
  std::vector<std::string> nuclides_;
  std::vector<SourceLabel> labels_;
};

// Text trimmed of blanks and tabs at both ends.
std::string trimmedText(std::string_view text);

}  // namespace orvane::efficiency
