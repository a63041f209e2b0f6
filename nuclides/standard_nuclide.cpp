/*
 * Validates the element and mass boxes of the standard-nuclide form. An empty box sets a message
 * and stops before any query. Otherwise the element is normalised, the mass padded and the record
 * query run. The check passes when some record of that state has a positive nc_1st_br, and then it
 * gets the padded mass and the list name.
 */
#include "nuclides/standard_nuclide.h"

#include "common/nuclide_name.h"
#include "common/number_parse.h"
#include "nuclides/nuclide_lookup.h"

namespace orvane::nuclides {
namespace {

std::string trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

StandardNuclideCheck checkStandardNuclide(NuclideDatabase& database, std::string_view elementBox,
                                          std::string_view massBox) {
  StandardNuclideCheck check;
  check.massBox = std::string(massBox);
  // A box holding only blanks is as empty as one holding nothing.
  if (trimmed(massBox).empty()) check.message = "Check Mass";
  // This check runs after the mass check, so an empty element replaces "Check Mass" when both
  // boxes are empty.
  if (trimmed(elementBox).empty()) check.message = "Check Elem";

  // The rewritten element is stored even when the check is about to fail on a message.
  check.element = queryElement(trimmed(elementBox));
  const std::string padded = paddedMassText(massBox);
  const bool isomer = massTextNamesIsomer(padded);
  if (!check.message.empty()) return check;

  const double mass = leadingNumber(padded).value_or(0.0);
  // The element is trimmed before binding because queryElement can return it blank-padded, as in
  // "I ".
  const NuclideQuery query = nuclideQuery(trimmed(check.element), mass, isomer);
  const QueryResult found = database.query(query.sql, query.parameters);
  if (!found.ok()) {
    check.error = found.error;
    return check;
  }
  bool exists = false;
  // Stops at the first record with a positive nc_1st_br.
  for (std::size_t i = 0; i < found.records.size() && !exists; ++i) exists = found.records.number(i, "nc_1st_br") > 0.0;
  if (!exists) {
    check.message = "This nucl. does not exist!";
    return check;
  }
  check.massBox = padded;
  check.name = standardNuclideName(check.element, padded);
  return check;
}

}  // namespace orvane::nuclides
