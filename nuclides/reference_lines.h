#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nuclides/database.h"

namespace orvane::nuclides {

// One gamma line of a standard nuclide, in single precision as the efficiency computation uses it.
struct ReferenceLine {
  float energy = 0.0f;       // keV
  float probability = 0.0f;  // percent per decay
};

// The reference data of a standard nuclide for the efficiency points.
struct ReferenceData {
  std::vector<ReferenceLine> lines;  // gamma lines in database order
  double halfLifeSeconds = 0.0;      // nc_tsec of the first record found
  std::vector<long> keys;            // nc_id of the records found (at most 5)
  bool found = false;                // lines were found: the lookup succeeded
  // Why it failed, to be shown by the caller: "This nucl. does not exist on DB!" (a message box) or "No data" (a line
  // of the report text). Empty when the name was too short or had no "-" in the third place (a silent failure).
  std::string message;
  std::string error;  // a failed query, with the file named
};

// "select * from q_eng_order_id2 where eng_rad = 'G' and (eng_nc =3 or eng_nc =4 )".
std::string gammaLinesQueryText(const std::vector<long>& keys);

// Looks up the gamma lines and half-life of a standard nuclide named as in the label list ("Co- 60g ").
ReferenceData referenceLines(NuclideDatabase& database, std::string_view nuclideName);

}  // namespace orvane::nuclides
