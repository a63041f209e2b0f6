#include <ostream>

#include "tools/orvane/commands.h"

namespace orvane::tools {

int nucdbCommand(const CommandArgs&, std::ostream&, std::ostream& err) {
  err << "orvane nucdb: not available in this build\n";
  return 2;
}

}  // namespace orvane::tools
