#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane::nuclides {

// One decay branch of an ENDF-6 decay file (MF 8, MT 457).
struct EndfBranch {
  double rtyp = 0.0;   // decay mode: 1 B-, 2 EC/B+, 3 IT, 4 alpha, 5 n, 6 SF, 7 p; 1.5 means B- then n
  int finalState = 0;  // RFS: isomeric state of the daughter
  double qValueEv = 0.0;
  double branching = 0.0;  // fraction of decays
  double branchingUnc = 0.0;
};

// One discrete line of a spectrum block. Intensities are relative: multiply by the block's normalisation.
struct EndfLine {
  double energyEv = 0.0;
  double energyUncEv = 0.0;
  double rtyp = 0.0;  // decay mode that emits the line
  double type = 0.0;
  double intensity = 0.0;  // RI
  double intensityUnc = 0.0;
  double ris = 0.0;              // pair-formation coefficient (gamma) or positron intensity (EC/B+)
  double totalConversion = 0.0;  // RICC (gamma only)
  double kConversion = 0.0;      // RICK (gamma only)
  double lConversion = 0.0;      // RICL (gamma only)
};

// Spectrum types of the decay files.
enum class SpectrumType {
  Gamma = 0,
  BetaMinus = 1,
  EcBetaPlus = 2,
  Alpha = 4,
  Neutron = 5,
  Fission = 6,
  Proton = 7,
  Electron = 8,
  XRay = 9
};

struct EndfSpectrum {
  int type = 0;                // STYP, see SpectrumType
  int lcon = 0;                // 0 discrete lines only, 1 continuous only, 2 both
  double normalisation = 1.0;  // FD
  double normalisationUnc = 0.0;
  std::vector<EndfLine> lines;
};

// The decay data of one material as far as a line library needs them.
struct EndfDecay {
  int z = 0;
  int a = 0;
  int isomer = 0;  // LISO
  bool stable = false;
  double halfLifeSeconds = 0.0;
  double halfLifeUncSeconds = 0.0;
  double levelEnergyEv = 0.0;  // excitation energy of the state
  std::vector<EndfBranch> branches;
  std::vector<EndfSpectrum> spectra;
  std::string library;           // tape identification, e.g. "ENDF/B-VIII.1"
  std::string evaluationDate;    // "YYYY-MM-01" from "EVAL-MMMYY", empty when absent
  std::string distributionDate;  // "YYYY-MM-DD" from the 8-digit date on the distribution line, empty when absent
};

struct EndfReadResult {
  EndfDecay decay;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

// Reads the text of one ENDF-6 decay file. Errors name the line (counted from 1) and what is wrong with it.
EndfReadResult parseEndfDecay(std::string_view text);

// Reads one 11-character ENDF number: a blank field is 0; "1.663442+8" means 1.663442e8; an explicit "E" is accepted.
// False when the field is not a number (blanks after the number count as not a number: the columns are misaligned).
bool parseEndfNumber(std::string_view field, double& value);

// Decay mode text of an ENDF decay type: 1 "B-", 2 "EC", 3 "IT", 4 "A", 5 "N", 6 "SF", 7 "P"; a sequence such as
// 1.5 reads "B-N", 1.55 "B-2N", 2.7 "ECP". Empty for an unknown code.
std::string decayModeText(double rtyp);

// The decay-type digits of a code: 1.55 gives {1, 5, 5}. Empty for a code that is not a digit sequence.
std::vector<int> decayTypeDigits(double rtyp);

}  // namespace orvane::nuclides
