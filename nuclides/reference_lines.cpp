/*
 * Fetches a standard nuclide's reference data with the same record query as the name lookup. The
 * first record with a positive nc_1st_br gives the half-life, and the kept keys select only gamma
 * rows. found becomes true only when at least one gamma line comes back.
 */
#include "nuclides/reference_lines.h"

#include "nuclides/nuclide_lookup.h"

namespace orvane::nuclides {
namespace {

// Returns a view into the caller's text, so the result is only valid while nuclideName is.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string gammaLinesQueryText(const std::vector<long>& keys) {
  std::string sql = std::string("select * ") + "from q_eng_order_id2 " + "where eng_rad = 'G' and (";
  for (long key : keys) sql += "eng_nc =" + std::to_string(key) + " or ";
  // Drops the trailing "or " and closes the group: keys {3, 4} give "(eng_nc =3 or eng_nc =4 )".
  // The key list must be non-empty.
  sql.resize(sql.size() - 3);
  return sql + ")";
}

ReferenceData referenceLines(NuclideDatabase& database, std::string_view nuclideName) {
  ReferenceData data;
  const auto query = nuclideQueryFor(trimmed(nuclideName));
  if (!query) return data;

  const QueryResult records = database.query(query->sql, query->parameters);
  if (!records.ok()) {
    data.error = records.error;
    return data;
  }
  for (std::size_t i = 0; i < records.records.size(); ++i) {
    if (!(records.records.number(i, "nc_1st_br") > 0.0)) continue;
    // The half-life is taken once, from the first record that passes.
    if (data.keys.empty()) data.halfLifeSeconds = records.records.number(i, "nc_tsec");
    if (data.keys.size() < kMaxLookupKeys) data.keys.push_back(static_cast<long>(records.records.number(i, "nc_id")));
  }
  if (data.keys.empty()) {
    data.message = "This nucl. does not exist on DB!";
    return data;
  }

  const QueryResult lines = database.query(gammaLinesQueryText(data.keys));
  if (!lines.ok()) {
    data.error = lines.error;
    return data;
  }
  for (std::size_t i = 0; i < lines.records.size(); ++i) {
    // Energies and probabilities are narrowed from double to float here.
    data.lines.push_back({static_cast<float>(lines.records.number(i, "eng_eng")),
                          static_cast<float>(lines.records.number(i, "eng_br"))});
  }
  if (data.lines.empty()) {
    data.message = "No data";
    return data;
  }
  data.found = true;
  return data;
}

}  // namespace orvane::nuclides
