// quenbor: the peak-analysis engine. One argument, the folder holding taddix.inf; it analyses every spectrum
// listed there and writes one peak report per spectrum.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/driver.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  orvane::engine::StreamOut console(stdout);
  const int status = orvane::engine::runEngine(args, console, orvane::engine::systemServices());
  std::fflush(stdout);
  return status;
}
