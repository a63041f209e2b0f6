/*
 * Holds one peak report and computes efficiency points from it. The constructor reads the report
 * twice, once as plain lines for the text box and once parsed into a PeakReport, and prepares its
 * peaks. setEfficiency stores the typed tolerance and cutoff in the shared settings, then gathers
 * the nuclide's reference lines, the source certificate and the measurement start, and runs
 * computePoints. Every failure along that path goes to the prompter. Points and outcome are
 * replaced only when a computation succeeds, and rows formats whatever points are stored.
 */
#include "efficiency/report_points.h"

#include <cmath>

#include "common/number_parse.h"
#include "common/text_file.h"
#include "nuclides/database.h"
#include "nuclides/reference_lines.h"

namespace orvane::efficiency {
namespace {

// Caps the number of skipped matches listed in the notice.
constexpr std::size_t kMostSkippedShown = 20;

void takeSetting(std::string_view text, float& setting) {
  const auto value = leadingNumber(text);
  // A text with no leading number, or one outside float's range, leaves the setting unchanged.
  if (value && std::isfinite(static_cast<float>(*value))) setting = static_cast<float>(*value);
}

}  // namespace

ReportPoints::ReportPoints(const std::string& reportPath, SelkinSettings& settings, nuclides::NuclideDatabase& database,
                           Prompter& prompter)
    : settings_(settings), database_(database), prompter_(prompter), fileName_(reportPath) {
  // A failed text read ends construction with loaded_ false and the reader's message; the parse
  // below fails the same way.
  const TextLines lines = readTextFile(reportPath);
  if (!lines.ok) {
    message_ = lines.message;
    return;
  }
  for (const auto& line : lines.lines) text_ += line + "\n";
  PeakReportFile file = readPeakReport(reportPath);
  if (!file.ok) {
    message_ = file.message;
    return;
  }
  report_ = std::move(file.report);
  peaks_ = reportPeaks(report_);
  loaded_ = true;
}

std::vector<std::string> ReportPoints::labelChoices() const {
  std::vector<std::string> out;
  for (const auto& l : settings_.sources.labels()) out.push_back(l.label);
  return out;
}

bool ReportPoints::setEfficiency(std::optional<int> label, std::string_view toleranceText,
                                 std::string_view cutoffText) {
  // Settings are held by reference and updated before any check, so the typed values take effect
  // even when no label is chosen or the report failed to load.
  takeSetting(toleranceText, settings_.tolerance);
  takeSetting(cutoffText, settings_.cutoff);
  const auto& labels = settings_.sources.labels();
  if (!loaded_ || !label || *label < 0 || *label >= static_cast<int>(labels.size())) return false;
  const SourceLabel& source = labels[static_cast<std::size_t>(*label)];

  const nuclides::ReferenceData reference = nuclides::referenceLines(database_, source.nuclide);
  if (!reference.error.empty()) {
    prompter_.showMessage(reference.error, "ERROR", MessageIcon::Warning);
    return false;
  }
  if (!reference.found) {
    // The text "No data" goes into the report text rather than a message box; any other non-empty
    // message is shown, and an empty one fails silently.
    if (reference.message == "No data") {
      text_ += "No data\n";
    } else if (!reference.message.empty()) {
      prompter_.showMessage(reference.message, "ERROR", MessageIcon::Warning);
    }
    return false;
  }

  // The certificate reader takes the label number counted from 1.
  const CertificateRead certificate = readCertificate(source, *label + 1);
  if (!certificate.value) {
    prompter_.showMessage(certificate.message, "ERROR", MessageIcon::Warning);
    return false;
  }
  // Without a start time no decay can be computed; the text tells a missing date line apart from a
  // date that does not parse.
  if (!report_.header.start) {
    const std::string why = report_.header.dateText ? "its date \"" + *report_.header.dateText +
                                                          "\" does not read: " + report_.header.dateProblem
                                                    : std::string("it has no \"Date      : \" line");
    prompter_.showMessage(fileName_ + ": the measurement time is not known: " + why + ".", "ERROR",
                          MessageIcon::Warning);
    return false;
  }

  PointsRequest request;
  request.certificate = *certificate.value;
  request.measured = *report_.header.start;
  request.halfLifeSeconds = reference.halfLifeSeconds;
  request.lines = reference.lines;
  request.tolerance = settings_.tolerance;
  request.cutoff = settings_.cutoff;
  request.label = *label;
  PointsOutcome outcome = computePoints(peaks_, request);
  if (!outcome.ok) {
    prompter_.showMessage(outcome.message, "ERROR", MessageIcon::Warning);
    return false;
  }
  // Reached only on success; each earlier return keeps the points and outcome of the previous
  // call.
  outcome_ = std::move(outcome);
  points_ = outcome_.points;

  // One notice covers an empty result and skipped matches together, its parts separated by a blank
  // line with "\r\n" breaks.
  if (!outcome_.skipped.empty() || points_.empty()) {
    std::string notice;
    if (points_.empty()) {
      notice = "No peak of the report lies within " + floatText(settings_.tolerance) + " keV of a line of " +
               trimmedText(source.nuclide) + " above the cutoff.";
    }
    if (!outcome_.skipped.empty()) {
      if (!notice.empty()) notice += "\r\n\r\n";
      notice += "Matches that give no point:";
      for (std::size_t i = 0; i < outcome_.skipped.size() && i < kMostSkippedShown; ++i) {
        notice += "\r\n" + outcome_.skipped[i];
      }
      // With 25 skipped matches the first 20 are listed, followed by "... and 5 more".
      if (outcome_.skipped.size() > kMostSkippedShown) {
        notice += "\r\n... and " + std::to_string(outcome_.skipped.size() - kMostSkippedShown) + " more";
      }
    }
    prompter_.showMessage(notice, "Check...", MessageIcon::Information);
  }
  // True even when no point came out, since the computation itself was not refused.
  return true;
}

std::vector<PointRow> ReportPoints::rows() const {
  std::vector<PointRow> out;
  out.reserve(points_.size());
  for (const auto& p : points_) out.push_back(pointRow(p));
  return out;
}

}  // namespace orvane::efficiency
