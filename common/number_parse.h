#pragma once

#include <optional>
#include <string_view>

namespace orvane {

// The number at the start of a text, as the analyser formats and the settings files write them: leading blanks
// and tabs are skipped, then an optional sign, digits with an optional decimal point (".5" and "5." count), and an
// optional exponent (E, e, D or d, optional sign, digits). Whatever follows is ignored. Empty when no digit is found.
std::optional<double> leadingNumber(std::string_view text);

// Like leadingNumber, but the whole text (blanks and tabs around it allowed) must be the one number.
std::optional<double> numberField(std::string_view text);

}  // namespace orvane
