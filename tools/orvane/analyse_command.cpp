#include <ostream>

#include "tools/orvane/commands.h"

namespace orvane::tools {

int analyseCommand(const CommandArgs&, std::ostream&, std::ostream& err) {
  err << "orvane analyse: not available in this build\n";
  return 2;
}

}  // namespace orvane::tools
