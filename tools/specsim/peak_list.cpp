#include "tools/specsim/peak_list.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "tools/specsim/text_number.h"

namespace orvane::specsim {

namespace {

// Splits on runs of whitespace, so leading or trailing blanks give no empty words: "  ch 10  "
// gives {"ch", "10"}. The views point into `line` and are valid only while the caller's text is
// alive.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    const std::size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Case-insensitive comparison of single bytes, so "KEV", "Auto" and "TAIL" match their lower-case
// keywords.
bool sameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string quoted(std::string_view word) {
  return "'" + std::string(word) + "'";
}

// Used only in messages; %g keeps up to six significant digits, so 1460.83 prints as "1460.83".
std::string number(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

}  // namespace

Result<std::optional<PeakRequest>> parsePeakLine(std::string_view line, const std::string& origin) {
  using R = Result<std::optional<PeakRequest>>;
  const auto fail = [&origin](const std::string& what) { return R::failure(origin + ": " + what); };

  // Everything from the first '#' is dropped. "ch 100 50 auto # note" keeps four words, and a line
  // that starts with '#' becomes blank.
  if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  const std::vector<std::string_view> w = splitWords(line);
  // A blank line succeeds with no peak rather than failing, so callers can tell an empty line from
  // a bad one.
  if (w.empty()) return R::success(std::nullopt);

  PeakRequest p;
  p.origin = origin;
  if (sameWord(w[0], "ch")) {
    p.unit = PeakRequest::Unit::Channel;
  } else if (sameWord(w[0], "keV")) {
    p.unit = PeakRequest::Unit::Energy;
  } else {
    return fail("a peak starts with 'ch' or 'keV' and its position, not " + quoted(w[0]));
  }
  const char* const positionName = p.unit == PeakRequest::Unit::Channel ? "channel" : "energy";
  if (w.size() < 2) return fail(std::string("the ") + positionName + " is missing");
  const auto position = parseNumber(w[1]);
  if (!position) return fail(std::string("the ") + positionName + " " + quoted(w[1]) + " is not a number");
  p.position = *position;
  // A channel position may still be negative or too large here; parsePeakLine does not know the
  // channel count, so resolvePeaks checks the range later.
  if (p.unit == PeakRequest::Unit::Energy && p.position <= 0.0) return fail("the energy must be above 0 keV");

  if (w.size() < 3) return fail("the area (counts) is missing");
  const auto area = parseNumber(w[2]);
  if (!area) return fail("the area " + quoted(w[2]) + " is not a number");
  if (*area <= 0.0) return fail("the area must be greater than 0");
  p.area = *area;

  if (w.size() < 4) return fail("the FWHM (channels, or 'auto') is missing");
  // For 'auto', fwhm stays empty so that resolvePeaks takes the width from the FWHM calibration.
  if (!sameWord(w[3], "auto")) {
    const auto fwhm = parseNumber(w[3]);
    if (!fwhm) return fail("the FWHM " + quoted(w[3]) + " is neither a number nor 'auto'");
    if (*fwhm <= 0.0) return fail("the FWHM must be greater than 0 channels");
    p.fwhm = *fwhm;
  }

  bool haveTail = false;
  bool haveStep = false;
  // Optional words are read in keyword–value pairs from the fifth word on, in either order and
  // each at most once. "keV 662 1e4 auto step 0.02 tail 3" sets the step first, then the tail.
  for (std::size_t i = 4; i < w.size(); i += 2) {
    const bool isTail = sameWord(w[i], "tail");
    const bool isStep = sameWord(w[i], "step");
    if (!isTail && !isStep) return fail("unknown word " + quoted(w[i]) + " (expected 'tail T' or 'step S')");
    const std::string key = isTail ? "tail" : "step";
    if ((isTail && haveTail) || (isStep && haveStep)) return fail("'" + key + "' is given twice");
    if (i + 1 >= w.size()) return fail("'" + key + "' needs a value");
    const auto value = parseNumber(w[i + 1]);
    if (!value) return fail("the " + key + " value " + quoted(w[i + 1]) + " is not a number");
    if (isTail) {
      if (*value <= 0.0) return fail("the tail distance must be greater than 0 channels");
      p.tail = *value;
      haveTail = true;
    } else {
      // The step fraction may be 0 or 1 itself, while the tail distance must be strictly positive.
      if (*value < 0.0 || *value > 1.0) return fail("the step fraction must lie between 0 and 1");
      p.step = *value;
      haveStep = true;
    }
  }
  return R::success(p);
}

Result<std::vector<PeakRequest>> parsePeakList(std::string_view text, const std::string& sourceName) {
  using R = Result<std::vector<PeakRequest>>;
  std::vector<PeakRequest> peaks;
  std::size_t start = 0;
  int lineNumber = 0;
  // A text that ends in '\n' gives no extra empty line, because the loop stops once start reaches
  // the end. The last line is still read when it has no newline.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Removes the '\r' of CRLF line endings so that it does not end up glued to the last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lineNumber;
    start = end + 1;
    auto parsed = parsePeakLine(line, sourceName + ", line " + std::to_string(lineNumber));
    if (!parsed.ok()) return R::failure(parsed.error());
    if (parsed.value()) peaks.push_back(std::move(*parsed.value()));
  }
  return R::success(std::move(peaks));
}

Result<std::vector<Peak>> resolvePeaks(const std::vector<PeakRequest>& requests, const EnergyCalibration& calibration,
                                       const FwhmCalibration& fwhmCalibration, int channels) {
  using R = Result<std::vector<Peak>>;
  std::vector<Peak> peaks;
  // The highest valid channel: for 8192 channels, 8191. A position equal to it is accepted.
  const double last = channels - 1;
  for (const PeakRequest& r : requests) {
    Peak p;
    if (r.unit == PeakRequest::Unit::Energy) {
      const auto channel = calibration.channelOf(r.position);
      if (!channel) {
        return R::failure(r.origin + ": the energy calibration does not reach " + number(r.position) +
                          " keV on a rising branch");
      }
      p.channel = *channel;
    } else {
      p.channel = r.position;
    }
    if (p.channel < 0.0 || p.channel > last) {
      return R::failure(r.origin + ": the peak lies at channel " + number(p.channel) + ", outside channels 0 to " +
                        std::to_string(channels - 1));
    }
    // The energy is recomputed from the resolved channel even for keV peaks, so it follows the
    // same calibration that placed the peak.
    p.energy = calibration.energyAt(p.channel);
    p.area = r.area;
    p.fwhm = r.fwhm ? *r.fwhm : fwhmCalibration.fwhmAt(p.channel);
    // The negated comparison also rejects NaN. Only an 'auto' width can fail here, because
    // explicit widths were already required to be above 0 in parsePeakLine.
    if (!(p.fwhm > 0.0)) {
      return R::failure(r.origin + ": the FWHM calibration gives " + number(p.fwhm) + " channels at channel " +
                        number(p.channel) + "; give the FWHM instead of 'auto'");
    }
    p.tail = r.tail;
    p.step = r.step;
    peaks.push_back(p);
  }
  return R::success(std::move(peaks));
}

}  // namespace orvane::specsim
