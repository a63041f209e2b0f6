/*
 * Maps an atomic number to its chemical symbol through a table indexed by Z, with the neutron
 * entry at index 0.
 */
#include "nuclides/elements.h"

namespace orvane::nuclides {

std::string elementSymbol(int z) {
  static const char* const kSymbols[] = {
      "Nn", "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",  "S",
      "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As",
      "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn",
      "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho",
      "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po",
      "At", "Rn", "Fr", "Ra", "Ac", "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md",
      "No", "Lr", "Rf", "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og"};
  // The count comes from the table itself, 119 entries for Z 0 to 118, so adding entries widens
  // the accepted range, and anything outside it gives an empty string.
  constexpr int kCount = static_cast<int>(sizeof kSymbols / sizeof kSymbols[0]);
  if (z < 0 || z >= kCount) return {};
  return kSymbols[z];
}

}  // namespace orvane::nuclides
