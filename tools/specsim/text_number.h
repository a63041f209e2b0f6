#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orvane::specsim {

// A whole word read as a finite decimal number ("1e5", "-0.25"); nothing for anything else, "nan" and "inf" included.
std::optional<double> parseNumber(std::string_view word);

// A whole word read as a non-negative integer that fits 64 bits.
std::optional<std::uint64_t> parseUnsigned(std::string_view word);

// Splits at every comma; "a,,b" gives an empty middle part.
std::vector<std::string_view> splitCommas(std::string_view text);

}  // namespace orvane::specsim
