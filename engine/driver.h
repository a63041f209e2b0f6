#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/text_out.h"

namespace orvane::engine {

// What the engine takes from the system, replaceable in tests.
struct EngineServices {
  // Milliseconds of a steady clock, for the CPU time in the footer.
  std::function<long()> milliseconds;
  // The calendar time text of the report header.
  std::function<std::string()> calendar;
  // Sends a stored report to the printer; says on the console what went wrong.
  std::function<void(const std::string& path, TextOut& console)> print;
  // Folder of the temporary CSV file.
  std::string workingDir = ".";
};

EngineServices systemServices();

// One engine run: args[0] is the program path, args[1] the folder holding taddix.inf. Returns the exit status.
int runEngine(const std::vector<std::string>& args, TextOut& console, const EngineServices& services);

}  // namespace orvane::engine
