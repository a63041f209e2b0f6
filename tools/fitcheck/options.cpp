/*
 * Parses the fitcheck command line into options and supplies the usage text. Arguments are read
 * left to right, and an option that takes a value consumes the next argument. The first problem
 * ends parsing, returning a message and the options read so far. Repeated scalar options keep
 * their last value, while --scenario names accumulate.
 */
#include "tools/fitcheck/options.h"

#include <charconv>

namespace orvane::fitcheck {

std::string usageText() {
  // The default and quick seed counts printed here are literal text, separate from kDefaultSeeds
  // and kQuickSeeds.
  return "Usage: fitcheck [--seeds N] [--scenario NAME]... [--quick] [--show-bad] [--first-seed S]\n"
         "       fitcheck --list\n"
         "       fitcheck --known-lines LIST\n"
         "\n"
         "Analyses synthetic spectra with known peaks in this process and prints Markdown tables of the area pulls,\n"
         "position offsets, resolved doublets, false and split peaks.\n"
         "\n"
         "  --seeds N        noise realisations per scenario (default 200)\n"
         "  --scenario NAME  run this scenario, or every scenario whose name begins with NAME (repeatable)\n"
         "  --quick          20 noise realisations per scenario unless --seeds says otherwise\n"
         "  --first-seed S   start the noise draws of every scenario at seed S (as --show-bad names them)\n"
         "  --show-bad       print the report of every spectrum that lost or split a strong peak, or gave a strong\n"
         "                   peak a pull beyond 5 (on standard error)\n"
         "  --list           print the scenario names\n"
         "  --known-lines LIST\n"
         "                   real spectra: LIST holds one spectrum a line, 'name<TAB>chn file<TAB>report file',\n"
         "                   optionally followed by '<TAB>report file of a simple-Gaussian run'; prints per file the\n"
         "                   fit regions and fit-miss lines, the tail fits against the simple Gaussians, and the\n"
         "                   well-known gamma lines found in the reports\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  Options& o = r.options;
  bool seedsGiven = false, quick = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advances i past the value, so the loop does not read it again as an option.
    const auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--seeds") {
      if (!value(v)) return r;
      int n = 0;
      const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      // The whole text must be the number: "12x", " 5" and "+5" are refused, as is anything
      // outside 1 to kMostSeeds.
      if (ec != std::errc() || ptr != v.data() + v.size() || n < 1 || n > kMostSeeds) {
        r.error = "--seeds takes a whole number from 1 to " + std::to_string(kMostSeeds) + ", not '" + v + "'";
        return r;
      }
      o.seeds = n;
      seedsGiven = true;
    } else if (a == "--scenario") {
      if (!value(v)) return r;
      if (v.empty()) {
        r.error = "--scenario needs a name";
        return r;
      }
      o.scenarios.push_back(v);
    } else if (a == "--quick") {
      quick = true;
    } else if (a == "--first-seed") {
      if (!value(v)) return r;
      std::uint64_t seed = 0;
      const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
      // 0 is refused because Options uses it to mean each scenario's own first seed.
      if (ec != std::errc() || ptr != v.data() + v.size() || seed == 0) {
        r.error = "--first-seed takes a whole number above 0, not '" + v + "'";
        return r;
      }
      o.firstSeed = seed;
    } else if (a == "--show-bad") {
      o.showBad = true;
    } else if (a == "--list") {
      o.list = true;
    } else if (a == "--known-lines") {
      if (!value(v)) return r;
      o.knownLinesList = v;
    } else if (a == "--help" || a == "-h") {
      // Help does not stop parsing, so a later bad argument still gives an error.
      o.help = true;
    } else {
      // Unknown arguments, including positional ones, are errors.
      r.error = "unknown argument '" + a + "'";
      return r;
    }
  }
  // Applied after the loop, so --quick never overrides an explicit --seeds, whichever of the two
  // comes first.
  if (quick && !seedsGiven) o.seeds = kQuickSeeds;
  return r;
}

}  // namespace orvane::fitcheck
