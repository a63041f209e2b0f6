#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/prompter.h"
#include "frontend/launch_ports.h"
#include "frontend/settings.h"

namespace orvane::frontend {

// The engine's program name in the run-time directory.
inline constexpr const char* kEngineProgramName = "quenbor";

// How long the wait for reports goes on when no new report appears.
inline constexpr std::chrono::minutes kReportWaitTimeout{10};
// Pause between two looks at the result folder.
inline constexpr std::chrono::milliseconds kReportPollInterval{500};

// What the run command works on besides the settings.
struct LaunchRequest {
  std::string spectrumDir;                 // folder of the selected files ("/" is appended when missing)
  std::string resultDir;                   // folder for CHN files and reports ("/" is appended when missing)
  std::vector<std::string> selectedFiles;  // file names (no folder) in list order
  std::string systemDir;                   // where taddix.inf is written; the engine's one argument
  std::string engineProgram;               // full path of the engine; empty: run-time directory + "quenbor"
  // A window keeps handling its events while the reports come: it takes the looks of ReportWait from a timer
  // itself and runAnalysis returns right after the start, with `waitDue` set when a wait is needed.
  bool callerWaits = false;
};

// How far the run command came.
enum class LaunchStage {
  OptionError,         // a check failed; nothing was written
  SettingsNotWritten,  // spectra may be converted, but the settings file could not be written; no engine started
  EngineNotStarted,    // the settings file is written but the engine could not be started
  ConvertedOnly,       // "yes, only conversion (no cal)": files converted and settings written, no engine
  EngineStarted,
};

// How the wait for reports ended ("no" conversion choice only).
enum class WaitEnd {
  NotWaited,
  AllDeleted,   // every converted CHN file is deleted
  Cancelled,    // the person stopped the wait
  TimedOut,     // no report appeared for kReportWaitTimeout
  EngineEnded,  // the engine ended and the missing reports will not come
};

// One selected file.
struct FileOutcome {
  std::string fileName;
  std::string baseName;
  bool converted = false;  // a CHN file was written for it
  std::string chnPath;     // the CHN file written (converted files only)
  std::string reason;      // why it was not converted
  std::vector<std::string> notes;
};

struct LaunchResult {
  LaunchStage stage = LaunchStage::OptionError;
  std::string message;  // the validation message or why the launch stopped
  std::vector<FileOutcome> files;
  int converted = 0;
  std::string settingsPath;
  std::string engineProgram;
  std::unique_ptr<EngineProcess> engine;  // the started engine, for callers that follow it
  bool waitDue = false;  // callerWaits only: the converted CHN files wait for their reports (ReportWait)
  WaitEnd waitEnd = WaitEnd::NotWaited;
  int deleted = 0;                        // converted CHN files deleted after their reports appeared
  std::vector<std::string> chnFilesLeft;  // converted CHN files still there when the wait ended early
  std::vector<std::string> warnings;      // names the engine will not find, and the like
};

// Everything the run command needs from the platform and the person.
struct LaunchPorts {
  Prompter& prompter;
  EngineStarter& starter;
  WaitClock& clock;
  LaunchObserver& observer;
};

// The run command: clamps and checks the options (a failure shows its message titled "OPTION error" and stops);
// converts each selected file of a non-CHN type into result directory + base name + ".chn" after deleting an older
// report of that name (a file that does not read shows "File does not read." ... and is left out); writes the
// settings file into the system directory; starts the engine with the system directory as its argument unless only
// conversion was asked for; and with the "no" conversion choice waits, deleting each converted CHN file once its
// report is there, until all are deleted, the person cancels, the engine has ended without the rest, or no report
// has come for ten minutes. `settings` receives the directories and names written.
LaunchResult runAnalysis(FrontEndSettings& settings, const LaunchRequest& request, LaunchPorts& ports);

// The wait for the reports of the converted files, one look at the result folder at a time.
class ReportWait {
 public:
  // Waits for result directory + base name + ".res" of every converted file of `files`.
  ReportWait(const std::string& resultDir, const std::vector<FileOutcome>& files,
             std::chrono::steady_clock::time_point start);

  // One look: each converted CHN file whose report is there is deleted (counted in result.deleted, or listed in
  // result.chnFilesLeft when it cannot be). Returns how the wait ended, or WaitEnd::NotWaited while it goes on:
  // AllDeleted, EngineEnded (the engine has ended without the rest), Cancelled (the observer says so) or TimedOut
  // (no report for kReportWaitTimeout). At an end result.waitEnd is set and the CHN files still there are listed.
  WaitEnd look(EngineProcess* engine, LaunchObserver& observer, std::chrono::steady_clock::time_point now,
               LaunchResult& result);

  int total() const { return total_; }
  int done() const { return total_ - static_cast<int>(pending_.size()); }

 private:
  struct Pending {
    std::string report;
    std::string chn;
  };
  std::vector<Pending> pending_;
  int total_ = 0;
  std::chrono::steady_clock::time_point lastReport_;
};

// Whether the engine program exists and can be executed.
bool engineFound(const std::string& program);

// The engine program for the settings: run-time directory + "quenbor".
std::string engineProgramFor(const FrontEndSettings& settings);

// A folder path with one trailing "/".
std::string withTrailingSlash(std::string folder);

}  // namespace orvane::frontend
