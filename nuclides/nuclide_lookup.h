#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nuclides/database.h"

namespace orvane::nuclides {

// Most nuclide records one lookup keeps (ground state or isomers of one mass).
inline constexpr std::size_t kMaxLookupKeys = 5;

// The nuclide-record query of a name in canonical form ("Co- 60g", "Eu-152m"): element with its first character in
// upper case and the second in lower case, mass text (characters 4 to 8) padded by value, and the state condition
// "= 0;" for the ground state or "> 0;" for isomers. Element and mass are bound to the query's two places, so a
// typed name never becomes SQL text ("O'- 16g" is a name that no record carries, not a broken query).
struct NuclideQuery {
  std::string element;     // "Co", "I "
  std::string paddedMass;  // " 60g", "152m"
  double massValue = 0.0;  // 60
  bool isomer = false;
  std::string sql;                     // "select * from q_nuc where elm_name = ? and nc_a = ? and nc_i_num = 0;"
  std::vector<FieldValue> parameters;  // the element (text) and the mass value (number)
};

// The query of a name, or empty when the name is shorter than 7 characters or has no "-" in the third place.
std::optional<NuclideQuery> nuclideQueryFor(std::string_view name);

// The query for an element, a mass value and a state: the shared form of the name lookup, the standard-nuclide
// check and the reference-line lookup.
NuclideQuery nuclideQuery(std::string_view element, double massValue, bool isomer);

// A mass value as the query text writes it ("60", "152", "60.5").
std::string massValueText(double massValue);

// "select * from q_eng_order_id2 where eng_nc =3 or eng_nc =4 " for the kept keys.
std::string nuclideLinesQueryText(const std::vector<long>& keys);

// One row of the lookup's line grid.
struct LookupLine {
  std::string energy;       // "####0.00"
  std::string probability;  // "###0.00"
  std::string definition;   // eng_rad + eng_gam_num as "000" [+ "/" eng_dmode] [+ "/" eng_raddef]
  int probabilityColour = 15;
  double energyKeV = 0.0;           // eng_eng
  double probabilityPercent = 0.0;  // eng_br
  std::string rad;                  // eng_rad, trimmed

  // A photon line (gamma "G" or X-ray "X"): what a gamma spectrum shows at its energy.
  bool photon() const { return rad == "G" || rad == "X"; }
};

// What the lookup window shows for one nuclide.
struct NuclideLookup {
  std::string name;
  std::vector<long> keys;  // nc_id of the records found (at most kMaxLookupKeys)
  std::string halfLife;    // nc_hl of the first record found
  std::string decayModes;  // nc_dmode of every record found, each followed by "/"
  std::string updateDate;  // nc_eng_update of the first record, "yyyy/mm/dd"
  std::string message;     // "This nucl. does not exist on DB!" when no record was found
  std::vector<LookupLine> lines;
  bool noData = false;  // no line record: the grid shows "No data"
  std::string error;    // a failed query, with the file named

  // "Nuclide    : " + name, "Half Life  : " + half-life, "Decay Mode : " + decay modes.
  std::vector<std::string> listLines() const;
  // "Update : " + date.
  std::string status() const { return "Update : " + updateDate; }
};

// Looks a nuclide up by its canonical name; empty when the name is too short or has no "-" in the third place.
std::optional<NuclideLookup> lookupNuclide(NuclideDatabase& database, std::string_view name);

// The lookup window's memory of the last name: the same name twice runs the queries once.
class NuclideLookupState {
 public:
  // Empty when `name` equals the previous name or cannot be looked up.
  std::optional<NuclideLookup> lookup(NuclideDatabase& database, std::string_view name);
  // The next lookup runs whatever the name (after a failed query, or when the database changed).
  void forget() { previous_.reset(); }

 private:
  std::optional<std::string> previous_;
};

}  // namespace orvane::nuclides
