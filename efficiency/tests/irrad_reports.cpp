/*
 * Builds peak reports made by the real engine from the shared irrad point-source spectra. Each
 * spectrum's counts (.txt) and times (.mcd) are read into a Spectrum that carries a quadratic
 * energy calibration fitted to the Eu-152 peak list. The spectrum is written as a CHN file and
 * analysed by the engine: all three sources in output mode 1, and Eu-152 again in mode 0.
 * irradSources reads each source's certified activity and date from its YAML file. irradReports
 * does this at most once per process, keeps an existing folder whose "complete" marker is newer
 * than the engine program, and otherwise builds a per-process work folder and renames it into
 * place.
 */
#include "efficiency/tests/irrad_reports.h"

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include "common/scripted_prompter.h"
#include "common/testing/scratch_files.h"
#include "frontend/launch.h"
#include "frontend/settings.h"
#include "frontend/system_ports.h"
#include "spectra/chn_file.h"
#include "spectra/spectrum.h"

namespace orvane::efficiency::testing {
namespace {

namespace fs = std::filesystem;

fs::path irradFolder() {
  return fs::path(ORVANE_SHARED_DIR) / "spectra" / "irrad";
}

std::vector<std::string> fileLines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // Strips the CR of CRLF files, so lines compare equal to keys such as "energy:" and parse
    // cleanly.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The "  - value" items of a YAML list key.
std::vector<double> yamlList(const std::vector<std::string>& lines, const std::string& key) {
  std::vector<double> values;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != key + ":") continue;
    // Items are read only while lines begin with the two-space "- " indent, so the first other
    // line ends the list; if the key appears twice, the values of both lists are appended.
    for (std::size_t j = i + 1; j < lines.size() && lines[j].rfind("  - ", 0) == 0; ++j) {
      values.push_back(std::stod(lines[j].substr(4)));
    }
  }
  return values;
}

// The "  name: value" entries of a YAML map key.
std::map<std::string, double> yamlMap(const std::vector<std::string>& lines, const std::string& key) {
  std::map<std::string, double> values;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != key + ":") continue;
    for (std::size_t j = i + 1; j < lines.size() && lines[j].rfind("  ", 0) == 0; ++j) {
      const auto colon = lines[j].find(':');
      // The name is the text between the two-space indent and the first colon, and the value is
      // the rest after it; a repeated name overwrites the earlier one, and std::stod throws on a
      // value that is not a number.
      values[lines[j].substr(2, colon - 2)] = std::stod(lines[j].substr(colon + 1));
    }
  }
  return values;
}

// E = e0 + e1 ch + e2 ch^2 through the Eu-152 peak list by least squares.
spectra::EnergyCalibration euCalibration() {
  const auto lines = fileLines(irradFolder() / "152Eu_peaks.yaml");
  const auto energy = yamlMap(lines, "energy");
  const auto channel = yamlMap(lines, "channel");
  // An augmented 3x4 normal-equation matrix: m[i][j] sums b_i*b_j and m[i][3] sums b_i*E over all
  // peaks.
  std::array<std::array<double, 4>, 3> m{};
  for (const auto& [name, e] : energy) {
    // Throws if a peak named under "energy" has no entry under "channel".
    const double x = channel.at(name);
    const std::array<double, 3> b{1.0, x, x * x};
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j) m[i][j] += b[i] * b[j];
      m[i][3] += b[i] * e;
    }
  }
  // Gauss-Jordan elimination without pivoting clears column k from every other row and leaves a
  // diagonal system. It needs at least three peaks at distinct channels; otherwise a pivot is
  // zero.
  for (std::size_t k = 0; k < 3; ++k) {
    for (std::size_t i = 0; i < 3; ++i) {
      if (i == k) continue;
      const double f = m[i][k] / m[k][k];
      for (std::size_t j = 0; j < 4; ++j) m[i][j] -= f * m[k][j];
    }
  }
  // After the elimination each coefficient is its right-hand side over its diagonal, in the order
  // of b: e0, e1, e2.
  return {m[0][3] / m[0][0], m[1][3] / m[1][1], m[2][3] / m[2][2]};
}

double mcdValue(const std::vector<std::string>& lines, const std::string& key) {
  for (const auto& l : lines) {
    // Takes the first line that starts with the key and parses the rest, so "LIVETIME: 3600" gives
    // 3600. A missing key throws, and irradReports catches it as its message.
    if (l.rfind(key, 0) == 0) return std::stod(l.substr(key.size()));
  }
  throw std::runtime_error("no " + key);
}

// The spectrum of "<name>.txt" (channel and count per line) with the times and start of "<name>.mcd".
spectra::Spectrum readIrrad(const std::string& name, const spectra::EnergyCalibration& calibration) {
  spectra::Spectrum s = spectra::resetSpectrum(1);
  for (const auto& line : fileLines(irradFolder() / (name + ".txt"))) {
    long channel = 0, count = 0;
    // Lines without two integers, such as headers, are skipped. The channel column is ignored, so
    // counts are stored in file order.
    if (std::sscanf(line.c_str(), "%ld %ld", &channel, &count) == 2)
      s.counts.push_back(static_cast<std::int32_t>(count));
  }
  const auto mcd = fileLines(irradFolder() / (name + ".mcd"));
  s.liveTicks = *spectra::secondsToTicks(mcdValue(mcd, "LIVETIME:"));
  s.realTicks = *spectra::secondsToTicks(mcdValue(mcd, "REALTIME:"));
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  // The first .mcd line gives the start as month/day/year hour:minute:second; anything but six
  // fields throws.
  if (std::sscanf(mcd.at(0).c_str(), "REPORT-FILE from %d/%d/%d %d:%d:%d", &month, &day, &year, &hour, &minute,
                  &second) != 6) {
    throw std::runtime_error(name + ".mcd: no start time");
  }
  char date[16], time[16];
  // Day and year take two digits each, with the month name and century mark between and after them
  // from the spectra helpers. Both buffers of 16 hold these short texts and their terminators.
  std::snprintf(date, sizeof date, "%02d%s%02d%c", day, spectra::monthName(month).c_str(), year % 100,
                spectra::centuryMark(year));
  std::snprintf(time, sizeof time, "%02d%02d%02d", hour, minute, second);
  s.date = date;
  s.time = time;
  s.comment = name + " (irrad point source)";
  s.calibration = calibration;
  s.hasFileCalibration = true;
  return s;
}

// Discards status and progress and never asks to cancel, so every analysis runs to its end.
class Quiet : public frontend::LaunchObserver {
 public:
  void status(const std::string&) override {}
  void waitProgress(const frontend::WaitProgress&) override {}
  bool cancelRequested() override { return false; }
};

// Runs the engine on CHN files of `chnDir`; returns an error text, empty on success.
std::string analyse(const fs::path& chnDir, const fs::path& resultDir, const std::vector<std::string>& names,
                    int outputMode, const std::string& engine) {
  fs::create_directories(resultDir);
  frontend::FrontEndSettings s;
  frontend::setDefaults(s);
  s.options[frontend::kRawDataOption] = outputMode;
  s.options[frontend::kEnergyCalibrationOption] = 1;  // the calibration of the file
  s.options[frontend::kDataFileTypeOption] = 1;       // CHN
  // Peak widths of this detector: about 5 channels at 122 keV, 10.5 at 1408 keV.
  s.low = {593, 121.78, 5.0};
  s.high = {7087, 1408.01, 10.5};
  ScriptedPrompter prompter;
  frontend::PosixEngineStarter starter;
  frontend::SteadyWaitClock clock;
  Quiet observer;
  frontend::LaunchPorts ports{prompter, starter, clock, observer};
  std::vector<std::string> files;
  for (const auto& n : names) files.push_back(n + ".chn");
  frontend::LaunchRequest request{chnDir.string(), resultDir.string(), files, resultDir.string(), engine};
  frontend::LaunchResult r = frontend::runAnalysis(s, request, ports);
  // Only the EngineStarted stage with an engine handle counts as a start; wait blocks until the
  // engine exits, and a nonzero exit status is reported as an error.
  if (r.stage != frontend::LaunchStage::EngineStarted || !r.engine) return "the engine did not start: " + r.message;
  const int status = r.engine->wait();
  if (status != 0) return "the engine ended with status " + std::to_string(status);
  return "";
}

}  // namespace

std::string IrradSource::certificateDigits() const {
  char text[16];
  // Twelve digits plus the terminator fit in 16 bytes; for example, 2017-11-01 00:00 gives
  // "201711010000".
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d", certificate.year, certificate.month, certificate.day,
                certificate.hour, certificate.minute);
  return text;
}

std::vector<IrradSource> irradSources() {
  std::vector<IrradSource> out;
  // Without the shared folder the list is empty, which the tests take as the signal to skip.
  if (!fs::exists(irradFolder())) return out;
  const std::pair<const char*, const char*> files[] = {{"Eu152_point", "152Eu_point_source_2.yaml"},
                                                       {"Ba133_point", "133Ba_point_source.yaml"},
                                                       {"Na22_point", "22Na_point_source.yaml"}};
  // Database spellings with space padding ("Na- 22g"), paired by index with the files above; the
  // end-to-end test relies on this order: Eu, Ba, Na.
  const char* nuclides[] = {"Eu-152g", "Ba-133g", "Na- 22g"};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto lines = fileLines(irradFolder() / files[i].second);
    // The first activity item is the activity and the second its error. The date items are year,
    // month, day, hour, minute, second in CivilDateTime order, and .at throws on short lists.
    const auto activity = yamlList(lines, "activity");
    const auto date = yamlList(lines, "datetime_calibration");
    IrradSource s;
    s.spectrum = files[i].first;
    s.nuclide = nuclides[i];
    s.activity = activity.at(0);
    s.activityError = activity.at(1);
    s.certificate =
        CivilDateTime{static_cast<int>(date.at(0)), static_cast<int>(date.at(1)), static_cast<int>(date.at(2)),
                      static_cast<int>(date.at(3)), static_cast<int>(date.at(4)), static_cast<int>(date.at(5))};
    out.push_back(s);
  }
  return out;
}

namespace {

// Converts the spectra and runs the engine into `work`; an error text, empty on success.
std::string makeReports(const std::vector<IrradSource>& sources, const fs::path& work, const std::string& engine) {
  const fs::path chn = work / "chn";
  fs::create_directories(chn);
  // The one calibration from the Eu-152 peak list is written into all three CHN files.
  const spectra::EnergyCalibration calibration = euCalibration();
  std::vector<std::string> names;
  for (const auto& s : sources) {
    const FileStatus written =
        spectra::writeChnFile((chn / (s.spectrum + ".chn")).string(), readIrrad(s.spectrum, calibration));
    if (!written.ok) return written.message;
    names.push_back(s.spectrum);
  }
  // Mode 1 covers all sources in "mode1"; only after it succeeds is Eu-152 run alone in mode 0
  // into "mode0".
  if (std::string e = analyse(chn, work / "mode1", names, 1, engine); !e.empty()) return e;
  return analyse(chn, work / "mode0", {"Eu152_point"}, 0, engine);
}

}  // namespace

const IrradReports& irradReports(const std::string& engineProgram, const std::string& folder) {
  // Static state: only the first call's arguments matter, and every later call returns the same
  // object, even with a different engine or folder.
  static std::once_flag once;
  static IrradReports made;
  std::call_once(once, [&] {
    try {
      const auto sources = irradSources();
      if (sources.empty()) {
        made.message = irradFolder().string() + " is not there";
        return;
      }
      // The reports are kept while they are newer than the engine. Test programs may run at the same time: each
      // makes its reports in a folder of its own and renames it into place, and the first one there is used.
      const fs::path base = fs::path(ORVANE_BINARY_DIR) / "test-data";
      made.folder = base / folder;
      const fs::path marker = made.folder / "complete";
      auto current = [&] {
        std::error_code ec;
        const auto written = fs::last_write_time(marker, ec);
        // Returns false if the marker is missing or its time cannot be read. The shared error code
        // is reused, so the final check covers the engine program's time.
        return !ec && written > fs::last_write_time(engineProgram, ec) && !ec;
      };
      if (!current()) {
        // The process id keeps concurrent test programs out of each other's work and old folders.
        const std::string suffix = std::to_string(::getpid());
        const fs::path work = base / (folder + ".work-" + suffix);
        fs::remove_all(work);
        if (std::string e = makeReports(sources, work, engineProgram); !e.empty()) {
          made.message = e;
          fs::remove_all(work);
          return;
        }
        // The marker is written only after every conversion and both analyses have succeeded, so a
        // folder with it is complete.
        orvane::testing::writeFile(work / "complete", "");
        std::error_code ec;
        // Another process may have installed a complete folder meanwhile. Only if none is current
        // is the old folder moved aside and the work folder renamed in, with errors ignored.
        if (!current()) {
          const fs::path old = base / (folder + ".old-" + suffix);
          fs::rename(made.folder, old, ec);
          fs::remove_all(old, ec);
          fs::rename(work, made.folder, ec);
        }
        // Removes the work folder when it was not renamed, for example when another process won.
        fs::remove_all(work, ec);
      }
      for (const auto& s : sources) made.reports[s.spectrum] = made.folder / "mode1" / (s.spectrum + ".res");
      made.euMode0 = made.folder / "mode0" / "Eu152_point.res";
      // Success is judged by the folder now in place, whichever process made it.
      made.ok = current();
      if (!made.ok) made.message = "the reports in " + made.folder.string() + " could not be made";
    } catch (const std::exception& e) {
      // Exceptions from parsing, .at and missing .mcd values end up here as the message.
      made.message = e.what();
    }
  });
  return made;
}

}  // namespace orvane::efficiency::testing
