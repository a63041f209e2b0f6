#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nuclides/database.h"

namespace orvane::nuclides {

// Radiation kinds of the "EngList of" options.
enum class RadiationKind { Gamma = 0, BetaMinusMax = 1, BetaPlusMax = 2, Alpha = 3, Electron = 4 };

// Decay modes of the "with DcyMode of" options.
enum class DecayModeChoice { All = 0, BetaMinus = 1, EcBetaPlus = 2, IsomericTransition = 3, Alpha = 4 };

// The filter settings of the energy list. Limits are inclusive and compared in single precision.
struct EnergyListFilter {
  float minProbability = 0.1f;    // box 0, percent
  float maxProbability = 100.0f;  // box 1
  float minHalfLife = 60.0f;      // box 2, seconds
  float maxHalfLife = 1e30f;      // box 3
  float minMass = 1.0f;           // box 4
  float maxMass = 238.0f;         // box 5
  float minZ = 1.0f;              // box 6
  float maxZ = 110.0f;            // box 7
  float halfWidth = 3.0f;         // box 9, keV; its absolute value is used
  RadiationKind kind = RadiationKind::Gamma;
  DecayModeChoice mode = DecayModeChoice::All;
};

// The texts the filter boxes 0 to 9 hold when the window loads (box 8 is not used).
const std::array<std::string, 10>& defaultFilterBoxes();

// The filter from the box texts (each read by its leading number, 0 when there is none) and the two options.
EnergyListFilter filterFromBoxes(const std::array<std::string, 10>& boxes, RadiationKind kind, DecayModeChoice mode);

// Decay-mode options a radiation kind leaves enabled, and the one it selects: gamma enables all five and selects
// "All"; beta max only "B-"; beta+ max only "EC,B+"; alpha only "alpha"; electrons only "All".
struct DecayModeOptions {
  std::array<bool, 5> enabled{};
  DecayModeChoice selected = DecayModeChoice::All;
};
DecayModeOptions decayModeOptionsFor(RadiationKind kind);

// Radiation code of an `eng_rad` text (trimmed): 0, then 1 if it contains "B-", 2 "B+", 3 "A", 4 "E"; last match wins.
int radiationKindCode(std::string_view rad);
// Decay code of an `nc_dmode` text (trimmed): 0, then 1 if it contains "B-", 2 "EC", 3 "IT", 4 "A"; last match wins.
int decayModeCode(std::string_view modes);

// The row filter: probability, half-life, mass and atomic number within the limits, the radiation code equal to the
// chosen kind and the decay code (0 when "All" is chosen) equal to the chosen mode.
bool acceptsLine(const WindowLine& line, const EnergyListFilter& filter);

// Palette colours of the grid cells.
int energyColour(double lineEnergy, double cursorEnergy);  // 10 within 0.5 keV (strictly), else 15
int probabilityColour(double probability);                 // 15; 10 > 1 %, 14 > 10 %, 11 > 30 %, 13 > 70 %, 12 > 80 %
int halfLifeColour(double seconds);                        // 15; 14 > 1 h, 11 > 1 d, 10 > 1 y

// One shown row of the energy list, columns 1 to 7 as texts.
struct EnergyListRow {
  std::string energy;                // "####0.00"
  std::string probability;           // "###0.00"
  std::string nuclide;               // "Co- 60g", "Eu-152m1"
  std::string halfLife;              // nc_hl, trimmed
  std::string strongestEnergy;       // "####0.00", 0 when none
  std::string strongestProbability;  // "###0.00", 0 when none
  std::string definition;            // eng_raddef trimmed, else eng_rad trimmed
  int energyColour = 15;
  int probabilityColour = 15;
  int halfLifeColour = 15;
};

// Most rows the energy list shows. A wider search (a huge half-width) keeps the rows nearest the cursor energy and
// says how many it left out, so the grid never has to hold the whole database.
inline constexpr std::size_t kMaxEnergyListRows = 5000;

// Rows of the grid, fixed row included, before the first search and while the cursor stands at channel 0.
inline constexpr int kBlankGridRows = 202;

struct EnergyList {
  std::vector<EnergyListRow> rows;  // the rows shown, grid rows 1 to n
  bool noData = false;              // the grid shows "No Data" in row 1
  int gridRows = 2;                 // row count of the grid, fixed row included
  int topRow = 1;                   // first scrollable row shown
  int selectedRow = 1;              // row selected (column 3): the line nearest the cursor energy
  std::string status;               // "DB Update : yyyy/mm/dd"
  std::string error;                // a failed query, with the file named
  std::size_t leftOutBelow = 0;     // accepted lines below the first row shown (more than the rows the list holds)
  std::size_t leftOutAbove = 0;     // and above the last
  bool ok() const { return error.empty(); }
};

// Builds the list from the records of the energy-window query: accepted records become rows; a record whose
// `eng_raddef` contains "TOT" is written and then overwritten by the next accepted record, so it never shows. Of
// more than `maxRows` rows, the `maxRows` around the line nearest the cursor energy are kept.
EnergyList buildEnergyList(const std::vector<WindowLine>& records, const EnergyListFilter& filter, double cursorEnergy,
                           std::size_t maxRows = kMaxEnergyListRows);

// Runs the search around `cursorEnergy` (keV) on the database and builds the list.
EnergyList searchEnergyList(NuclideDatabase& database, double cursorEnergy, const EnergyListFilter& filter);

// The energy list window's memory: the cursor channel of the last search and the force-refresh flag.
class EnergyListSearch {
 public:
  // The search run on each activation of the window: nothing (empty) when the cursor stands on the channel of the
  // last search and no refresh was asked for. A cursor below channel 1 gives the blank grid of 202 rows without a
  // query. Without a database (null) the list carries the error.
  std::optional<EnergyList> search(NuclideDatabase* database, int cursorChannel, double cursorEnergy,
                                   const EnergyListFilter& filter);
  // The next search runs whatever the channel (returning to the result tab, a changed filter or database).
  void forceRefresh() { force_ = true; }

 private:
  std::optional<int> lastChannel_;
  bool force_ = false;
};

// The error of a search without a database.
inline constexpr const char* kNoDatabaseError =
    "No nuclide database: choose the folder of isodex.mdb with Option \"NuclDB Dir\".";

}  // namespace orvane::nuclides
