/*
 * Reads the --type value for the orvane commands. The whole word must be an int naming a
 * registered spectrum type; otherwise err names the command and the allowed range, and type stays
 * unchanged.
 */
#include <ostream>
#include <string>

#include "spectra/spectrum_types.h"
#include "tools/orvane/commands.h"

namespace orvane::tools {

bool parseSpectrumType(const std::string& text, const char* command, int& type, std::ostream& err) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (...) {
    used = 0;
  }
  // A throw from stoi leaves used at 0, and "3x" leaves used at 1 of 2, so both are refused here.
  if (used != text.size() || spectra::findSpectrumType(value) == nullptr) {
    err << command << ": --type takes a number from " << spectra::typeNumberRange() << ", not \"" << text << "\"\n";
    return false;
  }
  type = value;
  return true;
}

}  // namespace orvane::tools
