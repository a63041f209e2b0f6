/*
 * Carries out the front end's file menu commands: reading and saving an option parameter file,
 * setting the engine's run-time folder, and loading the settings file at start-up. Each
 * interactive command asks through the Prompter, treats no answer or an empty path as a cancel,
 * and reports a failed load or save in a warning box. Both save paths call rememberCalArea before
 * writing.
 */
#include "frontend/file_commands.h"

#include <filesystem>

#include "frontend/launch.h"
#include "frontend/settings_file.h"

namespace orvane::frontend {
namespace {

constexpr const char* kErrorTitle = "Error...";

}  // namespace

bool readParmCommand(Prompter& prompter, FrontEndSettings& settings) {
  const auto answer = prompter.askOpenFile({"read parm", kOptionFileFilter, 1, settings.saveAsDir, ""});
  // A dialog closed without a choice returns no answer or an empty path, and both count as a
  // cancel.
  if (!answer || answer->path.empty()) return false;
  const FileStatus status = loadSettingsFile(answer->path, settings);
  if (!status.ok) {
    prompter.showMessage(status.message, kErrorTitle, MessageIcon::Warning);
    return false;
  }
  return true;
}

bool saveParmCommand(Prompter& prompter, FrontEndSettings& settings) {
  const auto answer = prompter.askSaveFile({"save parm", kOptionFileFilter, 1, settings.saveAsDir, ""});
  if (!answer || answer->path.empty()) return false;
  // Called before each save here, so the written file holds the current cal area.
  rememberCalArea(settings);
  const FileStatus status = saveSettingsFile(answer->path, settings);
  if (!status.ok) {
    prompter.showMessage(status.message, kErrorTitle, MessageIcon::Warning);
    return false;
  }
  return true;
}

bool runTimeCommand(Prompter& prompter, FrontEndSettings& settings, const std::string& settingsPath) {
  const auto answer = prompter.askText("\r\nInput fullpath of runtime(Quenbor.exe)\r\n          (ex. c:\\Orvane\\ )",
                                       "Taddix SETUP", settings.runTimeDir);
  if (!answer) return false;
  // Whatever folder is typed is stored with a final "/".
  settings.runTimeDir = withTrailingSlash(*answer);
  rememberCalArea(settings);
  const FileStatus status = saveSettingsFile(settingsPath, settings);
  if (!status.ok) {
    prompter.showMessage(status.message, kErrorTitle, MessageIcon::Warning);
    return false;
  }
  return true;
}

void loadStartupSettings(const std::string& settingsPath, FrontEndSettings& settings) {
  std::error_code ec;
  if (!std::filesystem::exists(settingsPath, ec)) return;
  // The load status is ignored; a file that cannot be read leaves the settings as the loader left
  // them.
  loadSettingsFile(settingsPath, settings);
}

}  // namespace orvane::frontend
