#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::fitcheck {

inline constexpr int kDefaultSeeds = 200;
inline constexpr int kQuickSeeds = 20;
inline constexpr int kMostSeeds = 100000;

struct Options {
  int seeds = kDefaultSeeds;
  std::vector<std::string> scenarios;  // empty: all
  bool list = false;                   // print the scenario names and stop
  std::uint64_t firstSeed = 0;         // 0: each scenario's own first seed; else the noise draws start at this seed
  bool showBad = false;  // print the report of every spectrum that lost or split a strong peak or gave a wild pull
  bool help = false;
  std::string knownLinesList;  // real spectra mode: the list file of spectra and reports
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line was good
};

// The arguments after the program name.
ParsedOptions parseOptions(const std::vector<std::string>& args);

std::string usageText();

}  // namespace orvane::fitcheck
