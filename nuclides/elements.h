#pragma once

#include <string>

namespace orvane::nuclides {

// Chemical symbol of atomic number z ("Co" for 27); "Nn" for the free neutron (z = 0); empty outside 0 to 118.
std::string elementSymbol(int z);

}  // namespace orvane::nuclides
