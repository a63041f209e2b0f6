/*
 * Drives one engine run: it reads and reviews the settings, derives the calibration, checks the
 * folders and removes leftover temporary saves. Then, for each listed name, it loads the CHN
 * spectrum and writes a .res report or a .csv listing, or prints a stored report, depending on the
 * output mode. Every name reuses one RunContext, whose range and output buffer are reset before
 * each use. Clock, calendar and printer come through EngineServices, and the count of failed names
 * decides the exit status.
 */
#include "engine/driver.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "engine/analysis.h"
#include "engine/chn_loader.h"
#include "engine/file_io.h"
#include "engine/report.h"
#include "engine/run_context.h"

// Handed to posix_spawn so lp runs with this process's environment.
extern char** environ;

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;

// Tries each colon-separated PATH entry, where an empty entry means the current folder: PATH
// "/usr/bin::/bin" tries /usr/bin/lp, ./lp, then /bin/lp. Returns empty when PATH is unset or no
// entry holds an executable.
std::string findOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string all = path;
  size_t start = 0;
  // The <= also tries an empty entry after a trailing colon.
  while (start <= all.size()) {
    size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    const std::string dir = all.substr(start, end - start);
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

bool printWithSpooler(const std::string& path, TextOut& console) {
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    console.printf("error : %s cannot be printed: no such file.\r\n", path.c_str());
    return false;
  }
  const std::string lp = findOnPath("lp");
  if (lp.empty()) {
    console.printf("error : %s not printed: no print spooler (lp) on this system.\r\n", path.c_str());
    return false;
  }
  // Lines already buffered appear before anything the spooler prints.
  std::fflush(stdout);
  std::string arg0 = "lp", arg1 = path;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, lp.c_str(), nullptr, nullptr, argv, environ) != 0) {
    console.printf("error : %s not printed: the print spooler could not be started.\r\n", path.c_str());
    return false;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Only a normal exit with status 0 counts as printed; ending by a signal counts as a refusal.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    console.printf("error : %s not printed: the print spooler refused it.\r\n", path.c_str());
    return false;
  }
  return true;
}

// An entry without a blank is taken whole.
std::string baseNameOf(const std::string& entry) {
  return entry.substr(0, entry.find(' '));
}

// Saves the report or listing in the making as `path`; says on the console why it could not be.
bool saveOutput(const std::string& path, const CrLfOut& output, TextOut& console) {
  // saveWhole returns an empty text on success, else the reason.
  const std::string reason = saveWhole(path, output.bytes());
  if (reason.empty()) return true;
  // The classic text first, for anyone who looks for it, then the file and the reason.
  console.printf("error : output temp file cannot open: %s: %s.\r\n", path.c_str(), reason.c_str());
  return false;
}

bool writeCsvFile(RunContext& ctx, const std::string& spectrumPath, const std::string& base, TextOut& console) {
  CrLfOut& csv = ctx.output;
  // The output buffer is shared by all spectra, so the previous one's text must go.
  csv.clear();
  writeCsv(csv, spectrumPath, ctx.store, ctx.range);
  return saveOutput(ctx.params.resultDir + base + ".csv", csv, console);
}

bool writeReportFile(RunContext& ctx, const std::string& spectrumPath, const std::string& base, TextOut& console,
                     const EngineServices& services) {
  CrLfOut& report = ctx.output;
  report.clear();
  HeaderInfo info{spectrumPath, services.calendar()};
  // Mode 0 writes the header with the channel listing, then the analysed report; mode 2 writes
  // only the listing part; mode 1 writes only the analysed part.
  const int mode = ctx.params.outputMode();
  long started = services.milliseconds();
  if (mode == 0 || mode == 2) {
    writeHeader(report, info, ctx.store, ctx.params, ctx.range, ctx.calibration);
    writeListing(report, ctx.store, ctx.range);
  }
  if (mode < 2) {
    // Restarted so the footer's time covers the analysis, not the listing.
    started = services.milliseconds();
    writeHeader(report, info, ctx.store, ctx.params, ctx.range, ctx.calibration);
    writeTableHeader(report);
    const int search = ctx.params.peakSearchMode();
    if (search != 0 && search != 1) {
      report.printf(
          "    no peak search: control option #1 = %d selects neither the automatic (0) nor the "
          "hand-set (1) search\n",
          ctx.params.options[0]);
    }
    analyseSpectrum(ctx, report, console);
    writeFooter(report, services.milliseconds() - started, ctx.params);
  }
  return saveOutput(ctx.params.resultDir + base + ".res", report, console);
}

// Says on the console why the run cannot start; false when it cannot.
bool foldersServe(const RunParameters& p, TextOut& console) {
  const int mode = p.outputMode();
  bool ok = true;
  // In print mode (3) the result folder only needs to be readable; otherwise reports are saved
  // there, so it must be writable.
  if (const std::string problem = folderProblem(p.resultDir, mode != 3); !problem.empty()) {
    console.printf("error : result folder %s %s.\r\n", p.resultDir.c_str(), problem.c_str());
    ok = false;
  }
  // Print mode reads stored reports only and never opens a spectrum.
  if (mode != 3) {
    if (const std::string problem = folderProblem(p.chnDir, false); !problem.empty()) {
      console.printf("error : chn folder %s %s.\r\n", p.chnDir.c_str(), problem.c_str());
      ok = false;
    }
  }
  return ok;
}

// One listed name: loaded, analysed and saved (or printed). False when it got no report.
bool processName(RunContext& ctx, int k, int total, TextOut& console, const EngineServices& services) {
  const std::string& entry = ctx.params.names[static_cast<size_t>(k)];
  const std::string base = baseNameOf(entry);
  const std::string problem = nameProblem(base);
  const int mode = ctx.params.outputMode();
  if (!problem.empty()) {
    std::string shown = entry.substr(0, entry.size() - 1);
    console.printf("No.%d/%d\t%s\nerror : \"%s\" in [file name]: %s.\r\n", k + 1, total, shown.c_str(), shown.c_str(),
                   problem.c_str());
    return false;
  }
  // Print mode loads no spectrum; it sends the stored report of this name.
  if (mode == 3) return services.print(ctx.params.resultDir + base + ".res", console);

  const std::string spectrumPath = spectrumFileFor(ctx.params.chnDir, base);
  // parseChn changes the range per spectrum, so each name starts again from the settings.
  ctx.range.first = ctx.params.firstChannel;
  ctx.range.last = ctx.params.lastChannel;
  if (!loadSpectrum(spectrumPath, {k + 1, total}, ctx.params, ctx.calibration, ctx.range, ctx.store, console)) {
    return false;
  }
  // Mode 4 writes the CSV listing without any peak analysis.
  if (mode == 4) return writeCsvFile(ctx, spectrumPath, base, console);
  return writeReportFile(ctx, spectrumPath, base, console, services);
}

}  // namespace

EngineServices systemServices() {
  EngineServices s;
  // A steady clock, so the footer's elapsed time does not jump when the wall clock is set.
  s.milliseconds = [] {
    using namespace std::chrono;
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  };
  s.calendar = [] { return calendarText(std::time(nullptr)); };
  s.print = printWithSpooler;
  return s;
}

int runEngine(const std::vector<std::string>& args, TextOut& console, const EngineServices& services) {
  // Expects the program path and the settings folder, nothing more.
  if (args.size() != 2) {
    console.printf("Parameter error!! %d\n", static_cast<int>(args.size()));
    for (const auto& a : args) console.printf("   %s\n", a.c_str());
    return kExitUsage;
  }
  // The context holds the spectrum store and fit work arrays: one allocation for the whole run.
  auto ctx = std::make_unique<RunContext>();
  ctx->params.systemDir = args[1];
  console.printf("Taddix runtime started.\n");
  if (!readSettings(args[1], ctx->params, console)) {
    console.printf("error : no settings: no spectrum is analysed.\r\n");
    return kExitNotStarted;
  }
  ctx->calibration = deriveCalibration(ctx->params);
  // The run goes on uncalibrated; only a warning is given.
  if (ctx->calibration.degenerate) {
    console.printf("warning : both calibration points are at channel %d; energies and widths are not calibrated.\r\n",
                   ctx->params.low.channel);
  }
  const std::string settingsFile = settingsPath(args[1]);
  const SettingsReview review = reviewSettings(ctx->params);
  for (const auto& w : review.warnings) console.printf("warning : %s: %s.\r\n", settingsFile.c_str(), w.c_str());
  for (const auto& e : review.errors) console.printf("error : %s: %s.\r\n", settingsFile.c_str(), e.c_str());
  // All warnings and errors are printed first, so one run shows every problem; only errors stop
  // it.
  if (!review.errors.empty()) {
    console.printf("error : the settings cannot be used: no spectrum is analysed.\r\n");
    return kExitNotStarted;
  }
  console.printf("\r\n");
  console.printf("Taddix runtime parm read end.\n");

  const int total = static_cast<int>(ctx->params.names.size());
  // With no listed names, folders are not checked and the run ends with kExitDone.
  if (total > 0 && !foldersServe(ctx->params, console)) {
    console.printf("error : no spectrum is analysed.\r\n");
    return kExitNotStarted;
  }
  // Print mode saves nothing, so there are no temporaries to clear.
  if (total > 0 && ctx->params.outputMode() != 3) {
    for (const auto& stale : removeStaleTemporaryFiles(ctx->params.resultDir)) {
      console.printf("note : removed %s, left by a run that was stopped while saving.\r\n", stale.c_str());
    }
  }

  int failed = 0;
  for (int k = 0; k < total; ++k) {
    bool done = false;
    try {
      done = processName(*ctx, k, total, console, services);
    } catch (const std::exception& e) {
      // Nothing in the analysis should throw; if memory runs out, this spectrum is lost, not the rest of the run.
      console.printf("\nerror : %s: the analysis stopped (%s); no report is written.\r\n",
                     baseNameOf(ctx->params.names[static_cast<size_t>(k)]).c_str(), e.what());
    }
    // A name that threw also counts as failed.
    if (!done) ++failed;
  }
  if (failed > 0) {
    console.printf("error : %d of %d spectra have no %s; the reasons are above.\r\n", failed, total,
                   ctx->params.outputMode() == 3 ? "printout" : "report");
    return kExitSomeSpectraFailed;
  }
  return kExitDone;
}

}  // namespace orvane::engine
