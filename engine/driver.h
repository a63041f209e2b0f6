#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/text_out.h"

namespace orvane::engine {

// Exit status of a run.
enum ExitStatus : int {
  kExitDone = 0,              // every listed spectrum has its report (or listing, or was printed); or none listed
  kExitUsage = 1,             // not exactly one argument
  kExitNotStarted = 2,        // the settings file or a folder cannot serve: no spectrum was touched
  kExitSomeSpectraFailed = 3  // the run went through the list, but at least one spectrum has no report
};

// What the engine takes from the system, replaceable in tests.
struct EngineServices {
  // Milliseconds of a steady clock, for the CPU time in the footer.
  std::function<long()> milliseconds;
  // The calendar time text of the report header.
  std::function<std::string()> calendar;
  // Sends a stored report to the printer; says on the console what went wrong and returns false then.
  std::function<bool(const std::string& path, TextOut& console)> print;
};

EngineServices systemServices();

// One engine run: args[0] is the program path, args[1] the folder holding taddix.inf. Returns the exit status.
int runEngine(const std::vector<std::string>& args, TextOut& console, const EngineServices& services);

}  // namespace orvane::engine
