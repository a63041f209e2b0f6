#pragma once

#include <string>
#include <string_view>

#include "nuclides/database.h"

namespace orvane::nuclides {

// The outcome of checking a standard nuclide typed into the element and mass boxes.
struct StandardNuclideCheck {
  std::string message;  // "Check Mass", "Check Elem", "This nucl. does not exist!"; empty when accepted
  std::string element;  // the element box rewritten: capital, then lower-case letter ("Co")
  std::string massBox;  // the mass box: the padded mass text when accepted (" 60g"), else as typed
  std::string name;     // the list entry when accepted: "Co- 60g "
  std::string error;    // a failed query, with the file named
  bool accepted() const { return message.empty() && error.empty(); }
};

// Checks element and mass against the database: an empty mass gives "Check Mass", an empty element "Check Elem"
// (the later message wins); otherwise the nuclide must have a record of that state with line data.
StandardNuclideCheck checkStandardNuclide(NuclideDatabase& database, std::string_view elementBox,
                                          std::string_view massBox);

}  // namespace orvane::nuclides
