/*
 * Builds the energy-search list shown around a cursor energy. The lines of a window around the
 * cursor are fetched from the NuclideDatabase, then filtered by probability, half-life, mass
 * number, Z, radiation kind and decay mode, with the limits taken from ten text boxes. The
 * accepted lines become formatted rows with colour codes. buildEnergyList drops totals, cuts the
 * list to maxRows around the line nearest the cursor and picks the top and selected rows.
 * searchEnergyList adds the window query and the status text, and EnergyListSearch::search skips a
 * repeated search for the same channel unless forced.
 */
#include "nuclides/energy_search.h"

#include <algorithm>
#include <cmath>

#include "common/nuclide_name.h"
#include "common/number_parse.h"
#include "common/picture_format.h"
#include "common/rounding.h"

namespace orvane::nuclides {
namespace {

std::string trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// A box without a leading number, an empty one included, reads as 0.
float boxValue(const std::string& text) {
  return static_cast<float>(leadingNumber(text).value_or(0.0));
}

bool within(float value, float low, float high) {
  return low <= value && value <= high;
}

EnergyListRow makeRow(const WindowLine& r, double cursorEnergy) {
  EnergyListRow row;
  row.energy = formatPicture(r.energy, "####0.00");
  row.probability = formatPicture(r.probability, "###0.00");
  row.nuclide = listedNuclideName(r.element, r.massNumber, r.isomer);
  row.halfLife = trimmed(r.halfLifeText);
  row.strongestEnergy = formatPicture(r.strongestEnergy > 0.0 ? r.strongestEnergy : 0.0, "####0.00");
  row.strongestProbability = formatPicture(r.strongestProbability > 0.0 ? r.strongestProbability : 0.0, "###0.00");
  row.definition = trimmed(r.raddef);
  if (row.definition.empty()) row.definition = trimmed(r.rad);
  row.energyColour = energyColour(r.energy, cursorEnergy);
  row.probabilityColour = probabilityColour(r.probability);
  row.halfLifeColour = halfLifeColour(r.halfLifeSeconds);
  return row;
}

}  // namespace

const std::array<std::string, 10>& defaultFilterBoxes() {
  // The order is the one filterFromBoxes reads: probability min and max, half-life min and max,
  // mass min and max, Z min and max, and the window half-width at index 9, by default ±3 around
  // the cursor.
  static const std::array<std::string, 10> kBoxes = {"0.1", "100.0", "60", "1e30", "1", "238", "1", "110", "", "3"};
  return kBoxes;
}

EnergyListFilter filterFromBoxes(const std::array<std::string, 10>& boxes, RadiationKind kind, DecayModeChoice mode) {
  EnergyListFilter f;
  f.minProbability = boxValue(boxes[0]);
  f.maxProbability = boxValue(boxes[1]);
  f.minHalfLife = boxValue(boxes[2]);
  f.maxHalfLife = boxValue(boxes[3]);
  f.minMass = boxValue(boxes[4]);
  f.maxMass = boxValue(boxes[5]);
  f.minZ = boxValue(boxes[6]);
  f.maxZ = boxValue(boxes[7]);
  // The half-width is made non-negative, so "-3" gives the same window as "3".
  f.halfWidth = std::fabs(boxValue(boxes[9]));
  f.kind = kind;
  f.mode = mode;
  return f;
}

DecayModeOptions decayModeOptionsFor(RadiationKind kind) {
  DecayModeOptions o;
  // Gamma enables all five mode choices and selects All; each other kind enables exactly one
  // choice and preselects a fixed mode.
  switch (kind) {
    case RadiationKind::Gamma:
      o.enabled = {true, true, true, true, true};
      o.selected = DecayModeChoice::All;
      break;
    case RadiationKind::BetaMinusMax:
      o.enabled = {false, true, false, false, false};
      o.selected = DecayModeChoice::BetaMinus;
      break;
    case RadiationKind::BetaPlusMax:
      o.enabled = {false, false, true, false, false};
      o.selected = DecayModeChoice::EcBetaPlus;
      break;
    case RadiationKind::Alpha:
      o.enabled = {false, false, false, false, true};
      o.selected = DecayModeChoice::Alpha;
      break;
    case RadiationKind::Electron:
      o.enabled = {true, false, false, false, false};
      o.selected = DecayModeChoice::All;
      break;
  }
  return o;
}

int radiationKindCode(std::string_view rad) {
  // Later tests override earlier ones, so the last pattern found wins: "B-" alone gives 1, any
  // text containing "E" gives 4, and no match gives 0. acceptsLine compares the code with the
  // RadiationKind's numeric value.
  const std::string t = trimmed(rad);
  int code = 0;
  if (contains(t, "B-")) code = 1;
  if (contains(t, "B+")) code = 2;
  if (contains(t, "A")) code = 3;
  if (contains(t, "E")) code = 4;
  return code;
}

int decayModeCode(std::string_view modes) {
  const std::string t = trimmed(modes);
  int code = 0;
  // As above, the last matching pattern decides: "B-" gives 1, "B-A" gives 4, and text without any
  // pattern gives 0.
  if (contains(t, "B-")) code = 1;
  if (contains(t, "EC")) code = 2;
  if (contains(t, "IT")) code = 3;
  if (contains(t, "A")) code = 4;
  return code;
}

bool acceptsLine(const WindowLine& line, const EnergyListFilter& filter) {
  // All range checks are inclusive and are done in float, the type of the filter limits.
  if (!within(static_cast<float>(line.probability), filter.minProbability, filter.maxProbability)) return false;
  if (!within(static_cast<float>(line.halfLifeSeconds), filter.minHalfLife, filter.maxHalfLife)) return false;
  if (!within(static_cast<float>(line.massNumber), filter.minMass, filter.maxMass)) return false;
  if (!within(static_cast<float>(line.atomicNumber), filter.minZ, filter.maxZ)) return false;
  if (radiationKindCode(line.rad) != static_cast<int>(filter.kind)) return false;
  // For any choice other than All, the line's mode text must map to exactly that choice's code, so
  // a line with several modes matches only the last pattern found in its text.
  const int mode = filter.mode == DecayModeChoice::All ? 0 : decayModeCode(line.decayModes);
  return mode == static_cast<int>(filter.mode);
}

int energyColour(double lineEnergy, double cursorEnergy) {
  // A line within 0.5 of the cursor energy gets colour 10, and every other line gets 15.
  return std::fabs(lineEnergy - cursorEnergy) < 0.5 ? 10 : 15;
}

int probabilityColour(double probability) {
  // Thresholds are strict and the last one passed wins: 1.0 stays 15, 50 gives 11, 75 gives 13 and
  // 90 gives 12.
  int colour = 15;
  if (probability > 1.0) colour = 10;
  if (probability > 10.0) colour = 14;
  if (probability > 30.0) colour = 11;
  if (probability > 70.0) colour = 13;
  if (probability > 80.0) colour = 12;
  return colour;
}

int halfLifeColour(double seconds) {
  // The bounds are an hour, a day and a year of 365.25 days; for example, 2 days gives 11.
  int colour = 15;
  if (seconds > 3600.0) colour = 14;
  if (seconds > 86400.0) colour = 11;
  if (seconds > 3.15576e7) colour = 10;
  return colour;
}

EnergyList buildEnergyList(const std::vector<WindowLine>& records, const EnergyListFilter& filter, double cursorEnergy,
                           std::size_t maxRows) {
  EnergyList list;
  // A total line is written and then overwritten by the next accepted record (or cut off with the row count when it
  // is the last), so the rows shown are the accepted records that are not totals.
  std::vector<std::size_t> shown;
  // Records are taken in the order the database returned them, and the cut below assumes that
  // order is by energy.
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (acceptsLine(records[i], filter) && !contains(records[i].raddef, "TOT")) shown.push_back(i);
  }
  std::size_t first = 0;
  std::size_t last = shown.size();
  std::optional<std::size_t> nearestRow;
  // A maxRows of 0 turns the cut off. In a tie, the earlier line stays the nearest because the
  // comparison is strict.
  if (maxRows > 0 && shown.size() > maxRows) {
    std::size_t nearest = 0;
    for (std::size_t k = 1; k < shown.size(); ++k) {
      if (std::fabs(records[shown[k]].energy - cursorEnergy) < std::fabs(records[shown[nearest]].energy - cursorEnergy))
        nearest = k;
    }
    // The nearest line lands on the row the list selects, the middle one.
    const auto before = static_cast<std::size_t>(roundHalfEven((static_cast<double>(maxRows) + 1.0) / 2.0)) - 1;
    first = nearest > before ? std::min(nearest - before, shown.size() - maxRows) : 0;
    last = first + maxRows;
    list.leftOutBelow = first;
    list.leftOutAbove = shown.size() - last;
    nearestRow = nearest - first + 1;
  }
  list.rows.reserve(last - first);
  for (std::size_t k = first; k < last; ++k) list.rows.push_back(makeRow(records[shown[k]], cursorEnergy));
  const std::size_t n = list.rows.size();
  // An empty result still gets a two-row grid and is flagged noData.
  if (n == 0) {
    list.noData = true;
    list.gridRows = 2;
    return list;
  }
  // The grid has one row more than the data. Seven rows give middle 4, so row 4 is selected and
  // the top row is 2; four rows give middle 2.5, which rounds half-even to 2, with the top row
  // clamped to 1.
  const double middle = (static_cast<double>(n) + 1.0) / 2.0;
  list.gridRows = static_cast<int>(n) + 1;
  list.topRow = static_cast<int>(std::max(1.0, roundHalfEven(middle - 2.0)));
  list.selectedRow = static_cast<int>(roundHalfEven(middle));
  if (nearestRow) {
    // A cut list need not be centred on the cursor (near the ends of the data): select the nearest line itself.
    list.selectedRow = static_cast<int>(*nearestRow);
    list.topRow = std::max(1, list.selectedRow - 2);
  }
  return list;
}

EnergyList searchEnergyList(NuclideDatabase& database, double cursorEnergy, const EnergyListFilter& filter) {
  // The window is ±|halfWidth| around the cursor, and its bounds are passed as floats.
  const double w = std::fabs(static_cast<double>(filter.halfWidth));
  const WindowResult found =
      database.linesInWindow(static_cast<float>(cursorEnergy - w), static_cast<float>(cursorEnergy + w));
  // A failed query returns a list carrying only the error, with no rows and no status.
  if (!found.ok()) {
    EnergyList failed;
    failed.error = found.error;
    return failed;
  }
  EnergyList list = buildEnergyList(found.lines, filter, cursorEnergy);
  list.status = "DB Update : " + databaseFileDate(database.file());
  return list;
}

std::optional<EnergyList> EnergyListSearch::search(NuclideDatabase* database, int cursorChannel, double cursorEnergy,
                                                   const EnergyListFilter& filter) {
  // Returns nullopt, leaving the caller's list as it is, when the channel has not changed and no
  // search is forced. The channel is recorded before the early returns, so a channel below 1 or a
  // missing database also counts as searched.
  if (lastChannel_ && *lastChannel_ == cursorChannel && !force_) return std::nullopt;
  force_ = false;
  lastChannel_ = cursorChannel;
  EnergyList list;
  // A channel below 1 shows the blank grid without touching the database.
  if (cursorChannel < 1) {
    list.gridRows = kBlankGridRows;
    return list;
  }
  if (database == nullptr) {
    list.error = kNoDatabaseError;
    return list;
  }
  return searchEnergyList(*database, cursorEnergy, filter);
}

}  // namespace orvane::nuclides
