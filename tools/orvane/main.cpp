// `orvane`: the suite's scripting command; each sub-command does headless what a window does.
#include <cstring>
#include <iostream>
#include <string>

#include "tools/orvane/commands.h"

namespace {

// One row of the dispatch table. name is compared exactly against argv[1], summary is shown in the
// usage text, and run receives the words after the command name together with the output and error
// streams.
struct SubCommand {
  const char* name;
  const char* summary;
  int (*run)(const orvane::tools::CommandArgs&, std::ostream&, std::ostream&);
};

// The usage text lists the commands in the order of this table.
const SubCommand kCommands[] = {
    {"convert", "convert analyser spectra to CHN files", orvane::tools::convertCommand},
    {"analyse", "convert, write the run settings and run the peak analysis engine", orvane::tools::analyseCommand},
    {"nucdb", "build and query the nuclide database", orvane::tools::nucdbCommand},
    {"decay", "fit a decay curve from peak reports, a workbook or points", orvane::tools::decayCommand},
    {"spectrum", "show a spectrum's information and calibration, or export it as CSV", orvane::tools::spectrumCommand},
    {"report", "a peak report as JSON or as a reference list", orvane::tools::reportCommand},
    {"validate", "score a peak report against a reference list of lines", orvane::tools::validateCommand},
};

void usage(std::ostream& os) {
  os << "usage: orvane COMMAND [ARGS...]\n\ncommands:\n";
  // Each name is padded to a 10-character column before its summary: "decay" gets five spaces.
  for (const auto& c : kCommands)
    os << "  " << c.name << std::string(10 - std::strlen(c.name), ' ') << c.summary << "\n";
  os << "\n'orvane COMMAND --help' describes one command.\n";
}

}  // namespace

// With no command, or an unknown one, the usage text goes to stderr and the exit status is 2. Help
// goes to stdout with status 0.
int main(int argc, char** argv) {
  if (argc < 2) {
    usage(std::cerr);
    return 2;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    usage(std::cout);
    return 0;
  }
  for (const auto& c : kCommands) {
    if (name == c.name) {
      // The words begin after the command name, so args[0] is the sub-command's own verb.
      orvane::tools::CommandArgs args(argv + 2, argv + argc);
      return c.run(args, std::cout, std::cerr);
    }
  }
  std::cerr << "orvane: unknown command '" << name << "'\n";
  usage(std::cerr);
  return 2;
}
