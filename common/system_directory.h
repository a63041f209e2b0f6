#pragma once

#include <optional>
#include <string>

namespace orvane {

// The folder where the suite keeps its settings files (taddix.inf, lumeck.inf, ...).
struct SystemDirectory {
  bool ok = false;
  std::string path;     // without a trailing "/"
  std::string message;  // why there is none
};

// Where the system directory lies for the given environment values: $XDG_CONFIG_HOME/orvane when that variable
// holds an absolute path, else $HOME/.config/orvane. Empty when neither is usable.
std::optional<std::string> systemDirectoryFor(const char* xdgConfigHome, const char* home);

// The system directory for this process's environment, created (with its parents) on first use.
SystemDirectory systemDirectory();

}  // namespace orvane
