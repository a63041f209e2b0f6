#pragma once

#include <string>
#include <vector>

#include "nuclides/endf_decay.h"

namespace orvane::nuclides {

// One nuclide record of the database (a ground state or an isomer), with the field names it is stored under.
struct NuclideRecord {
  int id = 0;                    // nc_id, from 1
  std::string element;           // elm_name, "Co"
  int z = 0;                     // nc_z
  int a = 0;                     // nc_a
  int isomer = 0;                // nc_i_num: 0 ground state, 1 or more isomer
  std::string name;              // nc_name, "Co-60", "Ba-137m", "Eu-152m2"
  std::string halfLifeText;      // nc_hl, "5.27112 y"
  double halfLifeSeconds = 0.0;  // nc_tsec
  double halfLifeUncSeconds = 0.0;
  std::string decayModes;             // nc_dmode, "B-", "EC,B+,B-"
  double strongestProbability = 0.0;  // nc_1st_br, percent
  double strongestEnergy = 0.0;       // nc_1st_br_eng, keV
  std::string updateDate;             // nc_eng_update, "YYYY-MM-DD"
  double levelEnergyKeV = 0.0;        // nc_level
  std::string sourceFile;             // nc_source
};

// One emitted line. Lines of short-lived daughters folded into a parent carry the daughter in fromNuclideId.
struct LineRecord {
  int nuclideId = 0;          // eng_nc
  int number = 0;             // eng_gam_num: 1, 2, ... within the nuclide
  double energyKeV = 0.0;     // eng_eng
  double energyUncKeV = 0.0;  // eng_eng_unc
  double probability = 0.0;   // eng_br, percent per decay of the nuclide
  double probabilityUnc = 0.0;
  std::string rad;        // eng_rad: "G", "X", "B-", "B+", "A", "E"
  std::string raddef;     // eng_raddef: "XK", "ANNIH", "CE-K", "AUGER", "from Ba-137m" ...
  std::string mode;       // eng_dmode: decay mode of the line, "B-", "EC", "IT" ...
  int fromNuclideId = 0;  // eng_from_nc: emitting daughter of a folded line, 0 for the nuclide's own lines
};

// Where the data came from and when the database was made.
struct BuildInfo {
  std::string sourceLibrary;  // "ENDF/B-VIII.1 decay sublibrary"
  std::string sourceDate;     // "YYYY-MM-DD", the library's distribution date
  std::string buildDate;      // "YYYY-MM-DD HH:MM:SS" (UTC)
  std::string builder;        // "orvane 0.1.0"
  int sourceFiles = 0;
  int skippedFiles = 0;
};

struct NuclideLibrary {
  std::vector<NuclideRecord> nuclides;  // ordered by Z, A, isomer; id = position + 1
  std::vector<LineRecord> lines;        // ordered by nuclide, then line number
  BuildInfo info;
};

}  // namespace orvane::nuclides
