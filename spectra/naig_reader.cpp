// NAIG E-560 serial dump, read as raw characters: comment, a fixed block, a marker, then seven-character fields.
#include "common/number_parse.h"
#include "spectra/reader_support.h"
#include "spectra/readers.h"
#include "spectra/spectrum_types.h"

namespace orvane::spectra {
namespace {

constexpr std::size_t kSkippedBlock = 2303;
constexpr std::size_t kFieldWidth = 7;

}  // namespace

ReadResult parseNaigE560(std::string_view bytes, const std::string& path) {
  using detail::failure;
  Spectrum s = resetSpectrum(static_cast<std::int16_t>(findSpectrumType(kTypeNaigE560)->mcaNumber));

  const std::size_t end = bytes.find('\x7f');
  if (end == std::string_view::npos) return failure(path, "no character 127 ends the comment");
  s.comment = recordComment(std::string(bytes.substr(0, end)));

  const std::size_t marker = end + 1 + kSkippedBlock;
  if (marker >= bytes.size()) {
    return failure(path, "the file ends inside the " + std::to_string(kSkippedBlock) + "-character block");
  }
  if (bytes[marker] != '?') {
    return failure(path, "the character after the " + std::to_string(kSkippedBlock) +
                             "-character block is not \"?\"; the data do not follow");
  }

  // Fields up to the end of the file or a field with a line end. Channels 0 and 1 hold the live and real time in
  // seconds, as the analyser sends them.
  std::vector<double> values;
  std::size_t pos = marker + 1;
  while (pos < bytes.size()) {
    const std::string_view field = bytes.substr(pos, kFieldWidth);
    if (field.find_first_of("\r\n") != std::string_view::npos) break;
    if (field.size() < kFieldWidth) {
      if (field.find_first_not_of(" \t") == std::string_view::npos) break;
      return failure(path, "the last field (at byte " + std::to_string(pos) + ") is cut short");
    }
    const auto value = leadingNumber(field);
    if (!value) {
      return failure(path, "field " + std::to_string(values.size() + 1) + " (at byte " + std::to_string(pos) +
                               ") is no number: " + detail::quoted(field));
    }
    if (values.size() + 1 >= static_cast<std::size_t>(kAnalyserMaxChannels)) {
      return failure(path, "more than " + std::to_string(kAnalyserMaxChannels) + " channels");
    }
    values.push_back(*value);
    pos += kFieldWidth;
  }
  if (values.size() < 2) return failure(path, "the live and real time fields are missing");

  if (!detail::ticksFrom(values[0], s.liveTicks)) return failure(path, "the live time is negative or too large");
  if (!detail::ticksFrom(values[1], s.realTicks)) return failure(path, "the real time is negative or too large");

  // One channel more than fields stored: the last channel carries no value from the file.
  s.counts.assign(values.size() + 1, 0);
  for (std::size_t k = 0; k < values.size(); ++k) {
    const auto count = detail::countFrom(values[k]);
    if (!count) return failure(path, "field " + std::to_string(k + 1) + " does not fit a channel count");
    s.counts[k] = *count;
  }

  ReadResult r;
  r.ok = true;
  r.spectrum = std::move(s);
  return r;
}

}  // namespace orvane::spectra
