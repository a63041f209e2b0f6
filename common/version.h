#pragma once

namespace orvane {

// The suite's release text, shown by the command-line tools' --help.
inline constexpr const char* kSuiteVersion = "0.1.0";

}  // namespace orvane
