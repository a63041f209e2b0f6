#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace orvane::specsim {

// The whole `specsim` command: reads the options and the peak list, writes the spectra and the truth table, reports
// on `out` and `err`. Returns the exit status: 0 done, 1 bad input or a file that could not be read or written,
// 2 a wrong command line.
int runSpecsim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace orvane::specsim
