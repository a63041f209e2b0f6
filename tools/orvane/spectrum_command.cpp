// `orvane spectrum`: what the viewer tells about a spectrum file, headless: the data information lines, the file's
// and the active energy calibration with conversions both ways, and the CSV export.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/number_parse.h"
#include "spectra/spectrum_types.h"
#include "tools/orvane/commands.h"
#include "viewer/csv_export.h"
#include "viewer/energy_calibration.h"
#include "viewer/loaded_spectrum.h"

namespace orvane::tools {
namespace {

namespace fs = std::filesystem;

// Writes the help text, which spectrumCommand sends to out for --help and to err after a usage
// error. The --type list comes from spectra::spectrumTypes(), so every registered type appears
// with its number and list text.
void usage(std::ostream& os) {
  os << "usage: orvane spectrum info FILE [--type N] [--channel CH]... [--energy KEV]...\n"
        "                              [--line CH_LOW E_LOW CH_HIGH E_HIGH]\n"
        "       orvane spectrum csv FILE OUT [--type N]\n"
        "\n"
        "  info  the viewer's data information lines, the number of channels, the energy calibration of the file\n"
        "        and the one in force (E = c0 + c1 ch + c2 ch^2 keV), and for each --channel its energy, for each\n"
        "        --energy its channel (\"no channel\" beyond the calibration's reach)\n"
        "  csv   write the viewer's CSV export of FILE to OUT (whole or not at all)\n"
        "\n"
        "  --type N   data file type:\n";
  for (const auto& t : spectra::spectrumTypes()) os << "               " << t.number << "  " << t.listText << "\n";
  os << "             without it, names ending in .chn or .spe choose their type\n"
        "  --line     a manual calibration through two points, checked as the calibration window checks it\n"
        "\n"
        "Exit status 0 on success, 1 when the file cannot be read or written, 2 for a usage error.\n";
}

// Formats with up to ten significant digits in the shortest %g form: 0.25 gives "0.25", 2e-9 gives
// "2e-09" and 1234567.891 gives "1234567.891". The 64-byte buffer is large enough for any double
// printed this way.
std::string number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

std::string polynomial(const viewer::Coefficients& k) {
  return "E = " + number(k.c0) + " + " + number(k.c1) + " ch + " + number(k.c2) + " ch^2 keV";
}

// Type 0 means no --type was given, so load falls back to the file name. Channels and energies
// keep every repeat in the order given, and line holds only the last --line.
struct Options {
  std::vector<std::string> positional;
  int type = 0;
  std::vector<double> channels;
  std::vector<double> energies;
  std::optional<viewer::CalibrationTexts> line;
};

// Parses the words after the action; false (with the reason on err) for a usage error.
bool parse(const CommandArgs& args, Options& o, std::ostream& err) {
  // Starts at 1 because args[0] is the action word, which spectrumCommand matches against info and
  // csv after parsing.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Gives the word k places after the option, or null with a message when fewer words remain.
    // For example, with three words and the option at index 2, k 1 asks for index 3 and fails.
    auto value = [&](std::size_t k) -> const std::string* {
      if (i + k >= args.size()) {
        err << "orvane spectrum: " << a << " needs " << k << " value(s)\n";
        return nullptr;
      }
      return &args[i + k];
    };
    if (a == "--type") {
      const std::string* v = value(1);
      if (!v || !parseSpectrumType(*v, "orvane spectrum", o.type, err)) return false;
      ++i;
    } else if (a == "--channel" || a == "--energy") {
      const std::string* v = value(1);
      if (!v) return false;
      const auto n = numberField(*v);
      if (!n || !std::isfinite(*n)) {
        err << "orvane spectrum: " << a << " takes a number, not \"" << *v << "\"\n";
        return false;
      }
      (a == "--channel" ? o.channels : o.energies).push_back(*n);
      ++i;
    } else if (a == "--line") {
      // The four words are stored as text and checked later by acceptCalibration in info, so a bad
      // --line shows up only after the file has loaded.
      if (!value(4)) return false;
      o.line = viewer::CalibrationTexts{args[i + 1], args[i + 2], args[i + 3], args[i + 4]};
      i += 4;
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      err << "orvane spectrum: unknown option " << a << "\n";
      return false;
    } else {
      o.positional.push_back(a);
    }
  }
  return true;
}

std::optional<viewer::LoadedSpectrum> load(const std::string& path, int type, std::ostream& err) {
  // Only the file name decides the guessed type, not the folder. If neither --type nor the name
  // gives a type, the result is 0 and nothing is read.
  const int fileType = type != 0 ? type : spectra::typeForFileName(fs::path(path).filename().string());
  if (fileType == 0) {
    err << "orvane spectrum: " << path << ": give --type N: the name does not tell the data file type\n";
    return std::nullopt;
  }
  viewer::SpectrumLoad read = viewer::loadSpectrumFile(fileType, path);
  for (const auto& note : read.notes) err << "orvane spectrum: note: " << note << "\n";
  if (!read.ok) {
    err << "orvane spectrum: " << read.message << "\n";
    return std::nullopt;
  }
  return std::move(read.spectrum);
}

int info(const Options& o, std::ostream& out, std::ostream& err) {
  const auto spectrum = load(o.positional[0], o.type, err);
  if (!spectrum) return 1;
  // reset and spectrumLoaded run before --line so that the manual line is offered on top of the
  // file's calibration. The Active line below reports whichever mode results.
  viewer::EnergyCalibration calibration;
  calibration.reset();
  calibration.spectrumLoaded(spectrum->fileCalibration);
  if (o.line) {
    viewer::CalibrationTexts kept;
    const viewer::CalibrationOk ok = viewer::acceptCalibration(calibration, false, *o.line, kept);
    if (!ok.accepted) {
      std::string message = ok.message;
      // Carriage returns in the refusal become colons so the reason stays on one line of err; for
      // example, "a\rb" prints as "a:b".
      for (char& c : message) c = c == '\r' ? ':' : c;
      err << "orvane spectrum: --line refused: " << message << "\n";
      // A refused --line is a usage error (2), even though the file itself was read.
      return 2;
    }
  }
  for (const auto& line : viewer::dataInformationLines(*spectrum)) out << line << "\n";
  out << "Channels : " << spectrum->channels() << "\n";
  out << "File calibration  : "
      << (spectrum->fileCalibration ? polynomial(*spectrum->fileCalibration) : std::string("(none in the file)"))
      << "\n";
  out << "Active calibration: " << polynomial(calibration.active())
      << (calibration.mode() == viewer::EnergyCalibration::kAutomatic ? " (automatic)" : " (manual)") << "\n";
  for (const double ch : o.channels) {
    out << "channel " << number(ch) << ": " << number(calibration.energyOf(ch)) << " keV\n";
  }
  for (const double e : o.energies) {
    const auto ch = calibration.channelOf(e);
    out << "energy " << number(e) << " keV: " << (ch ? "channel " + std::to_string(*ch) : "no channel") << "\n";
  }
  return 0;
}

int csv(const Options& o, std::ostream& out, std::ostream& err) {
  const auto spectrum = load(o.positional[0], o.type, err);
  if (!spectrum) return 1;
  // OUT is the second positional word. A failed save is a file error (1), and nothing is printed
  // to out.
  const FileStatus saved = viewer::saveCsvFile(o.positional[1], *spectrum);
  if (!saved.ok) {
    err << "orvane spectrum: " << saved.message << "\n";
    return 1;
  }
  out << o.positional[1] << ": " << spectrum->channels() << " channels\n";
  return 0;
}

}  // namespace

// Returns 2 for no words, 0 for --help or -h as the first word, and 2 for a parse error or a wrong
// word count; otherwise it returns the action's own code. "--help" placed after the action is
// parsed as an unknown option and gives 2.
int spectrumCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    usage(err);
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h") {
    usage(out);
    return 0;
  }
  Options o;
  if (!parse(args, o, err)) return 2;
  // The positional count must match exactly, so "info A B" or "csv A" falls through to the usage
  // error.
  if (args[0] == "info" && o.positional.size() == 1) return info(o, out, err);
  if (args[0] == "csv" && o.positional.size() == 2) return csv(o, out, err);
  err << "orvane spectrum: expected \"info FILE\" or \"csv FILE OUT\"\n";
  usage(err);
  return 2;
}

}  // namespace orvane::tools
