#pragma once

#include <string>
#include <vector>

#include "nuclides/endf_decay.h"
#include "nuclides/library.h"

namespace orvane::nuclides {

// A decay file that was read, with its name for messages and for the record's source.
struct DecaySource {
  std::string fileName;
  EndfDecay decay;
};

// Figures of one assembly, for the builder's summary.
struct AssemblyStats {
  int radioactive = 0;   // nuclide records written
  int stable = 0;        // skipped: NST = 1
  int zeroHalfLife = 0;  // skipped: half-life 0, taken as stable
  int duplicates = 0;    // skipped: a second file for the same state
  int ownLines = 0;
  int foldedLines = 0;           // lines added from short-lived daughters
  int foldedMerged = 0;          // daughter photon lines added to a line of the same energy
  int skippedParticleLines = 0;  // neutron, proton and fission lines: no line kind of the suite
  int skippedEcBranches = 0;     // EC branches without positrons: no emitted line
  int skippedZeroLines = 0;      // lines with no probability
};

// Folding rule: the lines of a daughter state are added to its parent when the daughter's half-life is below
// kFoldMaxHalfLifeSeconds and at most kFoldMaxHalfLifeRatio times the parent's, so that in any source older than a
// few daughter half-lives the daughter decays with the parent (equilibrium). The rule is applied down the chain: a
// granddaughter is added when it passes the same test against the parent and every state between passed it too.
// A folded line's probability is its probability per daughter decay times the branching ratios along the chain
// (including the daughter state RFS of each branch) times the equilibrium factor T_parent / (T_parent - T_daughter)
// of every step (at most 1 %). Nothing is counted twice: a decay file lists only the radiation of its own state (the
// parent's file stops where the daughter state begins, as Cs-137's file lacks the 661.657 keV line of Ba-137m), only
// the daughter's own lines are added, and a state reached by two paths is added once with the sum of both paths. A
// parent line at the energy of a daughter line is a second feeding of the same level (Cs-136 lists 818.5 keV for the
// levels it feeds directly, Ba-136m for its own cascade): a folded gamma or X-ray at the energy of a line the parent
// already has is added to that line, which then shows the total (Cs-136 818.514 keV at 99.77 %). Folded lines say
// "from <daughter>" in eng_raddef, lines that took a daughter's share say "incl. <daughter>", and eng_from_nc names
// the (first) daughter; the daughter keeps its own record and lines.
inline constexpr double kFoldMaxHalfLifeSeconds = 3.0 * 3600.0;
inline constexpr double kFoldMaxHalfLifeRatio = 0.01;

// Turns the decay files into nuclide records and lines: stable states and zero half-lives are skipped, lines are
// classified, daughters folded, lines numbered, the strongest line and the decay-mode text set. `warnings` receives
// one message per file that was left out for a reason other than stability. Pure computation, no I/O.
NuclideLibrary assembleLibrary(const std::vector<DecaySource>& sources, std::vector<std::string>& warnings,
                               AssemblyStats& stats);

// Half-life display text, 6 significant digits with one unit chosen by size: "30.08 y", "271.74 d", "2.58 h",
// "2.552 min", "153.12 s", "1.5 ms", "164.3 us", "298 ns", "0.5 ps". A year is 365.25 days.
std::string halfLifeText(double seconds);

// The radiation code of a line of spectrum type `styp` at `energyKeV`: "G", "X" (X-rays and annihilation),
// "B-", "B+", "A", "E"; empty for kinds the database does not hold (neutrons, protons, fission fragments).
std::string radiationCode(int styp);

// Shell label of an X-ray line of an atom with atomic number z: "XK", "XL" or "XM" by comparing the energy with
// Moseley estimates of the K-alpha and L-alpha energies; "ANNIH" for the 511 keV annihilation line.
std::string xrayLabel(double energyKeV, int z);

// Canonical-style record name: "Co-60", "Ba-137m", "Eu-152m2".
std::string recordName(const std::string& element, int a, int isomer);

}  // namespace orvane::nuclides
