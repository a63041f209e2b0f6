// `orvane convert`: reads analyser spectra and writes them as CHN files, as the front end does before an analysis.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "spectra/chn_file.h"
#include "spectra/read_spectrum.h"
#include "spectra/spectrum_types.h"
#include "tools/orvane/commands.h"

namespace orvane::tools {
namespace {

namespace fs = std::filesystem;

void usage(std::ostream& os) {
  os << "usage: orvane convert [--type N] FILE... --out DIR\n"
        "\n"
        "Reads each spectrum FILE and writes it as DIR/<base>.chn, where <base> is the file name without its last\n"
        "four characters (\"abc.asc\" gives \"abc.chn\"). Prints what was read: channels, live and real time, start\n"
        "date and time, energy calibration and comment.\n"
        "\n"
        "  --type N   data file type (without it, names ending in .chn, .spe, .iec, .n42 or .cnf choose their\n"
        "             type):\n";
  for (const auto& t : spectra::spectrumTypes()) os << "               " << t.number << "  " << t.listText << "\n";
  os << "  --out DIR  folder for the CHN files (created when missing)\n"
        "\n"
        "Exit status 0 when every file was converted, 1 when a file could not be read or written, 2 for a usage "
        "error.\n";
}

// "05 JAN 2022 13:48:13" from the record's date and time fields; "(none)" when both are blank.
std::string dateText(const spectra::Spectrum& s) {
  // When both fields are blank or empty, the result is "(none)". Otherwise the date is read as day
  // at 0-1, month at 2-4, year at 5-6 and a century digit at index 7, where '1' gives 20 and
  // anything else gives 19. For example, date "05JAN221" and time "134813" give the text shown
  // above.
  if (s.date.find_first_not_of(' ') == std::string::npos && s.time.find_first_not_of(' ') == std::string::npos) {
    return "(none)";
  }
  const std::string d = spectra::fitText(s.date, 8), t = spectra::fitText(s.time, 6);
  const std::string century = d[7] == '1' ? "20" : "19";
  return d.substr(0, 2) + " " + d.substr(2, 3) + " " + century + d.substr(5, 2) + " " + t.substr(0, 2) + ":" +
         t.substr(2, 2) + ":" + t.substr(4, 2);
}

// Formats one value with a printf format; the 64-byte buffer cuts off any longer text.
std::string number(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// " + 0.25" or " - 0.25".
std::string term(double value) {
  return (value < 0 ? " - " : " + ") + number("%.7g", std::fabs(value));
}

// Times are held in ticks and printed as ticks / 50 seconds; for example, 6000 ticks prints as
// 120.00 s. The calibration line is printed even when the file has none, and it is then marked as
// such.
void describeSpectrum(const spectra::Spectrum& s, std::ostream& out) {
  out << "  channels:    " << s.channels() << "\n"
      << "  live time:   " << number("%.2f", s.liveTicks / 50.0) << " s\n"
      << "  real time:   " << number("%.2f", s.realTicks / 50.0) << " s\n"
      << "  start:       " << dateText(s) << "\n"
      << "  calibration: " << (s.hasFileCalibration ? "" : "(none in the file) ")
      << "E = " << number("%.7g", s.calibration.e0) << term(s.calibration.e1) << " ch" << term(s.calibration.e2)
      << " ch^2 keV\n"
      << "  comment:     " << s.comment << "\n";
}

}  // namespace

// Help anywhere among the words wins, even after other words. --type and --out take the next word,
// and the last one given wins. Files are converted one by one: a failing file is counted and the
// rest still run, so the exit status is 1 if any failed. Usage and output-folder problems give 2.
int convertCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  int type = 0;
  std::string outDir;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      usage(out);
      return 0;
    }
    if (a == "--type" || a == "--out") {
      if (i + 1 >= args.size()) {
        err << "orvane convert: " << a << " needs a value\n";
        return 2;
      }
      const std::string& value = args[++i];
      if (a == "--type") {
        if (!parseSpectrumType(value, "orvane convert", type, err)) return 2;
      } else {
        outDir = value;
      }
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      err << "orvane convert: unknown option " << a << "\n";
      usage(err);
      return 2;
    } else {
      files.push_back(a);
    }
  }
  if (files.empty() || outDir.empty()) {
    err << "orvane convert: " << (files.empty() ? "no spectrum files given" : "--out DIR is missing") << "\n";
    usage(err);
    return 2;
  }
  std::error_code ec;
  // Errors from create_directories are ignored here; what decides is whether the folder exists
  // afterwards.
  fs::create_directories(outDir, ec);
  if (!fs::is_directory(outDir, ec)) {
    err << "orvane convert: " << outDir << ": the output folder cannot be created\n";
    return 2;
  }

  int failed = 0;
  for (const auto& file : files) {
    // Without --type, the name as given chooses each file's type, so files of several types can go
    // in one run.
    const int fileType = type != 0 ? type : spectra::typeForFileName(file);
    if (fileType == 0) {
      err << "orvane convert: " << file << ": give --type N: the name does not tell the data file type\n";
      ++failed;
      continue;
    }
    const spectra::ReadResult read = spectra::readSpectrumFile(fileType, file);
    for (const auto& note : read.notes) err << "orvane convert: note: " << note << "\n";
    if (!read.ok) {
      err << "orvane convert: " << read.message << "\n";
      ++failed;
      continue;
    }
    // The base name is taken from the file name only, so the CHN file always lands in --out,
    // whatever folder the spectrum came from.
    const std::string base = spectra::baseNameOf(fs::path(file).filename().string());
    if (base.empty()) {
      err << "orvane convert: " << file << ": the name is too short to take a base name from\n";
      ++failed;
      continue;
    }
    const std::string target = (fs::path(outDir) / (base + ".chn")).string();
    std::error_code same;
    // Stops the input from being overwritten when --out is its own folder and the names match.
    // With an error_code the check does not throw, and a target that is not there yet gives false,
    // so it gets written.
    if (fs::equivalent(file, target, same)) {
      err << "orvane convert: " << file << ": the CHN file would replace the spectrum itself; give another --out "
          << "folder\n";
      ++failed;
      continue;
    }
    const FileStatus written = spectra::writeChnFile(target, read.spectrum);
    if (!written.ok) {
      err << "orvane convert: " << written.message << "\n";
      ++failed;
      continue;
    }
    // A file is described only after its CHN file was written.
    out << file << "\n";
    describeSpectrum(read.spectrum, out);
    out << "  written:     " << target << "\n";
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace orvane::tools
