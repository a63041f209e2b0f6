// `orvane area`: the viewer's hand-set peak areas, headless: one set given by its three channel windows, computed
// and shown as the area data set window shows it, or the sets kept in a lumeck.inf listed and written as a .pkm file.
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/number_parse.h"
#include "spectra/spectrum_types.h"
#include "tools/orvane/commands.h"
#include "viewer/area_computation.h"
#include "viewer/area_output.h"
#include "viewer/energy_calibration.h"
#include "viewer/loaded_spectrum.h"
#include "viewer/viewer_settings.h"

namespace orvane::tools {
namespace {

namespace fs = std::filesystem;
// Prefix for every message this command writes on the error stream, which tells its lines apart
// from those of other sub-commands.
constexpr const char* kName = "orvane area";

// Writes the help text to the stream it is given: the standard output for --help or -h, or the
// error stream after a usage error. The type list comes from spectrumTypes(), so it follows that
// table.
void usage(std::ostream& os) {
  os << "usage: orvane area FILE --bkg1 LOW HIGH --peak LOW HIGH --bkg2 LOW HIGH [--type N]\n"
        "       orvane area FILE --sets lumeck.inf [--pkm OUT] [--type N] [--line CH_LOW E_LOW CH_HIGH E_HIGH]\n"
        "\n"
        "The net area of a peak between a low and a high background window, as the viewer's area data set window\n"
        "(menu \"Taddix\") computes it: the windows are checked in the window's order (\"BKG1(low) >= BKG1(high)\",\n"
        "...), and must lie within the spectrum; then\n"
        "  net = SP - f1 S1 - f2 S2,  f1 = WP / (2 W1), f2 = WP / (2 W2)   (S sums, W widths in channels)\n"
        "  error = sqrt(SP + f1^2 S1 + f2^2 S2); cps = net / live time, and its error likewise.\n"
        "The lines printed are the window's fields: Net Area, cps, error(%) and the gross counts of the windows.\n"
        "\n"
        "With --sets, the area data sets of a viewer settings file are recomputed on FILE and listed as the area\n"
        "output window lists them (sorted by peak centre); --pkm writes them as a .pkm file (whole or not at all),\n"
        "otherwise the .pkm text goes to the standard output.\n"
        "\n"
        "  --type N   data file type:\n";
  for (const auto& t : spectra::spectrumTypes()) os << "               " << t.number << "  " << t.listText << "\n";
  os << "             without it, names ending in .chn or .spe choose their type\n"
        "  --line     the energies of the list from a manual calibration through two points (else the file's)\n"
        "\n"
        "Exit status 0 on success, 1 when the file cannot be read or written or a window is refused, 2 for a usage\n"
        "error.\n";
}

// The command line as parsed, still as text. Window bounds stay strings until oneSet turns them
// into channels with channelFieldValue. A type of 0 means --type was not given, and an empty sets
// or pkm means that option was not given.
struct Options {
  std::vector<std::string> positional;
  int type = 0;
  std::optional<std::pair<std::string, std::string>> bkg1, peak, bkg2;
  std::string sets;
  std::string pkm;
  std::optional<viewer::CalibrationTexts> line;
};

// Walks the words once, and each option takes the words after it as its values. A repeated option
// replaces the earlier value. On any problem it writes one message and returns false, which
// areaCommand turns into exit status 2. Words that are not options become positional.
bool parse(const CommandArgs& args, Options& o, std::ostream& err) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // True when k more words follow the option. For example, "--peak 10" as the whole command has
    // i = 0 and k = 2, so 0 + 2 < 2 fails and the message says it needs 2 value(s).
    auto need = [&](std::size_t k) {
      if (i + k < args.size()) return true;
      err << kName << ": " << a << " needs " << k << " value(s)\n";
      return false;
    };
    if (a == "--type") {
      if (!need(1) || !parseSpectrumType(args[i + 1], kName, o.type, err)) return false;
      ++i;
    } else if (a == "--bkg1" || a == "--peak" || a == "--bkg2") {
      if (!need(2)) return false;
      // Both bounds must read as finite numbers, so a bad value is a usage error (2) and not a
      // refused window (1). Only the original text is kept.
      for (std::size_t k = 1; k <= 2; ++k) {
        const auto n = numberField(args[i + k]);
        if (!n || !std::isfinite(*n)) {
          err << kName << ": " << a << " takes two channel numbers, not \"" << args[i + k] << "\"\n";
          return false;
        }
      }
      auto& target = a == "--bkg1" ? o.bkg1 : a == "--peak" ? o.peak : o.bkg2;
      target = std::pair{args[i + 1], args[i + 2]};
      i += 2;
    } else if (a == "--sets" || a == "--pkm") {
      if (!need(1)) return false;
      (a == "--sets" ? o.sets : o.pkm) = args[i + 1];
      ++i;
    } else if (a == "--line") {
      if (!need(4)) return false;
      o.line = viewer::CalibrationTexts{args[i + 1], args[i + 2], args[i + 3], args[i + 4]};
      i += 4;
    } else if (a.size() > 1 && a[0] == '-') {
      err << kName << ": unknown option " << a << "\n";
      return false;
    } else {
      o.positional.push_back(a);
    }
  }
  return true;
}

// Type 0 lets the last component of the path choose the type, and a name that tells nothing is
// refused before any read. The loader's notes are written even when the load succeeds.
std::optional<viewer::LoadedSpectrum> load(const std::string& path, int type, std::ostream& err) {
  const int fileType = type != 0 ? type : spectra::typeForFileName(fs::path(path).filename().string());
  if (fileType == 0) {
    err << kName << ": " << path << ": give --type N: the name does not tell the data file type\n";
    return std::nullopt;
  }
  viewer::SpectrumLoad read = viewer::loadSpectrumFile(fileType, path);
  for (const auto& note : read.notes) err << kName << ": note: " << note << "\n";
  if (!read.ok) {
    err << kName << ": " << read.message << "\n";
    return std::nullopt;
  }
  return std::move(read.spectrum);
}

// Replaces each carriage return with ':', so a message of several lines prints as one error line.
// Newlines and all other characters are kept.
std::string oneLine(std::string text) {
  for (char& c : text) c = c == '\r' ? ':' : c;
  return text;
}

// Needs all three windows set, which areaCommand checks before calling it. When computeArea does
// not compute, the problem is printed under the channel-error heading and the exit status is 1.
// Otherwise the result is stored into a fresh AreaDataSet, so resultTexts formats it as the data
// set window does.
int oneSet(const Options& o, const viewer::LoadedSpectrum& spectrum, std::ostream& out, std::ostream& err) {
  const viewer::AreaWindows w{viewer::channelFieldValue(o.bkg1->first), viewer::channelFieldValue(o.bkg1->second),
                              viewer::channelFieldValue(o.peak->first), viewer::channelFieldValue(o.peak->second),
                              viewer::channelFieldValue(o.bkg2->first), viewer::channelFieldValue(o.bkg2->second)};
  const viewer::AreaResult r = viewer::computeArea(spectrum.counts, spectrum.exactLiveSeconds(), w);
  if (!r.computed) {
    err << kName << ": " << viewer::kChannelErrorHeading << ": " << r.problem << "\n";
    return 1;
  }
  viewer::AreaDataSet set;
  viewer::storeResult(set, r);
  const viewer::AreaResultTexts t = viewer::resultTexts(set);
  out << "Net Area : " << t.net << "\n";
  out << "cps      : " << t.rate << "\n";
  out << "error(%) : " << t.relativeError << "\n";
  out << "Gross    : BKG1 " << viewer::grossSumText(r.sums.bkg1) << "  PK " << viewer::grossSumText(r.sums.peak)
      << "  BKG2 " << viewer::grossSumText(r.sums.bkg2) << "\n";
  // Notes come after the result lines and go to the error stream, so the standard output holds
  // only the four fields.
  for (const auto& note : r.notes) err << kName << ": note: " << note << "\n";
  return 0;
}

// A missing settings file gives exit 1, problems found while loading it are only printed, and a
// refused --line gives exit 2. The calibration is reset, then given the spectrum's own, then
// replaced by the --line points when given. The list is built with it and goes to the standard
// output or to the .pkm file.
int storedSets(const Options& o, const viewer::LoadedSpectrum& spectrum, std::ostream& out, std::ostream& err) {
  viewer::ViewerSettings settings;
  // The error_code overload keeps is_regular_file from throwing; any error makes it false and the
  // file is reported as missing.
  std::error_code ec;
  if (!fs::is_regular_file(o.sets, ec)) {
    err << kName << ": " << o.sets << ": no such settings file\n";
    return 1;
  }
  const viewer::SettingsLoad loaded = viewer::loadSettingsFile(o.sets, settings);
  for (const auto& problem : loaded.problems) err << kName << ": " << problem << "\n";
  viewer::EnergyCalibration calibration;
  calibration.reset();
  calibration.spectrumLoaded(spectrum.fileCalibration);
  if (o.line) {
    viewer::CalibrationTexts kept;
    const viewer::CalibrationOk ok = viewer::acceptCalibration(calibration, false, *o.line, kept);
    if (!ok.accepted) {
      err << kName << ": --line refused: " << oneLine(ok.message) << "\n";
      return 2;
    }
  }
  std::vector<std::string> lines;
  for (const auto& line : viewer::buildAreaList(settings, spectrum, calibration)) lines.push_back(line.text);
  if (o.pkm.empty()) {
    for (const auto& line : viewer::pkmFileLines(spectrum, lines)) out << line << "\n";
    return 0;
  }
  const FileStatus saved = viewer::savePkmFile(o.pkm, spectrum, lines);
  if (!saved.ok) {
    err << kName << ": " << saved.message << "\n";
    return 1;
  }
  out << o.pkm << ": " << lines.size() << " area data sets\n";
  return 0;
}

}  // namespace

// Help is recognised only as the first word. The checks then require exactly one FILE, all three
// windows or none, exactly one of windows and --sets, and --pkm only together with --sets. For
// example, FILE with --sets has windows = false and !sets.empty() = true, so it passes; FILE alone
// makes both false and is refused.
int areaCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    usage(out);
    return 0;
  }
  Options o;
  if (!parse(args, o, err)) return 2;
  const bool windows = o.bkg1 || o.peak || o.bkg2;
  const bool complete = o.bkg1 && o.peak && o.bkg2;
  if (o.positional.size() != 1 || (windows && !complete) || (windows == !o.sets.empty()) ||
      (!o.pkm.empty() && o.sets.empty())) {
    err << kName << ": give FILE and either all of --bkg1, --peak and --bkg2, or --sets (with --pkm)\n";
    usage(err);
    return 2;
  }
  // The spectrum is read only after the arguments pass, so a usage error never opens the file.
  const auto spectrum = load(o.positional[0], o.type, err);
  if (!spectrum) return 1;
  return windows ? oneSet(o, *spectrum, out, err) : storedSets(o, *spectrum, out, err);
}

}  // namespace orvane::tools
