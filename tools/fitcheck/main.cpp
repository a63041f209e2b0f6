/*
 * Entry point: hands the arguments after the program name to runFitcheck with the standard streams
 * and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/fitcheck/fitcheck_app.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return orvane::fitcheck::runFitcheck(args, std::cout, std::cerr);
}
