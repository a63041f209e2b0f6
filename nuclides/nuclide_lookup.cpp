/*
 * Answers the lookup window's query for a canonically named nuclide in two steps. nuclideQueryFor
 * turns the name into a query with the element and mass bound as parameters, and lookupNuclide
 * runs it. The nc_id of each record with a positive nc_1st_br then goes into a second, OR-joined
 * query for the line rows, and each row is formatted for the grid. If either query fails, the
 * result returns early with `error` set. NuclideLookupState sits in front of lookupNuclide and
 * holds the last name, so the same name given twice runs no query.
 */
#include "nuclides/nuclide_lookup.h"

#include <cstdio>

#include "common/nuclide_name.h"
#include "common/number_parse.h"
#include "common/picture_format.h"
#include "nuclides/energy_search.h"

namespace orvane::nuclides {
namespace {

// Strips only blanks and tabs from both ends; newlines and other whitespace stay.
std::string trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

// Rounds to a whole number and zero-pads to a minimum width of three: 7 gives "007", 12.6 gives
// "013", 1234 stays "1234".
std::string threeDigits(double number) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%03.0f", number);
  return buffer;
}

}  // namespace

std::string massValueText(double massValue) {
  char buffer[32];
  // With %.15g, trailing zeros and a bare decimal point are dropped: 60.0 gives "60", 60.5 gives
  // "60.5".
  std::snprintf(buffer, sizeof buffer, "%.15g", massValue);
  return buffer;
}

NuclideQuery nuclideQuery(std::string_view element, double massValue, bool isomer) {
  NuclideQuery q;
  q.element = std::string(element);
  q.massValue = massValue;
  q.isomer = isomer;
  // Only the state condition is written into the SQL text, and it is one of two fixed strings; the
  // element and the mass go to the two '?' places.
  q.sql = std::string("select * ") + "from q_nuc " + "where elm_name = ? and " + "nc_a = ? and " + "nc_i_num " +
          (isomer ? "> 0;" : "= 0;");
  FieldValue elementValue;
  elementValue.kind = FieldValue::Kind::Text;
  elementValue.text = q.element;
  FieldValue massNumber;
  massNumber.kind = FieldValue::Kind::Real;
  massNumber.number = massValue;
  // This order must match the placeholders: the element first, then nc_a.
  q.parameters = {elementValue, massNumber};
  return q;
}

std::optional<NuclideQuery> nuclideQueryFor(std::string_view name) {
  // "Co- 60g" is the shortest accepted form. substr(3, 5) takes up to five mass characters, so it
  // takes fewer when the name is shorter than 8.
  if (name.size() < 7 || name[2] != '-') return std::nullopt;
  const std::string padded = paddedMassText(name.substr(3, 5));
  NuclideQuery q =
      nuclideQuery(queryElement(name.substr(0, 2)), leadingNumber(padded).value_or(0.0), massTextNamesIsomer(padded));
  q.paddedMass = padded;
  return q;
}

std::string nuclideLinesQueryText(const std::vector<long>& keys) {
  std::string sql = std::string("select * ") + "from q_eng_order_id2 " + "where ";
  for (long key : keys) sql += "eng_nc =" + std::to_string(key) + " or ";
  // For keys {3, 4} the text ends "eng_nc =4 or " before this step and "eng_nc =4 " after it. The
  // caller must pass at least one key; lookupNuclide returns before calling here when it has none.
  sql.resize(sql.size() - 3);  // drops "or " and leaves the blank before it
  return sql;
}

std::vector<std::string> NuclideLookup::listLines() const {
  return {"Nuclide    : " + name, "Half Life  : " + halfLife, "Decay Mode : " + decayModes};
}

std::optional<NuclideLookup> lookupNuclide(NuclideDatabase& database, std::string_view name) {
  const std::optional<NuclideQuery> query = nuclideQueryFor(name);
  if (!query) return std::nullopt;

  NuclideLookup result;
  result.name = std::string(name);
  const QueryResult records = database.query(query->sql, query->parameters);
  if (!records.ok()) {
    result.error = records.error;
    return result;
  }
  bool first = true;
  for (std::size_t i = 0; i < records.records.size(); ++i) {
    const RecordSet& r = records.records;
    // Written as a negated greater-than, so a NaN branching ratio is skipped as well as zero or a
    // negative one.
    if (!(r.number(i, "nc_1st_br") > 0.0)) continue;
    if (result.keys.size() < kMaxLookupKeys) result.keys.push_back(static_cast<long>(r.number(i, "nc_id")));
    // Decay modes are appended for every passing record, even those whose keys fall beyond
    // kMaxLookupKeys.
    result.decayModes += r.text(i, "nc_dmode") + "/";
    // The half-life and update date come from the first passing record, which need not be the
    // first row.
    if (first) {
      result.halfLife = r.text(i, "nc_hl");
      result.updateDate = displayDate(r.text(i, "nc_eng_update"));
      first = false;
    }
  }
  if (result.keys.empty()) {
    result.message = "This nucl. does not exist on DB!";
    return result;
  }

  // This query has no bound parameters; the keys enter the text as digits from std::to_string.
  const QueryResult lines = database.query(nuclideLinesQueryText(result.keys));
  if (!lines.ok()) {
    result.error = lines.error;
    return result;
  }
  const RecordSet& r = lines.records;
  for (std::size_t i = 0; i < r.size(); ++i) {
    LookupLine line;
    line.energy = formatPicture(r.number(i, "eng_eng"), "####0.00");
    const double probability = r.number(i, "eng_br");
    line.probability = formatPicture(probability, "###0.00");
    line.probabilityColour = probabilityColour(probability);
    line.energyKeV = r.number(i, "eng_eng");
    line.probabilityPercent = probability;
    line.rad = trimmed(r.text(i, "eng_rad"));
    // For rad "G", number 3, mode "B-" and raddef "from Ba-137m", the definition is "G003/B-/from
    // Ba-137m". An empty mode or raddef adds no slash.
    line.definition = trimmed(r.text(i, "eng_rad")) + threeDigits(r.number(i, "eng_gam_num"));
    if (const std::string mode = trimmed(r.text(i, "eng_dmode")); !mode.empty()) line.definition += "/" + mode;
    if (const std::string def = trimmed(r.text(i, "eng_raddef")); !def.empty()) line.definition += "/" + def;
    result.lines.push_back(std::move(line));
  }
  // noData is set only when the line query succeeded and returned no rows.
  result.noData = result.lines.empty();
  return result;
}

std::optional<NuclideLookup> NuclideLookupState::lookup(NuclideDatabase& database, std::string_view name) {
  // The name is stored before the queries run, so a failed query or an unusable name is also
  // remembered; forget() clears it so the next lookup runs.
  if (previous_ && *previous_ == name) return std::nullopt;
  previous_ = std::string(name);
  return lookupNuclide(database, name);
}

}  // namespace orvane::nuclides
