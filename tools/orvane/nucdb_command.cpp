// `orvane nucdb`: builds the nuclide database from ENDF-6 decay files and answers the energy search and the lookup
// by name headless, as the nuclide windows do.
#include <array>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/nuclide_name.h"
#include "common/number_parse.h"
#include "nuclides/database.h"
#include "nuclides/database_build.h"
#include "nuclides/database_writer.h"
#include "nuclides/energy_search.h"
#include "nuclides/nuclide_lookup.h"
#include "tools/orvane/commands.h"

namespace orvane::tools {
namespace {

namespace nuc = orvane::nuclides;

void usage(std::ostream& os) {
  os << "usage: orvane nucdb build SRC_DIR OUT_FILE\n"
        "       orvane nucdb starter OUT_FILE\n"
        "       orvane nucdb lines ENERGY HALFWIDTH [FILTER...] [--db FILE]\n"
        "       orvane nucdb nuclide NAME [--db FILE]\n"
        "       orvane nucdb info [--db FILE]\n"
        "\n"
        "  build    build the nuclide database from the ENDF-6 decay files (*.endf) of SRC_DIR, such as the\n"
        "           decay sublibrary of ENDF/B-VIII.1; OUT_FILE is written whole or not at all\n"
        "  starter  write the starter database: the eleven default standard nuclides with their principal lines\n"
        "  lines    list the lines within ENERGY +- HALFWIDTH keV (bounds excluded) that pass the energy list's\n"
        "           filter, in energy order; the middle row, which the window selects, is marked with '>'\n"
        "  nuclide  show one nuclide and its lines; NAME as typed in the lookup window (Co60, eu152m, I-131)\n"
        "  info     show where the database's data came from and when it was built\n"
        "\n"
        "  FILTER (defaults as the energy list's): --kind gamma|beta-|beta+|alpha|electron,\n"
        "           --mode all|B-|EC|IT|alpha, --br LOW HIGH (percent), --hl LOW HIGH (seconds),\n"
        "           --mass LOW HIGH, --z LOW HIGH\n"
        "  --db FILE  the nuclide database (default: isodex.mdb in the current folder)\n";
}

// The parsed words shared by all nucdb verbs. boxes holds the ten text fields of the energy list
// filter: pairs 0–1 for --br, 2–3 for --hl, 4–5 for --mass and 6–7 for --z, with index 9 set from
// HALFWIDTH in linesCommand. An empty mode means the kind's preselected mode is used. filterGiven
// records that any filter option appeared.
struct Options {
  std::vector<std::string> positional;
  std::string database = nuc::kDatabaseFileName;
  std::array<std::string, 10> boxes = nuc::defaultFilterBoxes();
  nuc::RadiationKind kind = nuc::RadiationKind::Gamma;
  std::optional<nuc::DecayModeChoice> mode;
  bool filterGiven = false;
  std::string error;
};

// first is 1, which skips the verb. Options may appear anywhere among the positional words, and
// the loop stops at the first error.
Options parseOptions(const CommandArgs& args, std::size_t first) {
  Options o;
  const auto need = [&](std::size_t i, std::size_t count) {
    // The values must all lie inside args: "--br 1" as the last two words fails, because i + 2
    // reaches args.size().
    if (i + count >= args.size()) o.error = "option " + args[i] + " needs " + std::to_string(count) + " value(s)";
    return o.error.empty();
  };
  // Records an error when the text does not read as a number, but still returns the raw text. That
  // text is what goes into the box, and the loop then stops on the error.
  const auto number = [&](const std::string& text) {
    if (!numberField(text)) o.error = "'" + text + "' is not a number";
    return text;
  };
  for (std::size_t i = first; i < args.size() && o.error.empty(); ++i) {
    const std::string& a = args[i];
    if (a == "--db") {
      if (need(i, 1)) o.database = args[++i];
    } else if (a == "--kind") {
      // need has already set the error, so break just ends the scan.
      if (!need(i, 1)) break;
      const std::string k = args[++i];
      if (k == "gamma")
        o.kind = nuc::RadiationKind::Gamma;
      else if (k == "beta-")
        o.kind = nuc::RadiationKind::BetaMinusMax;
      else if (k == "beta+")
        o.kind = nuc::RadiationKind::BetaPlusMax;
      else if (k == "alpha")
        o.kind = nuc::RadiationKind::Alpha;
      else if (k == "electron")
        o.kind = nuc::RadiationKind::Electron;
      else
        o.error = "unknown radiation kind '" + k + "'";
      // This is set even when the kind is unknown; the error already set ends parsing regardless.
      o.filterGiven = true;
    } else if (a == "--mode") {
      if (!need(i, 1)) break;
      const std::string m = args[++i];
      if (m == "all")
        o.mode = nuc::DecayModeChoice::All;
      else if (m == "B-")
        o.mode = nuc::DecayModeChoice::BetaMinus;
      else if (m == "EC" || m == "EC,B+" || m == "B+")
        o.mode = nuc::DecayModeChoice::EcBetaPlus;
      else if (m == "IT")
        o.mode = nuc::DecayModeChoice::IsomericTransition;
      else if (m == "alpha" || m == "A")
        o.mode = nuc::DecayModeChoice::Alpha;
      else
        o.error = "unknown decay mode '" + m + "'";
      o.filterGiven = true;
    } else if (a == "--br" || a == "--hl" || a == "--mass" || a == "--z") {
      if (!need(i, 2)) break;
      // The first box of the pair: 0 for --br, 2 for --hl, 4 for --mass and 6 for --z. The second
      // value goes into box + 1.
      const std::size_t box = a == "--br" ? 0 : a == "--hl" ? 2 : a == "--mass" ? 4 : 6;
      o.boxes[box] = number(args[++i]);
      o.boxes[box + 1] = number(args[++i]);
      o.filterGiven = true;
    } else if (a.size() > 1 && a[0] == '-' && !numberField(a)) {
      o.error = "unknown option '" + a + "'";
    } else {
      o.positional.push_back(a);
    }
  }
  return o;
}

// Text at or beyond the width is returned whole rather than cut, which shifts that row's later
// columns.
std::string padLeft(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
std::string padRight(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

int buildCommand(const Options& o, std::ostream& out, std::ostream& err) {
  if (o.positional.size() != 2) {
    err << "orvane nucdb build: give SRC_DIR and OUT_FILE\n";
    return 2;
  }
  const nuc::BuildReport report = nuc::buildDatabase(o.positional[0], o.positional[1]);
  // Warnings are printed before the result is checked, so they appear even when the build fails.
  for (const auto& w : report.warnings) err << "warning: " << w << "\n";
  if (!report.ok()) {
    err << "orvane nucdb build: " << report.error << "\n";
    return 1;
  }
  char line[512];
  // snprintf truncates anything beyond the 512-byte buffer. The figure in the "stable" slot is
  // stable files and zero-half-life files added together.
  std::snprintf(line, sizeof line,
                "%s: %d nuclides, %d lines (%d own, %d from short-lived daughters, %d more added to lines of the "
                "same energy) from %d files (%d skipped, %d stable), %.1f s, %.1f MB\n",
                o.positional[1].c_str(), report.nuclides, report.lines, report.stats.ownLines, report.stats.foldedLines,
                report.stats.foldedMerged, report.filesRead, report.filesSkipped,
                report.stats.stable + report.stats.zeroHalfLife, report.seconds,
                static_cast<double>(report.fileBytes) / 1e6);
  out << line;
  std::snprintf(line, sizeof line,
                "  left out: %d lines of neutrons, protons and fission, %d capture branches without positrons, "
                "%d lines without probability\n",
                report.stats.skippedParticleLines, report.stats.skippedEcBranches, report.stats.skippedZeroLines);
  out << line;
  return 0;
}

int starterCommand(const Options& o, std::ostream& out, std::ostream& err) {
  if (o.positional.size() != 1) {
    err << "orvane nucdb starter: give OUT_FILE\n";
    return 2;
  }
  // An empty string means the starter database was written.
  if (const std::string error = nuc::writeStarterDatabase(o.positional[0]); !error.empty()) {
    err << "orvane nucdb starter: " << error << "\n";
    return 1;
  }
  out << o.positional[0] << ": starter database written\n";
  return 0;
}

int linesCommand(const Options& o, std::ostream& out, std::ostream& err) {
  if (o.positional.size() != 2) {
    err << "orvane nucdb lines: give ENERGY and HALFWIDTH (keV)\n";
    return 2;
  }
  const auto energy = numberField(o.positional[0]);
  const auto halfWidth = numberField(o.positional[1]);
  if (!energy || !halfWidth) {
    err << "orvane nucdb lines: ENERGY and HALFWIDTH must be numbers (keV)\n";
    return 2;
  }
  std::array<std::string, 10> boxes = o.boxes;
  // HALFWIDTH reaches the filter as the text of box 9, unchanged. ENERGY, by contrast, is passed
  // to the search as a number.
  boxes[9] = o.positional[1];
  // Without --mode, the mode the kind preselects is used. Any chosen mode must be enabled for that
  // kind, otherwise the command is a usage error.
  const nuc::DecayModeChoice mode = o.mode.value_or(nuc::decayModeOptionsFor(o.kind).selected);
  if (!nuc::decayModeOptionsFor(o.kind).enabled[static_cast<std::size_t>(mode)]) {
    err << "orvane nucdb lines: that decay mode cannot be chosen with that radiation kind\n";
    return 2;
  }
  const nuc::EnergyListFilter filter = nuc::filterFromBoxes(boxes, o.kind, mode);

  nuc::NuclideDatabase db(o.database);
  const nuc::EnergyList list = nuc::searchEnergyList(db, *energy, filter);
  if (!list.ok()) {
    err << "orvane nucdb lines: " << list.error << "\n";
    return 1;
  }
  out << list.status << "\n";
  out << "  Engy(keV)  Int.(%)  Nuclide   HalfLife      engy(maxBR)  MaxInt(%)  Def\n";
  if (list.noData) {
    out << "  No Data\n";
    return 0;
  }
  for (std::size_t i = 0; i < list.rows.size(); ++i) {
    const nuc::EnergyListRow& r = list.rows[i];
    // selectedRow counts from 1, so row index i is the selected row when i + 1 equals it.
    const bool selected = static_cast<int>(i) + 1 == list.selectedRow;
    out << (selected ? "> " : "  ") << padLeft(r.energy, 9) << "  " << padLeft(r.probability, 7) << "  "
        << padRight(r.nuclide, 8) << "  " << padRight(r.halfLife, 12) << "  " << padLeft(r.strongestEnergy, 11) << "  "
        << padLeft(r.strongestProbability, 9) << "  " << r.definition << "\n";
  }
  return 0;
}

int nuclideCommand(const Options& o, std::ostream& out, std::ostream& err) {
  if (o.positional.size() != 1) {
    err << "orvane nucdb nuclide: give one NAME (Co60, eu152m, I-131)\n";
    return 2;
  }
  const std::optional<std::string> name = canonicalNuclideName(o.positional[0]);
  if (!name) {
    err << "orvane nucdb nuclide: '" << o.positional[0]
        << "' is no nuclide name: give the element and a mass of up to three digits, e.g. Co60, eu152m, I-131\n";
    return 2;
  }
  nuc::NuclideDatabase db(o.database);
  // An empty optional means the name could not be looked up at all (exit 2). A non-empty error is
  // a database failure (exit 1). A message is reported after the summary lines and status have
  // been printed, and also exits 1.
  const std::optional<nuc::NuclideLookup> lookup = nuc::lookupNuclide(db, *name);
  if (!lookup) {
    err << "orvane nucdb nuclide: '" << *name << "' cannot be looked up\n";
    return 2;
  }
  if (!lookup->error.empty()) {
    err << "orvane nucdb nuclide: " << lookup->error << "\n";
    return 1;
  }
  for (const auto& line : lookup->listLines()) out << line << "\n";
  out << lookup->status() << "\n";
  if (!lookup->message.empty()) {
    err << "ERROR: " << lookup->message << "\n";
    return 1;
  }
  out << "\n    Energy   Int.(%)  Rad#/dMode/Def\n";
  if (lookup->noData) out << "  No data\n";
  for (const auto& l : lookup->lines)
    out << "  " << padLeft(l.energy, 8) << "  " << padLeft(l.probability, 8) << "  " << l.definition << "\n";
  return 0;
}

int infoCommand(const Options& o, std::ostream& out, std::ostream& err) {
  if (!o.positional.empty()) {
    err << "orvane nucdb info: takes no arguments but --db FILE\n";
    return 2;
  }
  nuc::NuclideDatabase db(o.database);
  const nuc::InfoResult info = db.info();
  if (!info.ok()) {
    err << "orvane nucdb info: " << info.error << "\n";
    return 1;
  }
  out << "Database    : " << db.file().string() << "\n"
      << "Source      : " << info.info.sourceLibrary << "\n"
      << "Source date : " << nuc::displayDate(info.info.sourceDate) << "\n"
      << "Built       : " << info.info.buildDate << " UTC by " << info.info.builder << "\n"
      << "Files       : " << info.info.sourceFiles << " read, " << info.info.skippedFiles << " skipped\n"
      << "Nuclides    : " << info.info.nuclides << "\n"
      << "Lines       : " << info.info.lines << "\n"
      << "DB Update   : " << nuc::databaseFileDate(db.file()) << "\n";
  return 0;
}

}  // namespace

// Options are parsed once for every verb, from index 1. Parse errors and filter options given to a
// verb other than "lines" are rejected before dispatch. An empty command line prints the usage to
// err.
int nucdbCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    usage(err);
    return 2;
  }
  const std::string& sub = args[0];
  if (sub == "--help" || sub == "-h" || sub == "help") {
    usage(out);
    return 0;
  }
  const Options o = parseOptions(args, 1);
  if (!o.error.empty()) {
    err << "orvane nucdb " << sub << ": " << o.error << "\n";
    return 2;
  }
  if (o.filterGiven && sub != "lines") {
    err << "orvane nucdb " << sub << ": filter options belong to 'lines'\n";
    return 2;
  }
  if (sub == "build") return buildCommand(o, out, err);
  if (sub == "starter") return starterCommand(o, out, err);
  if (sub == "lines") return linesCommand(o, out, err);
  if (sub == "nuclide") return nuclideCommand(o, out, err);
  if (sub == "info") return infoCommand(o, out, err);
  err << "orvane nucdb: unknown command '" << sub << "'\n";
  usage(err);
  return 2;
}

}  // namespace orvane::tools
