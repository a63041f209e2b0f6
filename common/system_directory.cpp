/*
 * Finds the settings folder from XDG_CONFIG_HOME or HOME and makes sure it exists.
 * systemDirectoryFor only chooses between the two values, so tests can pass it any strings;
 * systemDirectory reads the process environment, hands the values to it, creates the chosen folder
 * and its parents, and reports the path or a message in a SystemDirectory.
 */
#include "common/system_directory.h"

#include <cstdlib>
#include <filesystem>

namespace orvane {
namespace {

// Strips every trailing slash so the appended part never doubles one: "/home/a//" becomes
// "/home/a"; a root "/" becomes empty, giving "/orvane".
std::string withoutTrailingSlashes(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::optional<std::string> systemDirectoryFor(const char* xdgConfigHome, const char* home) {
  // A relative XDG_CONFIG_HOME is invalid and is ignored, as the base-directory rules say.
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
    return withoutTrailingSlashes(xdgConfigHome) + "/orvane";
  }
  // HOME is used only when XDG_CONFIG_HOME is unset, empty or relative, and it must itself be
  // absolute.
  if (home != nullptr && home[0] == '/') return withoutTrailingSlashes(home) + "/.config/orvane";
  return std::nullopt;
}

SystemDirectory systemDirectory() {
  SystemDirectory result;
  const auto path = systemDirectoryFor(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (!path) {
    result.message = "no settings folder: neither XDG_CONFIG_HOME nor HOME names an absolute folder";
    return result;
  }
  std::error_code ec;
  std::filesystem::create_directories(*path, ec);
  // The is_directory test covers a path where no error code was set yet the result is not a
  // folder; the message then blames a file standing at that name.
  if (ec || !std::filesystem::is_directory(*path)) {
    result.message = *path + ": the settings folder cannot be created: " +
                     (ec ? ec.message() : std::string("a file of that name is in the way"));
    return result;
  }
  result.ok = true;
  result.path = *path;
  return result;
}

}  // namespace orvane
