/*
 * Runs an analysis from the front end. runAnalysis checks the options and data type, converts each
 * selected spectrum to a CHN file in the result folder when the type is not CHN, writes the
 * settings file that lists every base name, and starts the engine unless only conversion was asked
 * for. When converted files are to be deleted after analysis, ReportWait is polled until a stop
 * condition is met. Each poll deletes the CHN file of every report that has appeared and ends when
 * all are done, when the engine has ended, on cancel, or after kReportWaitTimeout without a new
 * report. All progress and failures go through the observer and prompter in LaunchPorts, and the
 * outcome is collected in LaunchResult.
 */
#include "frontend/launch.h"

#include <unistd.h>

#include <filesystem>

#include "frontend/settings_file.h"
#include "frontend/validation.h"
#include "spectra/chn_file.h"
#include "spectra/read_spectrum.h"
#include "spectra/spectrum_types.h"

namespace orvane::frontend {
namespace {

namespace fs = std::filesystem;

// Title of the boxes about single files and the settings file (the program's own name, as its message boxes
// carry when no other title is given).
constexpr const char* kProgramTitle = "Taddix";

bool exists(const std::string& path) {
  // The error_code overload makes a failed check count as absent instead of throwing.
  std::error_code ec;
  return fs::exists(path, ec);
}

// Removes a file; true when it is gone afterwards.
bool removeFile(const std::string& path, std::string& reason) {
  std::error_code ec;
  // fs::remove reports no error for a file that is not there, so an absent file counts as removed.
  fs::remove(path, ec);
  if (ec) {
    reason = ec.message();
    return false;
  }
  return true;
}

// Names the engine will not find as they are: it takes a name up to its first blank.
void warnAboutName(const std::string& base, LaunchResult& result) {
  // Only a warning: the file is still converted and listed.
  if (base.find(' ') != std::string::npos) {
    result.warnings.push_back(base + ": the engine reads a name up to its first blank and will not find this one");
  }
}

// Waits for the reports of the converted files and deletes each CHN file once its report is there.
void waitAndDelete(const std::string& resultDir, const std::vector<FileOutcome>& files, EngineProcess* engine,
                   LaunchPorts& ports, LaunchResult& result) {
  ReportWait wait(resultDir, files, ports.clock.now());
  ports.observer.status("Waiting for " + std::to_string(wait.total()) + " report(s) in " + resultDir);
  // look() returns NotWaited until it decides to stop, with a sleep of kReportPollInterval between
  // polls.
  while (wait.look(engine, ports.observer, ports.clock.now(), result) == WaitEnd::NotWaited) {
    ports.clock.sleepFor(kReportPollInterval);
  }
}

}  // namespace

ReportWait::ReportWait(const std::string& resultDir, const std::vector<FileOutcome>& files,
                       std::chrono::steady_clock::time_point start)
    : lastReport_(start) {
  for (const auto& f : files) {
    // Only converted files are awaited. Each report is expected as resultDir + base name + ".res".
    if (f.converted) pending_.push_back({resultDir + f.baseName + ".res", f.chnPath});
  }
  // The total is fixed here; later progress compares done() against it.
  total_ = static_cast<int>(pending_.size());
}

WaitEnd ReportWait::look(EngineProcess* engine, LaunchObserver& observer, std::chrono::steady_clock::time_point now,
                         LaunchResult& result) {
  // Whether the engine had ended is taken before the folder is looked at, so reports it wrote last still count.
  const bool engineEnded = engine != nullptr && engine->poll().has_value();
  // A report that has not appeared leaves its entry in place for the next poll.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (!exists(it->report)) {
      ++it;
      continue;
    }
    // The CHN file is deleted only once its report exists. A failed delete is reported and listed
    // as left, but the entry still counts as done.
    if (exists(it->chn)) {
      std::string reason;
      if (!removeFile(it->chn, reason)) {
        observer.status(it->chn + ": cannot be deleted: " + reason);
        result.chnFilesLeft.push_back(it->chn);
      } else {
        ++result.deleted;
      }
    }
    // A CHN file someone else removed needs no more waiting either.
    it = pending_.erase(it);
    // Each new report restarts the timeout.
    lastReport_ = now;
    observer.waitProgress({done(), total_, {}});
  }
  // All reports found wins over every other end, even if the engine has also ended.
  if (pending_.empty()) {
    result.waitEnd = WaitEnd::AllDeleted;
    return result.waitEnd;
  }
  observer.waitProgress({done(), total_, now - lastReport_});
  WaitEnd end = WaitEnd::NotWaited;
  // The stop conditions are checked in order: engine ended, then cancel, then timeout.
  if (engineEnded) {
    end = WaitEnd::EngineEnded;
  } else if (observer.cancelRequested()) {
    end = WaitEnd::Cancelled;
  } else if (now - lastReport_ >= kReportWaitTimeout) {
    end = WaitEnd::TimedOut;
  }
  if (end != WaitEnd::NotWaited) {
    result.waitEnd = end;
    // On any early end, the CHN files still present for missing reports are listed as left behind.
    for (const auto& p : pending_) {
      if (exists(p.chn)) result.chnFilesLeft.push_back(p.chn);
    }
  }
  return end;
}

std::string withTrailingSlash(std::string folder) {
  // An empty folder becomes "/".
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

std::string engineProgramFor(const FrontEndSettings& settings) {
  return withTrailingSlash(settings.runTimeDir) + kEngineProgramName;
}

bool engineFound(const std::string& program) {
  std::error_code ec;
  // The program must be a regular file that the current user may execute.
  return !program.empty() && fs::is_regular_file(program, ec) && ::access(program.c_str(), X_OK) == 0;
}

LaunchResult runAnalysis(FrontEndSettings& s, const LaunchRequest& request, LaunchPorts& ports) {
  LaunchResult result;
  // A program given in the request overrides the one derived from the run-time folder.
  result.engineProgram = request.engineProgram.empty() ? engineProgramFor(s) : request.engineProgram;

  // 1. Checks.
  const ValidationResult check = validateOptions(s, engineFound(result.engineProgram));
  const int type = dataFileType(s);
  // Option errors are reported before an unknown data type. Either stops the run before any file
  // is touched.
  if (!check.ok || spectra::findSpectrumType(type) == nullptr) {
    result.message = !check.ok ? check.message
                               : "Data file type " + std::to_string(type) + " is not in the type list (" +
                                     spectra::typeNumberRange() + ").";
    ports.prompter.showMessage(result.message, kOptionErrorTitle, MessageIcon::None);
    return result;
  }

  // 2. Folders.
  std::string spectrumDir = withTrailingSlash(request.spectrumDir);
  const std::string resultDir = withTrailingSlash(request.resultDir);
  // A CHN type is used in place; every other type is converted first.
  const bool convert = type != spectra::kTypeChn;
  const ConversionChoice choice = conversionChoice(s);

  // 3. Conversion.
  for (const auto& name : request.selectedFiles) {
    FileOutcome f;
    f.fileName = name;
    f.baseName = spectra::baseNameOf(name);
    // A name with no base name is recorded with its reason, but it is left out of the settings
    // file and not converted.
    if (f.baseName.empty()) {
      f.reason = spectrumDir + name + ": the name is too short to take a base name from";
      ports.observer.status(f.reason);
      result.files.push_back(std::move(f));
      continue;
    }
    warnAboutName(f.baseName, result);
    if (convert) {
      const spectra::ReadResult read = spectra::readSpectrumFile(type, spectrumDir + name);
      f.notes = read.notes;
      for (const auto& note : read.notes) ports.observer.status(note);
      if (!read.ok) {
        f.reason = read.message;
        ports.observer.status(read.message);
        ports.prompter.showMessage(spectra::kReadFailedMessage, kProgramTitle, MessageIcon::None);
        result.files.push_back(std::move(f));
        continue;
      }
      const std::string report = resultDir + f.baseName + ".res";
      std::string reason;
      // An older report is deleted first. Otherwise the wait would take it for the new one and
      // delete the fresh CHN file before the engine reads it.
      if (!removeFile(report, reason)) {
        f.reason = report + ": the older report cannot be deleted: " + reason;
        ports.observer.status(f.reason);
        ports.prompter.showMessage(f.reason, kProgramTitle, MessageIcon::None);
        result.files.push_back(std::move(f));
        continue;
      }
      // Converted CHN files are written into the result folder under the base name.
      const std::string chn = resultDir + f.baseName + ".chn";
      const FileStatus written = spectra::writeChnFile(chn, read.spectrum);
      if (!written.ok) {
        f.reason = written.message;
        ports.observer.status(written.message);
        ports.prompter.showMessage(written.message, kProgramTitle, MessageIcon::None);
        result.files.push_back(std::move(f));
        continue;
      }
      f.converted = true;
      f.chnPath = chn;
      ++result.converted;
      ports.observer.status(spectrumDir + name + " -> " + chn);
    }
    result.files.push_back(std::move(f));
  }
  // After conversion the engine reads its CHN files from the result folder.
  if (convert) spectrumDir = resultDir;

  // 4. Settings file. Every selected name is listed, also one that did not convert: the engine then reports it
  // as unreadable.
  s.systemDir = request.systemDir;
  s.chnDir = spectrumDir;
  s.resDir = resultDir;
  s.fileNames.clear();
  // Files that failed to convert are listed too, since their base names are non-empty.
  for (const auto& f : result.files) {
    if (!f.baseName.empty()) s.fileNames.push_back(f.baseName);
  }
  // The cal area is remembered before saving, as in the other save paths.
  rememberCalArea(s);
  result.settingsPath = settingsFilePath(request.systemDir);
  const FileStatus saved = saveSettingsFile(result.settingsPath, s);
  if (!saved.ok) {
    result.stage = LaunchStage::SettingsNotWritten;
    result.message = saved.message;
    ports.observer.status(saved.message);
    ports.prompter.showMessage(saved.message, kProgramTitle, MessageIcon::None);
    return result;
  }

  // 5. Engine.
  if (convert && choice == ConversionChoice::OnlyConversion) {
    result.stage = LaunchStage::ConvertedOnly;
    return result;
  }
  std::string error;
  result.engine = ports.starter.start(result.engineProgram, request.systemDir, error);
  if (!result.engine) {
    result.stage = LaunchStage::EngineNotStarted;
    result.message = result.engineProgram + ": cannot be started: " + error;
    ports.observer.status(result.message);
    ports.prompter.showMessage(result.message, kProgramTitle, MessageIcon::None);
    return result;
  }
  result.stage = LaunchStage::EngineStarted;
  ports.observer.status("Started " + result.engineProgram + " " + request.systemDir);

  // 6. With "no", the converted files go again once their reports are there.
  if (convert && choice == ConversionChoice::DeleteAfterAnalysis && result.converted > 0) {
    // A caller that waits itself gets waitDue and does the polling; otherwise the wait blocks
    // here.
    if (request.callerWaits) {
      result.waitDue = true;
      return result;
    }
    waitAndDelete(resultDir, result.files, result.engine.get(), ports, result);
  }
  return result;
}

}  // namespace orvane::frontend
