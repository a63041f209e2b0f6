#include "nuclides/endf_decay.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace orvane::nuclides {
namespace {

// Six fields of eleven characters fill columns 1 to 66; the MF/MT label is checked separately at
// columns 71 to 75.
constexpr std::size_t kFieldWidth = 11;
constexpr std::size_t kFields = 6;
// Counts in a decay file are small; anything beyond this is a damaged file, not data to allocate for.
constexpr long kMaxCount = 1000000;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads [mantissa] with an optional sign and point, all digits; returns false when other characters appear.
bool isPlainDecimal(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (isDigit(s[i])) {
      ++digits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits > 0;
}

// An exponent needs at least one digit after its optional sign: "+8" passes, while "-" and ""
// fail.
bool isExponent(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (!isDigit(s[i])) return false;
  return true;
}

// One 80-column record line split into its six fields and its MF/MT labels.
struct RecordLine {
  std::string_view text;
  std::size_t lineNumber = 0;
};

class RecordReader {
 public:
  // The RecordLine views point into the text given to parseEndfDecay, which must outlive the
  // reader.
  explicit RecordReader(std::vector<RecordLine> lines) : lines_(std::move(lines)) {}

  bool atEnd() const { return next_ >= lines_.size(); }
  const std::string& error() const { return error_; }

  // Reads one line of six numbers.
  bool readLine(double (&values)[kFields]) {
    if (atEnd()) return fail(lastLineNumber(), "the decay section ends early");
    const RecordLine& line = lines_[next_++];
    for (std::size_t i = 0; i < kFields; ++i) {
      const std::string_view field = line.text.substr(i * kFieldWidth, kFieldWidth);
      if (!parseEndfNumber(field, values[i])) {
        return fail(line.lineNumber, "field " + std::to_string(i + 1) + " \"" + std::string(field) +
                                         "\" is not a number (misaligned columns?)");
      }
    }
    current_ = line.lineNumber;
    return true;
  }

  // Reads a LIST record: its header line and `count` items (six per line).
  bool readList(double (&header)[kFields], std::vector<double>& items) {
    if (!readLine(header)) return false;
    long count = 0;
    if (!integer(header[4], count) || count < 0 || count > kMaxCount) {
      return fail(current_, "a list gives the impossible item count " + text(header[4]));
    }
    items.clear();
    items.reserve(static_cast<std::size_t>(count));
    double values[kFields];
    while (static_cast<long>(items.size()) < count) {
      if (!readLine(values)) return false;
      for (std::size_t i = 0; i < kFields && static_cast<long>(items.size()) < count; ++i) items.push_back(values[i]);
    }
    return true;
  }

  // Skips a TAB1 record (a continuous spectrum), returning its header.
  bool skipTab1(double (&header)[kFields]) {
    if (!readLine(header)) return false;
    long regions = 0;
    long points = 0;
    if (!integer(header[4], regions) || !integer(header[5], points) || regions < 0 || points < 0 ||
        regions > kMaxCount || points > kMaxCount) {
      return fail(current_, "a table gives impossible sizes");
    }
    const long lines = (2 * regions + 5) / 6 + (2 * points + 5) / 6;
    double values[kFields];
    for (long i = 0; i < lines; ++i)
      if (!readLine(values)) return false;
    return true;
  }

  // Accepts only finite whole values of magnitude up to 1e9, so the cast to long cannot overflow:
  // 3.0 gives 3, while 2.5 and NaN fail.
  static bool integer(double value, long& out) {
    if (!std::isfinite(value) || value != std::floor(value) || std::fabs(value) > 1e9) return false;
    out = static_cast<long>(value);
    return true;
  }

  // Only the first error is kept, so when the caller calls fail after the reader has already
  // failed, the reader's more precise message survives. The function always returns false, which
  // lets callers write return fail(...).
  bool fail(std::size_t lineNumber, const std::string& what) {
    if (error_.empty()) error_ = "line " + std::to_string(lineNumber) + ": " + what;
    return false;
  }

  std::size_t currentLine() const { return current_; }

 private:
  static std::string text(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
  }
  std::size_t lastLineNumber() const { return lines_.empty() ? 0 : lines_.back().lineNumber; }

  std::vector<RecordLine> lines_;
  std::size_t next_ = 0;
  // File line number of the last line read successfully; checks on a record's contents report
  // their errors against it.
  std::size_t current_ = 0;
  std::string error_;
};

// Returns 0 for anything that is not an exact upper-case month, and callers treat 0 as no date.
int monthNumber(std::string_view name) {
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  for (int i = 0; i < 12; ++i)
    if (name == kMonths[i]) return i + 1;
  return 0;
}

// "EVAL-NOV05" somewhere in the text gives "2005-11-01".
std::string evaluationDate(std::string_view text) {
  // From "EVAL-" on, ten characters must be present, which also guarantees that yy has two
  // characters. Two-digit years from 50 up belong to the 1900s and the rest to the 2000s:
  // "EVAL-DEC98" gives 1998-12-01 and "EVAL-NOV05" gives 2005-11-01.
  const std::size_t at = text.find("EVAL-");
  if (at == std::string_view::npos || at + 10 > text.size()) return {};
  const int month = monthNumber(text.substr(at + 5, 3));
  const std::string_view yy = text.substr(at + 8, 2);
  if (month == 0 || !isDigit(yy[0]) || !isDigit(yy[1])) return {};
  const int twoDigits = (yy[0] - '0') * 10 + (yy[1] - '0');
  const int year = twoDigits >= 50 ? 1900 + twoDigits : 2000 + twoDigits;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-01", year, month);
  return buffer;
}

// The 8-digit date "YYYYMMDD" on the distribution line gives "YYYY-MM-DD".
std::string distributionDate(std::string_view text) {
  if (text.find("DIST-") == std::string_view::npos) return {};
  // The first run of eight digits that is bounded by spaces or the line ends decides. If its month
  // or day is out of range, no later run is tried, and the day is checked only against 1 to 31.
  for (std::size_t i = 0; i + 8 <= text.size(); ++i) {
    bool digits = true;
    for (std::size_t k = 0; k < 8 && digits; ++k) digits = isDigit(text[i + k]);
    const bool alone = (i == 0 || text[i - 1] == ' ') && (i + 8 == text.size() || text[i + 8] == ' ');
    if (digits && alone) {
      const std::string d(text.substr(i, 8));
      const int month = std::stoi(d.substr(4, 2));
      const int day = std::stoi(d.substr(6, 2));
      if (month < 1 || month > 12 || day < 1 || day > 31) return {};
      return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2);
    }
  }
  return {};
}

// Strips spaces and carriage returns from both ends; tabs are kept.
std::string_view trimmedView(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

// Leading blanks are skipped. A trailing blank fails in isPlainDecimal, which is how misaligned
// columns are detected.
bool parseEndfNumber(std::string_view field, double& value) {
  std::size_t start = 0;
  while (start < field.size() && field[start] == ' ') ++start;
  if (start == field.size()) {
    value = 0.0;
    return true;
  }
  const std::string_view s = field.substr(start);
  std::string normal;
  const std::size_t e = s.find_first_of("eE");
  if (e != std::string_view::npos) {
    if (!isPlainDecimal(s.substr(0, e)) || !isExponent(s.substr(e + 1))) return false;
    normal = std::string(s.substr(0, e)) + "e" + std::string(s.substr(e + 1));
  } else {
    // The exponent's sign is the last "+" or "-" after the first character.
    const std::size_t sign = s.find_last_of("+-");
    if (sign == std::string_view::npos || sign == 0) {
      if (!isPlainDecimal(s)) return false;
      normal = std::string(s);
    } else {
      if (!isPlainDecimal(s.substr(0, sign)) || !isExponent(s.substr(sign))) return false;
      normal = std::string(s.substr(0, sign)) + "e" + std::string(s.substr(sign));
    }
  }
  // std::from_chars does not accept a leading '+', so it is removed; a '+' after the inserted 'e'
  // is accepted.
  if (!normal.empty() && normal.front() == '+') normal.erase(0, 1);
  const char* first = normal.data();
  const char* last = normal.data() + normal.size();
  const auto [end, error] = std::from_chars(first, last, value);
  // Any out-of-range result, too large as well as too small, is stored as 0 and accepted provided
  // the whole text was consumed.
  if (error == std::errc::result_out_of_range) {
    value = 0.0;  // an underflowing intensity such as 1.0-400 is no emission
    return end == last;
  }
  return error == std::errc() && end == last;
}

// Only codes from 1 up to below 10 qualify, and NaN fails the first test. The code is printed with
// six decimals and trailing zeros are stripped, which absorbs binary error: 1.55 prints
// "1.550000", becomes "1.55" and gives {1, 5, 5}, and 1.0 gives {1}.
std::vector<int> decayTypeDigits(double rtyp) {
  if (!(rtyp >= 1.0) || rtyp >= 10.0) return {};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6f", rtyp);
  std::string text(buffer);
  while (!text.empty() && text.back() == '0') text.pop_back();
  std::vector<int> digits;
  for (char c : text)
    if (isDigit(c)) digits.push_back(c - '0');
  return digits;
}

// Runs of the same digit collapse into a count prefix: {1, 5, 5} gives "B-" then "2N". A digit 0,
// 8 or 9 anywhere, as in 1.05, makes the whole text empty.
std::string decayModeText(double rtyp) {
  static const char* const kNames[] = {"", "B-", "EC", "IT", "A", "N", "SF", "P"};
  const std::vector<int> digits = decayTypeDigits(rtyp);
  std::string out;
  for (std::size_t i = 0; i < digits.size();) {
    const int d = digits[i];
    if (d < 1 || d > 7) return {};
    std::size_t run = 1;
    while (i + run < digits.size() && digits[i + run] == d) ++run;
    if (run > 1) out += std::to_string(run);
    out += kNames[d];
    i += run;
  }
  return out;
}

EndfReadResult parseEndfDecay(std::string_view text) {
  EndfReadResult result;
  EndfDecay& decay = result.decay;

  // Split into lines; keep the decay section (MF 8, MT 457) and read the header texts of MF 1, MT 451.
  std::vector<RecordLine> section;
  std::size_t lineNumber = 0;
  std::size_t descriptionLines = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    ++lineNumber;
    // The first line is the tape identification; only its first 66 columns are kept, trimmed.
    if (lineNumber == 1) {
      decay.library = std::string(trimmedView(line.substr(0, std::min<std::size_t>(66, line.size()))));
      continue;
    }
    // Lines shorter than 75 characters cannot carry the label and are ignored; this is also what
    // lets readLine take all six fields from every section line.
    if (line.size() < 75) continue;
    const std::string_view label = line.substr(70, 5);
    if (label == " 8457") {
      section.push_back({line, lineNumber});
    } else if (label == " 1451") {
      const std::string_view body = line.substr(0, 66);
      ++descriptionLines;
      double value = 0.0;
      // The second record of the description carries the excitation energy of the state.
      if (descriptionLines == 2 && parseEndfNumber(body.substr(0, 11), value)) decay.levelEnergyEv = value;
      // The first date found wins; later description lines cannot replace it.
      if (decay.evaluationDate.empty()) decay.evaluationDate = evaluationDate(body);
      if (decay.distributionDate.empty()) decay.distributionDate = distributionDate(body);
    }
  }
  if (section.empty()) {
    result.error = "no decay data (MF 8, MT 457) in columns 71-75; the columns are misaligned or this is no decay file";
    return result;
  }

  RecordReader in(std::move(section));
  double head[kFields];
  std::vector<double> items;
  if (!in.readLine(head)) {
    result.error = in.error();
    return result;
  }
  // ZA is 1000 × Z + A, so 27060 gives Z 27 and A 60. LISO must be 0 to 9 and the spectrum count
  // NSP 0 to 100.
  const double za = head[0];
  long zaValue = 0;
  long liso = 0;
  long nst = 0;
  long nsp = 0;
  if (!RecordReader::integer(za, zaValue) || zaValue < 1 || !RecordReader::integer(head[3], liso) ||
      !RecordReader::integer(head[4], nst) || !RecordReader::integer(head[5], nsp) || liso < 0 || liso > 9 || nsp < 0 ||
      nsp > 100) {
    in.fail(in.currentLine(), "the decay header (ZA, LISO, NST, NSP) is not valid");
    result.error = in.error();
    return result;
  }
  decay.z = static_cast<int>(zaValue / 1000);
  decay.a = static_cast<int>(zaValue % 1000);
  decay.isomer = static_cast<int>(liso);
  // Only an NST of exactly 1 marks the material as stable.
  decay.stable = nst == 1;

  double listHeader[kFields];
  if (!in.readList(listHeader, items)) {
    result.error = in.error();
    return result;
  }
  // The half-life and its uncertainty are the first two header fields; the list's items are read
  // only to keep the reader aligned. A stable material ends here, with no branches or spectra.
  decay.halfLifeSeconds = listHeader[0];
  decay.halfLifeUncSeconds = listHeader[1];
  if (decay.stable) return result;

  // Decay modes: NDK groups of RTYP, RFS, Q, dQ, BR, dBR.
  if (!in.readList(listHeader, items)) {
    result.error = in.error();
    return result;
  }
  long ndk = 0;
  // NDK comes from the sixth header field. Each mode takes six items, so there must be at least 6
  // × NDK of them, and any extra items are ignored.
  if (!RecordReader::integer(listHeader[5], ndk) || ndk < 0 || static_cast<std::size_t>(ndk) * 6 > items.size()) {
    in.fail(in.currentLine(), "the decay-mode list is shorter than its count NDK");
    result.error = in.error();
    return result;
  }
  for (long k = 0; k < ndk; ++k) {
    const double* g = items.data() + 6 * k;
    EndfBranch b;
    b.rtyp = g[0];
    // RFS, the daughter's isomeric state: a small whole number (0 the ground state).
    long finalState = 0;
    if (!RecordReader::integer(g[1], finalState) || finalState < 0 || finalState > 99) {
      in.fail(in.currentLine(), "decay mode " + std::to_string(k + 1) + " has no isomeric state number RFS");
      result.error = in.error();
      return result;
    }
    b.finalState = static_cast<int>(finalState);
    b.qValueEv = g[2];
    b.branching = g[4];
    b.branchingUnc = g[5];
    decay.branches.push_back(b);
  }

  // Each spectrum header gives STYP, LCON and NER, and its first two items are the normalisation
  // FD and its uncertainty; these must fit the stated ranges or parsing stops.
  for (long s = 0; s < nsp; ++s) {
    if (!in.readList(listHeader, items)) {
      result.error = in.error();
      return result;
    }
    EndfSpectrum spectrum;
    long styp = 0;
    long lcon = 0;
    long ner = 0;
    if (!RecordReader::integer(listHeader[1], styp) || !RecordReader::integer(listHeader[2], lcon) ||
        !RecordReader::integer(listHeader[5], ner) || styp < 0 || styp > 99 || ner < 0 || ner > kMaxCount || lcon < 0 ||
        lcon > 2 || items.size() < 2) {
      in.fail(in.currentLine(), "spectrum header " + std::to_string(s + 1) + " is not valid");
      result.error = in.error();
      return result;
    }
    spectrum.type = static_cast<int>(styp);
    spectrum.lcon = static_cast<int>(lcon);
    spectrum.normalisation = items[0];
    spectrum.normalisationUnc = items[1];
    // Each discrete line is its own LIST: the header gives the energy and its uncertainty, and the
    // values kept sit at the even item positions. A shorter list yields 0 for the missing
    // positions through item().
    if (lcon != 1) {
      spectrum.lines.reserve(static_cast<std::size_t>(ner));
      for (long k = 0; k < ner; ++k) {
        if (!in.readList(listHeader, items)) {
          result.error = in.error();
          return result;
        }
        EndfLine line;
        line.energyEv = listHeader[0];
        line.energyUncEv = listHeader[1];
        const auto item = [&](std::size_t i) { return i < items.size() ? items[i] : 0.0; };
        line.rtyp = item(0);
        line.type = item(1);
        line.intensity = item(2);
        line.intensityUnc = item(3);
        line.ris = item(4);
        line.totalConversion = item(6);
        line.kConversion = item(8);
        line.lConversion = item(10);
        spectrum.lines.push_back(line);
      }
    }
    // The continuous part is read only to move past it, and when its LCOV field is non-zero the
    // following covariance list is consumed as well, so the next spectrum header is read from the
    // right line.
    if (lcon != 0) {
      double tab[kFields];
      if (!in.skipTab1(tab)) {
        result.error = in.error();
        return result;
      }
      if (tab[3] != 0.0) {  // LCOV: a covariance list follows the continuous spectrum
        if (!in.readList(listHeader, items)) {
          result.error = in.error();
          return result;
        }
      }
    }
    decay.spectra.push_back(std::move(spectrum));
  }
  return result;
}

}  // namespace orvane::nuclides
