#include "engine/run_parameters.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace orvane::engine {
namespace {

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
// They run to the next line that begins with "[" or to the end of the file.
std::vector<const Line*> sectionValues(const std::vector<Line>& lines, std::string_view name) {
  std::vector<const Line*> values;
  size_t i = 0;
  for (; i < lines.size(); ++i) {
    const std::string& t = lines[i].text;
    if (!t.empty() && t[0] == '/') continue;
    if (t.find(name) != std::string::npos) break;
  }
  if (i == lines.size()) return values;
  for (++i; i < lines.size(); ++i) {
    if (!lines[i].text.empty() && lines[i].text[0] == '[') break;
    values.push_back(&lines[i]);
  }
  return values;
}

}  // namespace

std::string settingsPath(const std::string& dir) { return dir + "/taddix.inf"; }

void parseSettings(std::string_view text, RunParameters& p, TextOut& console) {
  const std::vector<Line> lines = splitLines(text);

  const auto names = sectionValues(lines, "[file name]");
  for (const Line* line : names) {
    if (static_cast<int>(p.names.size()) >= RunParameters::kMaxNames) break;
    p.names.push_back(line->text + " ");
  }
  console.printf("Read file(s) = #%d in this run.  \r\n", static_cast<int>(p.names.size()));

  for (const Line* line : sectionValues(lines, "[system dir]")) p.systemDir = line->text;
  for (const Line* line : sectionValues(lines, "[chn dir]")) p.chnDir = line->text;
  for (const Line* line : sectionValues(lines, "[res dir]")) p.resultDir = line->text;

  for (const Line* line : sectionValues(lines, "[CNTL option]")) {
    auto& o = p.options;
    std::sscanf(line->text.c_str(), "%d %d %d %d %d %d", &o[0], &o[1], &o[2], &o[3], &o[4], &o[5]);
  }
  for (const Line* line : sectionValues(lines, "[BKG shape]")) std::sscanf(line->text.c_str(), "%f", &p.bkgShape);
  for (const Line* line : sectionValues(lines, "[PKF sens]")) {
    std::sscanf(line->text.c_str(), "%f", &p.peakFindSensitivity);
  }

  for (const Line* line : sectionValues(lines, "[Cal area]")) {
    std::sscanf(line->text.c_str(), "%d %d", &p.calAreaFirst, &p.calAreaLast);
  }
  if (p.calAreaFirst > 0 && p.calAreaLast > 0) {
    p.firstChannel = p.calAreaFirst;
    p.lastChannel = p.calAreaLast;
  }

  const auto eng = sectionValues(lines, "[Eng cal]");
  CalibrationPoint* points[2] = {&p.low, &p.high};
  for (size_t k = 0; k < eng.size() && k < 2; ++k) {
    float channel = static_cast<float>(points[k]->channel);
    if (std::sscanf(eng[k]->text.c_str(), "%f %f %f", &channel, &points[k]->energyKeV, &points[k]->fwhmChannels) >= 1) {
      points[k]->channel = static_cast<int>(channel);
    }
  }

  const auto manual = sectionValues(lines, "[Manual cal]");
  if (!manual.empty()) {
    std::sscanf(manual[0]->text.c_str(), "%d", &p.manualPeakCount);
    // The line after the count is a spacer; positions follow.
    for (size_t k = 2; k < manual.size(); ++k) {
      if (static_cast<int>(p.manualPeaks.size()) >= RunParameters::kMaxManualPeaks) break;
      float position = 0.0f;
      std::sscanf(manual[k]->text.c_str(), "%f", &position);
      p.manualPeaks.push_back(position);
    }
  }
}

void readSettings(const std::string& dir, RunParameters& p, TextOut& console) {
  const std::string path = settingsPath(dir);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    console.printf("warning : %s can not open.  Default parm set.\n", path.c_str());
    return;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  parseSettings(text, p, console);
}

}  // namespace orvane::engine
