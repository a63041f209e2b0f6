#include "engine/run_parameters.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/file_io.h"
#include "engine/spectrum_store.h"

namespace orvane::engine {
namespace {

// No settings file comes near this; a larger file is no settings file.
constexpr uint64_t kMaxSettingsBytes = 4u * 1024u * 1024u;

// Limits of the values the analysis can work with. The front end keeps far inside them (BKG shape 0.1 to 10,
// sensitivity 3 to 8, FWHM below 100 channels); they only keep nonsense out.
constexpr double kMaxEnergyKeV = 1.0e6;
constexpr double kMaxFwhmChannels = 1000.0;
constexpr double kMaxShapeParameter = 1000.0;

// One line of the settings file, with or without a line end.
struct Line {
  std::string text;  // without the line end
  bool hadLineEnd = false;
};

// The file as a list of lines. CR LF, LF and a last line without an end are all accepted.
std::vector<Line> splitLines(std::string_view text) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    Line line;
    if (end == std::string_view::npos) {
      line.text = std::string(text.substr(start));
      start = text.size();
    } else {
      line.text = std::string(text.substr(start, end - start));
      line.hadLineEnd = true;
      start = end + 1;
    }
    if (line.hadLineEnd && !line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

// The value lines of the first section whose header line contains `name` and does not begin with "/".
// They run to the next line that begins with "[" or to the end of the file. `found` tells whether the header is
// there at all.
std::vector<const Line*> sectionValues(const std::vector<Line>& lines, std::string_view name, bool* found = nullptr) {
  std::vector<const Line*> values;
  size_t i = 0;
  for (; i < lines.size(); ++i) {
    const std::string& t = lines[i].text;
    if (!t.empty() && t[0] == '/') continue;
    if (t.find(name) != std::string::npos) break;
  }
  if (found) *found = i < lines.size();
  if (i == lines.size()) return values;
  for (++i; i < lines.size(); ++i) {
    if (!lines[i].text.empty() && lines[i].text[0] == '[') break;
    values.push_back(&lines[i]);
  }
  return values;
}

std::string numberText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Whitespace-separated integers from the start of `text`, as "%d %d ..." scans them: at most `count`, up to the
// first text that is no integer. An integer beyond the int range ends the scan and is named in `problem`.
int scanIntegers(const std::string& text, int* values, int count, std::string& problem) {
  const char* at = text.c_str();
  for (int k = 0; k < count; ++k) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(at, &end, 10);
    if (end == at) return k;
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) {
      problem = std::string(at, static_cast<size_t>(end - at));
      while (!problem.empty() && (problem.front() == ' ' || problem.front() == '\t')) problem.erase(0, 1);
      return k;
    }
    values[k] = static_cast<int>(v);
    at = end;
  }
  return count;
}

// Whitespace-separated real numbers from the start of `text`, as "%f %f ..." scans them ("nan", "inf" and
// exponents included): at most `count`, up to the first text that is no number.
int scanReals(const std::string& text, double* values, int count) {
  const char* at = text.c_str();
  for (int k = 0; k < count; ++k) {
    char* end = nullptr;
    const double v = std::strtod(at, &end);
    if (end == at) return k;
    values[k] = v;
    at = end;
  }
  return count;
}

// A number as a float field holds it: a finite value beyond the float range becomes an infinity (converting it
// directly would be undefined), so that the review refuses it.
float toFloat(double v) {
  if (std::isfinite(v) && std::fabs(v) > static_cast<double>(FLT_MAX)) return v > 0 ? INFINITY : -INFINITY;
  return static_cast<float>(v);
}

// A directory as the engine joins it with a file name: a trailing "/" is added when the line has none, so that
// "/data/res" names the folder and not the prefix of a file name beside it.
std::string folderText(std::string text) {
  if (!text.empty() && text.back() != '/') text.push_back('/');
  return text;
}

bool isBlankLine(const std::string& text) {
  return text.find_first_not_of(" \t\f\v\x1a") == std::string::npos;
}

// Why bytes cannot be a settings file: a zero byte or another control character that no text file holds.
std::string binaryProblem(const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t c = bytes[i];
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != 0x1a) {
      char text[96];
      std::snprintf(text, sizeof text, "it holds binary data (byte %u at offset %zu); it is no settings file", c, i);
      return text;
    }
  }
  return {};
}

bool finiteIn(float v, double low, double high) {
  return std::isfinite(v) && static_cast<double>(v) >= low && static_cast<double>(v) <= high;
}

}  // namespace

std::string settingsPath(const std::string& dir) {
  return dir + "/taddix.inf";
}

void parseSettings(std::string_view text, RunParameters& p, TextOut& console) {
  const std::vector<Line> lines = splitLines(text);

  // Every line that is not blank names one spectrum; there is no limit to their number.
  for (const Line* line : sectionValues(lines, "[file name]", &p.fileNameSectionFound)) {
    if (isBlankLine(line->text)) continue;
    p.names.push_back(line->text + " ");
  }
  console.printf("Read file(s) = #%d in this run.  \r\n", static_cast<int>(p.names.size()));

  for (const Line* line : sectionValues(lines, "[system dir]")) p.systemDir = line->text;
  for (const Line* line : sectionValues(lines, "[chn dir]")) {
    p.chnDir = folderText(line->text);
    p.chnDirGiven = true;
  }
  for (const Line* line : sectionValues(lines, "[res dir]")) {
    p.resultDir = folderText(line->text);
    p.resultDirGiven = true;
  }

  for (const Line* line : sectionValues(lines, "[CNTL option]")) {
    std::string problem;
    scanIntegers(line->text, p.options.data(), 6, problem);
    if (!problem.empty()) p.problems.push_back("[CNTL option]: " + problem + " is beyond the range of an option");
  }
  for (const Line* line : sectionValues(lines, "[BKG shape]")) {
    double v = 0;
    if (scanReals(line->text, &v, 1) == 1) p.bkgShape = toFloat(v);
  }
  for (const Line* line : sectionValues(lines, "[PKF sens]")) {
    double v = 0;
    if (scanReals(line->text, &v, 1) == 1) p.peakFindSensitivity = toFloat(v);
  }

  for (const Line* line : sectionValues(lines, "[Cal area]")) {
    std::string problem;
    int values[2] = {p.calAreaFirst, p.calAreaLast};
    const int got = scanIntegers(line->text, values, 2, problem);
    if (got >= 1) p.calAreaFirst = values[0];
    if (got >= 2) p.calAreaLast = values[1];
    if (!problem.empty()) p.problems.push_back("[Cal area]: " + problem + " is no channel number");
  }
  if (p.calAreaFirst > 0 && p.calAreaLast > 0) {
    p.firstChannel = p.calAreaFirst;
    p.lastChannel = p.calAreaLast;
  }

  const auto eng = sectionValues(lines, "[Eng cal]");
  CalibrationPoint* points[2] = {&p.low, &p.high};
  for (size_t k = 0; k < eng.size() && k < 2; ++k) {
    double v[3] = {0, 0, 0};
    const int got = scanReals(eng[k]->text, v, 3);
    if (got >= 1) {
      // The channel is truncated toward zero; one that no int holds cannot be truncated.
      if (std::isfinite(v[0]) && v[0] > -1.0e9 && v[0] < 1.0e9) {
        points[k]->channel = static_cast<int>(v[0]);
      } else {
        p.problems.push_back("[Eng cal] line " + std::to_string(k + 1) + ": channel " + numberText(v[0]) +
                             " is no channel number (0 to " + std::to_string(RunParameters::kMaxChannelNumber) + ")");
      }
    }
    if (got >= 2) points[k]->energyKeV = toFloat(v[1]);
    if (got >= 3) points[k]->fwhmChannels = toFloat(v[2]);
  }

  const auto manual = sectionValues(lines, "[Manual cal]");
  if (!manual.empty()) {
    std::string problem;
    scanIntegers(manual[0]->text, &p.manualPeakCount, 1, problem);
    if (!problem.empty()) p.problems.push_back("[Manual cal]: the peak count " + problem + " is beyond any count");
    // The line after the count is a spacer; positions follow.
    for (size_t k = 2; k < manual.size(); ++k) {
      if (static_cast<int>(p.manualPeaks.size()) >= RunParameters::kMaxManualPeaks) break;
      double position = 0.0;
      scanReals(manual[k]->text, &position, 1);
      p.manualPeaks.push_back(toFloat(position));
    }
  }
}

bool readSettings(const std::string& dir, RunParameters& p, TextOut& console) {
  const std::string path = settingsPath(dir);
  const ReadFile file = readRegularFile(path, kMaxSettingsBytes);
  if (!file.ok && file.reason == "no such file") {
    console.printf("warning : %s can not open.  Default parm set.\n", path.c_str());
    return false;
  }
  if (!file.ok) {
    console.printf("error : %s can not open: %s.\r\n", path.c_str(), file.reason.c_str());
    return false;
  }
  if (const std::string binary = binaryProblem(file.bytes); !binary.empty()) {
    console.printf("error : %s can not be used: %s.\r\n", path.c_str(), binary.c_str());
    return false;
  }
  parseSettings(std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()), p, console);
  return true;
}

SettingsReview reviewSettings(const RunParameters& p) {
  SettingsReview r;
  std::vector<std::string>& e = r.errors;
  e = p.problems;
  const int mode = p.outputMode();

  if (!p.fileNameSectionFound) e.push_back("there is no [file name] section: no spectrum to analyse");
  if (mode < 0 || mode > 4) {
    e.push_back("[CNTL option]: output option #5 is " + std::to_string(mode) +
                "; 0 to 4 are known (0 report with listing, 1 report, 2 listing, 3 print, 4 CSV listing)");
  }
  if (!p.resultDirGiven) e.push_back("there is no [res dir] section: no folder for the reports");
  if (!p.chnDirGiven && mode != 3) e.push_back("there is no [chn dir] section: no folder for the spectra");

  if (!finiteIn(p.bkgShape, 1e-30, kMaxShapeParameter)) {
    e.push_back("[BKG shape] " + numberText(p.bkgShape) + " is no background shape parameter (above 0, at most " +
                numberText(kMaxShapeParameter) + ")");
  }
  if (!finiteIn(p.peakFindSensitivity, 1e-30, kMaxShapeParameter)) {
    e.push_back("[PKF sens] " + numberText(p.peakFindSensitivity) + " is no peak-find sensitivity (above 0, at most " +
                numberText(kMaxShapeParameter) + ")");
  }

  const std::string area = "[Cal area] " + std::to_string(p.calAreaFirst) + " " + std::to_string(p.calAreaLast);
  if (p.calAreaFirst < 0 || p.calAreaLast < 0) {
    e.push_back(area + ": channel numbers cannot be negative");
  } else if (p.calAreaFirst > 0 && p.calAreaLast > 0 && p.calAreaFirst >= p.calAreaLast) {
    e.push_back(area + ": the first channel must lie below the last");
  } else if (p.calAreaFirst > 0 && p.calAreaLast > 0 && p.calAreaFirst >= SpectrumStore::kCapacity) {
    e.push_back(area + ": the first channel lies beyond the largest spectrum (" +
                std::to_string(SpectrumStore::kCapacity) + " channels)");
  } else if ((p.calAreaFirst > 0) != (p.calAreaLast > 0)) {
    r.warnings.push_back(area + ": a range needs both channels; channels " +
                         (p.calAreaFirst == 0 ? std::string("from the first peak found") : std::string("175")) +
                         " to " + (p.calAreaLast == 0 ? std::string("the end of each spectrum") : std::string("4095")) +
                         " are analysed");
  }

  const CalibrationPoint* points[2] = {&p.low, &p.high};
  for (int k = 0; k < 2; ++k) {
    const CalibrationPoint& c = *points[k];
    const std::string where = "[Eng cal] line " + std::to_string(k + 1) + ": ";
    if (c.channel < 0 || c.channel > RunParameters::kMaxChannelNumber) {
      e.push_back(where + "channel " + std::to_string(c.channel) + " is no channel number (0 to " +
                  std::to_string(RunParameters::kMaxChannelNumber) + ")");
    }
    if (!finiteIn(c.energyKeV, -kMaxEnergyKeV, kMaxEnergyKeV)) {
      e.push_back(where + "energy " + numberText(c.energyKeV) + " keV is no energy (at most " +
                  numberText(kMaxEnergyKeV) + " keV either way)");
    }
    if (!finiteIn(c.fwhmChannels, 1e-30, kMaxFwhmChannels)) {
      e.push_back(where + "FWHM " + numberText(c.fwhmChannels) + " is no peak width (above 0, at most " +
                  numberText(kMaxFwhmChannels) + " channels)");
    }
  }

  const bool analyses = mode == 0 || mode == 1;
  if (analyses && p.peakSearchMode() == 1) {
    if (p.manualPeakCount < 0) {
      e.push_back("[Manual cal]: the peak count " + std::to_string(p.manualPeakCount) + " is negative");
    }
    const int given = static_cast<int>(p.manualPeaks.size());
    const int used = std::min(std::max(p.manualPeakCount, 0), given);
    for (int k = 0; k < used; ++k) {
      const float position = p.manualPeaks[static_cast<size_t>(k)];
      if (!finiteIn(position, 0.0, RunParameters::kMaxChannelNumber)) {
        e.push_back("[Manual cal] peak " + std::to_string(k + 1) + ": " + numberText(position) +
                    " is no channel position (0 to " + std::to_string(RunParameters::kMaxChannelNumber) + ")");
      }
    }
    if (p.manualPeakCount > given) {
      r.warnings.push_back("[Manual cal]: the count says " + std::to_string(p.manualPeakCount) + " peaks, but " +
                           std::to_string(given) + " positions are given; " + std::to_string(given) + " are fitted");
    }
  }
  if (analyses && p.peakSearchMode() != 0 && p.peakSearchMode() != 1) {
    r.warnings.push_back("[CNTL option]: option #1 is " + std::to_string(p.options[0]) +
                         ", which selects no peak search (its last digit 0 searches automatically, 1 fits the "
                         "[Manual cal] peaks): the reports hold no peaks");
  }
  return r;
}

std::string nameProblem(const std::string& base) {
  if (base.empty()) return "the entry starts with a blank: no spectrum name";
  if (base == "." || base == "..") return "\"" + base + "\" is a folder, not a spectrum name";
  if (base.find('/') != std::string::npos) {
    return "a spectrum name cannot hold \"/\": the spectrum and its report must stay in their folders";
  }
  return {};
}

}  // namespace orvane::engine
