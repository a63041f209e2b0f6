#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace orvane::tools {

// One sub-command of the `orvane` scripting command. `args` holds the words after the sub-command's name.
// Returns the process exit status.
using CommandArgs = std::vector<std::string>;

int convertCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int analyseCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int nucdbCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int decayCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int spectrumCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int reportCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);
int validateCommand(const CommandArgs& args, std::ostream& out, std::ostream& err);

// Reads the value of "--type N", a data file type from the type list; says what is wrong on `err` otherwise.
bool parseSpectrumType(const std::string& text, const char* command, int& type, std::ostream& err);

}  // namespace orvane::tools
