#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace orvane::fitcheck {

// The fitcheck command: `args` without the program name. Tables go to `out`, progress and problems to `err`.
// Returns the exit status: 0 done, 1 a scenario or file that could not be handled, 2 a wrong command line.
int runFitcheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace orvane::fitcheck
