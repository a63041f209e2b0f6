/*
 * Keeps the registry of standard sources for the option window: a list of standard nuclide names
 * and a list of labelled sources. Each label is five fixed-width text fields that join into one
 * 64-character record of the settings file. Typed boxes pass through validateLabel before addLabel
 * trims and fits them into a label. Stored labels are turned into numbers later by
 * readCertificate, which uses parseCertificateDate and the same amount rule as the validation.
 * Both lists are capped, whether setNuclides and setLabels fill them from a file or addLabel and
 * addNuclide add one entry at a time.
 */
#include "efficiency/standard_sources.h"

#include <cmath>

#include "common/number_parse.h"
#include "common/rounding.h"
#include "nuclides/standard_nuclide.h"

namespace orvane::efficiency {
namespace {

// Cuts the text to width, then pads it with blanks, so the result always has exactly `width`
// characters; "Eu-152g" at width 8 gives "Eu-152g ".
std::string fitted(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

// An empty text does not count as all digits, so an empty date box fails the twelve-digit test.
bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A numeric part of the date box: characters from `first` (counted from 1), read by their leading number and
// rounded; empty when the part holds no number.
std::optional<int> datePart(std::string_view date, std::size_t first, std::size_t length) {
  // A date shorter than `first` has no such part. For "201711010000", first 5 and length 2 take
  // "11", which reads as 11.
  if (date.size() < first) return std::nullopt;
  const auto value = leadingNumber(date.substr(first - 1, length));
  if (!value) return std::nullopt;
  return roundHalfEvenToInt32(*value);
}

// An absent value is never in range, so a part with no number fails like an out-of-range one.
bool inRange(const std::optional<int>& value, int low, int high) {
  return value && *value >= low && *value <= high;
}

// A typed amount in Bq: the whole box must be one finite number that fits the field.
std::optional<double> typedAmount(std::string_view text, std::size_t width) {
  const std::string t = trimmedText(text);
  // A text longer than the field would lose characters in the stored record, so "12345678901" (11
  // characters) is refused for a 10-wide field even though it is a number.
  if (t.empty() || t.size() > width) return std::nullopt;
  const auto value = numberField(t);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

Notice errorNotice(std::string text) {
  return Notice{std::move(text), "ERROR", MessageIcon::Warning};
}

}  // namespace

// Only blanks and tabs are removed; any other character at the ends, such as a line end, stays.
std::string trimmedText(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

std::vector<std::string> defaultStandardNuclides() {
  return {"Am-241g", "Ba-133g", "Co- 60g", "Co- 57g", "Cs-137g", "Eu-152g",
          "Mn- 56g", "Na- 22g", "Sb-125g", "Ta-182g", "Y - 88g"};
}

SourceLabel SourceLabel::fromTexts(std::string_view label, std::string_view nuclide, std::string_view date,
                                   std::string_view activity, std::string_view activityError) {
  return SourceLabel{fitted(label, kLabelWidth), fitted(nuclide, kNuclideWidth), fitted(date, kDateWidth),
                     fitted(activity, kActivityWidth), fitted(activityError, kActivityErrorWidth)};
}

SourceLabel SourceLabel::fromRecord(std::string_view record) {
  // Padding the record to 64 characters first keeps every substr below inside the string, so a
  // short or empty record yields blank fields.
  const std::string r = fitted(record, kLabelRecordWidth);
  std::size_t at = 0;
  // Each call hands out the next `width` characters and moves `at` on, so the five calls must stay
  // in record order.
  auto take = [&](std::size_t width) {
    std::string field = r.substr(at, width);
    at += width;
    return field;
  };
  SourceLabel l;
  l.label = take(kLabelWidth);
  l.nuclide = take(kNuclideWidth);
  l.date = take(kDateWidth);
  l.activity = take(kActivityWidth);
  l.activityError = take(kActivityErrorWidth);
  return l;
}

// Each field is fitted again here, so the record stays 64 characters even if a field was set to
// another length.
std::string SourceLabel::record() const {
  return fitted(label, kLabelWidth) + fitted(nuclide, kNuclideWidth) + fitted(date, kDateWidth) +
         fitted(activity, kActivityWidth) + fitted(activityError, kActivityErrorWidth);
}

std::string validateLabel(const LabelInput& input) {
  const std::string date = trimmedText(input.date);
  std::string message;
  const auto year = datePart(date, 1, 4);
  const auto month = datePart(date, 5, 2);
  const auto day = datePart(date, 7, 2);
  const auto hour = datePart(date, 9, 2);
  const auto minute = datePart(date, 11, 2);
  // Each failing check overwrites the message, so the last failing one wins. With the other boxes
  // valid, "2017130100xx" ends with "Check Date" from the digit test, although the month also
  // fails.
  if (!year || *year < 1950) message = "Too early Year";
  if (!inRange(month, 1, 12)) message = "Check Month";
  bool dayOk = inRange(day, 1, 31);
  // The calendar is consulted only when the year and month are usable, so "201702310000" fails
  // here. A day of 32 already fails the range test.
  if (dayOk && year && inRange(month, 1, 12)) {
    dayOk = isValidDateTime(CivilDateTime{*year, *month, *day, 0, 0, 0});
  }
  if (!dayOk) message = "Check Date";
  // Hour 24 passes this test; parseCertificateDate later reads it as 00:00 of the next day.
  if (!inRange(hour, 0, 24)) message = "Check Hour";
  if (!inRange(minute, 0, 59)) message = "Check Min";
  if (date.size() != kDateWidth || !allDigits(date)) message = "Check Date";
  const auto error = typedAmount(input.activityError, kActivityErrorWidth);
  if (!error || *error < 0.0) message = "Check error(Bq)";
  const auto activity = typedAmount(input.activity, kActivityWidth);
  // An activity of 0 is refused, while an error of exactly 0 passes the test above.
  if (!activity || !(*activity > 0.0)) message = "Check Activity(Bq)";
  // Only emptiness is checked, so a nuclide name that is not in the standard list still passes.
  if (trimmedText(input.nuclide).empty()) message = "Check Std Nucl";
  if (trimmedText(input.label).empty()) message = "Check Label";
  return message;
}

DateParse parseCertificateDate(std::string_view digits) {
  DateParse out;
  const std::string d = trimmedText(digits);
  if (d.size() != kDateWidth || !allDigits(d)) {
    out.message = "\"" + d + "\" is not a date of twelve digits YYYYMMDDHHMM";
    return out;
  }
  // std::stoi runs only after the twelve-digit test, so every part it parses is all digits.
  auto part = [&](std::size_t at, std::size_t n) { return std::stoi(d.substr(at, n)); };
  CivilDateTime t{part(0, 4), part(4, 2), part(6, 2), part(8, 2), part(10, 2), 0};
  // Hour 24 is validated as hour 0 of the same day and then moved one day on: "201711012400" gives
  // 2017-11-02 00:00.
  const bool nextDay = t.hour == 24;
  if (nextDay) t.hour = 0;
  if (!isValidDateTime(t)) {
    out.message = "\"" + d + "\" is no valid date and time";
    return out;
  }
  out.value = nextDay ? addSeconds(t, 86400) : t;
  return out;
}

CertificateRead readCertificate(const SourceLabel& label, int labelNumber) {
  CertificateRead out;
  const std::string name = "label " + std::to_string(labelNumber) + " (\"" + trimmedText(label.label) + "\")";
  const DateParse date = parseCertificateDate(label.date);
  // The checks stop at the first failure, in the order date, activity, error; validateLabel
  // instead runs every check.
  if (!date.value) {
    out.message = "The calibration date of " + name + " cannot be used: " + date.message + ".";
    return out;
  }
  const auto activity = typedAmount(label.activity, kActivityWidth);
  if (!activity || !(*activity > 0.0)) {
    out.message = "The activity of " + name + " is not a number above 0 Bq.";
    return out;
  }
  const auto error = typedAmount(label.activityError, kActivityErrorWidth);
  if (!error || *error < 0.0) {
    out.message = "The activity error of " + name + " is not a number of 0 Bq or more.";
    return out;
  }
  out.value = Certificate{*date.value, *activity, *error};
  return out;
}

// A new registry starts with the eleven default nuclides and no labels.
StandardSources::StandardSources() : nuclides_(defaultStandardNuclides()) {}

std::size_t StandardSources::setNuclides(std::vector<std::string> names) {
  // The first entries are kept: 70 names give 5 dropped and keep 65, at positions 0 to 64.
  const std::size_t dropped = names.size() > kMaxStandardNuclides ? names.size() - kMaxStandardNuclides : 0;
  names.resize(names.size() - dropped);
  nuclides_ = std::move(names);
  return dropped;
}

std::size_t StandardSources::setLabels(std::vector<SourceLabel> labels) {
  const std::size_t dropped = labels.size() > kMaxSourceLabels ? labels.size() - kMaxSourceLabels : 0;
  labels.resize(labels.size() - dropped);
  labels_ = std::move(labels);
  return dropped;
}

std::optional<Notice> StandardSources::addLabel(const LabelInput& input) {
  const std::string message = validateLabel(input);
  if (!message.empty()) return errorNotice(message);
  // Validation runs before the capacity test, so an invalid label offered to a full list gets its
  // validation message instead.
  if (labels_.size() >= kMaxSourceLabels) return Notice{"List > 128", "error", MessageIcon::Warning};
  // The label, date and amounts are trimmed before fitting, while the nuclide box is fitted as
  // typed, so its leading blanks are kept.
  labels_.push_back(SourceLabel::fromTexts(trimmedText(input.label), input.nuclide, trimmedText(input.date),
                                           trimmedText(input.activity), trimmedText(input.activityError)));
  return std::nullopt;
}

bool StandardSources::deleteLabels(int firstRow, int lastRow) {
  // Rows count from 1 and both ends are included.
  if (labels_.empty() || firstRow > lastRow || firstRow < 1 || lastRow > static_cast<int>(labels_.size())) {
    return false;
  }
  // Rows 2 to 3 erase indices 1 and 2, because the end iterator at `lastRow` is exclusive.
  labels_.erase(labels_.begin() + (firstRow - 1), labels_.begin() + lastRow);
  return true;
}

StandardSources::NuclideAdd StandardSources::addNuclide(nuclides::NuclideDatabase& database,
                                                        std::string_view elementBox, std::string_view massBox) {
  NuclideAdd out;
  // The boxes start as typed, so a refusal for capacity or for a check error leaves the window
  // showing what the person entered.
  out.elementBox = std::string(elementBox);
  out.massBox = std::string(massBox);
  if (nuclides_.size() >= kMaxStandardNuclides) {
    out.refusal = Notice{"List > 64", "error", MessageIcon::Warning};
    return out;
  }
  const nuclides::StandardNuclideCheck check = nuclides::checkStandardNuclide(database, elementBox, massBox);
  if (!check.error.empty()) {
    out.refusal = errorNotice(check.error);
    return out;
  }
  // From here on the boxes show the element and mass as the check returned them, even when the
  // message refusal below follows.
  out.elementBox = check.element;
  out.massBox = check.massBox;
  if (!check.message.empty()) {
    out.refusal = errorNotice(check.message);
    return out;
  }
  nuclides_.push_back(check.name);
  // On success both boxes are emptied for the next entry.
  out.elementBox.clear();
  out.massBox.clear();
  out.added = true;
  return out;
}

bool StandardSources::deleteNuclide(int position) {
  // Position 0, the first name, is never removed, and a position equal to the list size lies
  // outside the list.
  if (position < 1 || position >= static_cast<int>(nuclides_.size())) return false;
  nuclides_.erase(nuclides_.begin() + position);
  return true;
}

}  // namespace orvane::efficiency
