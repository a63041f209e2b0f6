// CANBERRA Series 35+ serial dump: a printout sent over RS232C, keyword lines and rows of eight counts.
#include <sstream>

#include "common/number_parse.h"
#include "spectra/reader_support.h"
#include "spectra/readers.h"
#include "spectra/spectrum_types.h"

namespace orvane::spectra {
namespace {

using detail::columns;
using detail::failure;
using detail::numberAt;
using detail::quoted;

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

}  // namespace

ReadResult parseCanberra35(std::string_view bytes, const std::string& path) {
  const detail::TextDump dump(bytes);
  const auto& lines = dump.lines();
  Spectrum s = resetSpectrum(static_cast<std::int16_t>(findSpectrumType(kTypeCanberra35)->mcaNumber));

  if (lines.empty() || lines[0].find("SERIES 35+  V-2.00") == std::string::npos) {
    return failure(path, "the first line does not contain \"SERIES 35+  V-2.00\"");
  }

  struct Field {
    const char* keyword;
    int column;
    double value = 0;
  };
  Field live{"LIVE TIME=", 27}, real{"TRUE TIME=", 48};
  for (Field* f : {&live, &real}) {
    const auto at = dump.find(f->keyword);
    if (!at) return failure(path, "no line contains " + quoted(f->keyword));
    const auto v = numberAt(lines[*at], f->column);
    if (!v) {
      return failure(path, "line " + std::to_string(*at + 1) + " (" + quoted(f->keyword) +
                               ") has no number at column " + std::to_string(f->column));
    }
    f->value = *v;
  }
  if (!detail::ticksFrom(live.value, s.liveTicks)) return failure(path, "the live time is negative or too large");
  if (!detail::ticksFrom(real.value, s.realTicks)) return failure(path, "the real time is negative or too large");

  const auto tag = dump.find("TAG NO. =");
  if (!tag) return failure(path, "no line contains \"TAG NO. =\"");
  s.comment = recordComment(lines[*tag]);

  // The MEMORY line carries the start as day (column 59), month name (62), two-digit year (66), hour (70) and
  // minute (73).
  const auto memory = dump.find("MEMORY=");
  if (!memory) return failure(path, "no line contains \"MEMORY=\"");
  const std::string& m = lines[*memory];
  const std::string year = columns(m, 66, 2);
  const auto yearValue = numberAt(year, 1);
  const char mark = yearValue ? centuryMark(static_cast<int>(*yearValue)) : ' ';
  s.date = columns(m, 59, 2) + columns(m, 62, 3) + year + mark;
  s.time = columns(m, 70, 2) + columns(m, 73, 2) + "00";

  // Rows after the CHANNEL# heading: a channel number, then eight counts.
  const auto heading = dump.find("CHANNEL#");
  if (!heading) return failure(path, "no line contains \"CHANNEL#\"");
  std::optional<long long> previousChannel;
  for (std::size_t i = *heading + 1; i < lines.size(); ++i) {
    const auto w = words(lines[i]);
    if (w.empty() || !numberField(w[0])) break;  // the rows end at a blank line or text
    const double channel = *numberField(w[0]);
    if (w.size() != 9) {
      return failure(path, "line " + std::to_string(i + 1) + " holds " + std::to_string(w.size() - 1) +
                               " counts after its channel number, not 8");
    }
    // A row starts at a whole channel number within the channels the format holds; anything else (a count that
    // slipped to the line's start, a number beyond any long) is no row of this printout.
    if (!(channel >= 0.0 && channel < kAnalyserMaxChannels) ||
        channel != static_cast<double>(static_cast<long long>(channel))) {
      return failure(path, "line " + std::to_string(i + 1) + " starts with " + quoted(w[0]) +
                               ", which is no channel number (0 to " + std::to_string(kAnalyserMaxChannels - 1) + ")");
    }
    const auto first = static_cast<long long>(channel);
    if (previousChannel && first != *previousChannel + 8) {
      return failure(path, "line " + std::to_string(i + 1) + " starts at channel " + std::to_string(first) + ", not " +
                               std::to_string(*previousChannel + 8) + ": rows are missing or out of order");
    }
    previousChannel = first;
    if (s.counts.size() + 8 > static_cast<std::size_t>(kAnalyserMaxChannels)) {
      return failure(path, "more than " + std::to_string(kAnalyserMaxChannels) + " channels");
    }
    for (std::size_t k = 1; k < w.size(); ++k) {
      const auto v = numberField(w[k]);
      const auto count = v ? detail::countFrom(*v) : std::nullopt;
      if (!count) return failure(path, "line " + std::to_string(i + 1) + ": " + quoted(w[k]) + " is no count");
      s.counts.push_back(*count);
    }
  }
  if (s.counts.empty()) return failure(path, "no rows of counts after the \"CHANNEL#\" line");

  ReadResult r;
  r.ok = true;
  r.spectrum = std::move(s);
  return r;
}

}  // namespace orvane::spectra
