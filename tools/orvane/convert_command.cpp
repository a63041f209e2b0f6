#include <ostream>

#include "tools/orvane/commands.h"

namespace orvane::tools {

int convertCommand(const CommandArgs&, std::ostream&, std::ostream& err) {
  err << "orvane convert: not available in this build\n";
  return 2;
}

}  // namespace orvane::tools
