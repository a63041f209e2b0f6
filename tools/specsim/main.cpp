// `specsim`: writes synthetic CHN spectra with known peaks for tests, benchmarks and demonstrations.
#include <iostream>
#include <string>
#include <vector>

#include "tools/specsim/specsim_app.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return orvane::specsim::runSpecsim(args, std::cout, std::cerr);
}
