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

#include "engine/analysis.h"
#include "engine/chn_loader.h"
#include "engine/report.h"
#include "engine/run_context.h"

extern char** environ;

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTempCsv = "zeltab.res";

// A file saved whole or not at all: created as "<path>.part" before its contents are made (so a file that cannot
// be created is known at once), renamed over `path` when complete.
class WholeFile {
 public:
  explicit WholeFile(std::string path) : path_(std::move(path)), temp_(path_ + ".part") {
    file_ = std::fopen(temp_.c_str(), "wb");
  }
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;
  ~WholeFile() {
    if (file_) {
      std::fclose(file_);
      std::error_code ec;
      fs::remove(temp_, ec);
    }
  }
  bool isOpen() const { return file_ != nullptr; }
  bool save(const std::string& bytes) {
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    std::error_code ec;
    if (written && closed) fs::rename(temp_, path_, ec);
    if (!written || !closed || ec) {
      fs::remove(temp_, ec);
      return false;
    }
    return true;
  }

 private:
  std::string path_;
  std::string temp_;
  std::FILE* file_ = nullptr;
};

std::string findOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string all = path;
  size_t start = 0;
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

void printWithSpooler(const std::string& path, TextOut& console) {
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    console.printf("error : %s cannot be printed: no such file.\r\n", path.c_str());
    return;
  }
  const std::string lp = findOnPath("lp");
  if (lp.empty()) {
    console.printf("error : %s not printed: no print spooler (lp) on this system.\r\n", path.c_str());
    return;
  }
  std::fflush(stdout);
  std::string arg0 = "lp", arg1 = path;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, lp.c_str(), nullptr, nullptr, argv, environ) != 0) {
    console.printf("error : %s not printed: the print spooler could not be started.\r\n", path.c_str());
    return;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    console.printf("error : %s not printed: the print spooler refused it.\r\n", path.c_str());
  }
}

std::string baseNameOf(const std::string& entry) { return entry.substr(0, entry.find(' ')); }

void writeCsvFile(RunContext& ctx, const std::string& spectrumPath, const std::string& base, TextOut& console,
                  const EngineServices& services) {
  CrLfOut& csv = ctx.output;
  csv.clear();
  writeCsv(csv, spectrumPath, ctx.store, ctx.range);
  const std::string temp = (fs::path(services.workingDir) / kTempCsv).string();
  WholeFile tempFile(temp);
  if (!tempFile.isOpen() || !tempFile.save(csv.bytes())) {
    console.printf("error : output temp file cannot open\r\n");
    return;
  }
  const std::string target = ctx.params.resultDir + base + ".csv";
  std::error_code ec;
  const std::string part = target + ".part";
  fs::copy_file(temp, part, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(part, target, ec);
  if (ec) {
    fs::remove(part, ec);
    console.printf("error : %s cannot be written.\r\n", target.c_str());
  }
}

void writeReportFile(RunContext& ctx, const std::string& spectrumPath, const std::string& base, TextOut& console,
                     const EngineServices& services) {
  const std::string reportPath = ctx.params.resultDir + base + ".res";
  WholeFile file(reportPath);
  if (!file.isOpen()) {
    console.printf("error : output temp file cannot open\r\n");
    return;
  }
  CrLfOut& report = ctx.output;
  report.clear();
  HeaderInfo info{spectrumPath, services.calendar()};
  const int mode = ctx.params.outputMode();
  long started = services.milliseconds();
  if (mode == 0 || mode == 2) {
    writeHeader(report, info, ctx.store, ctx.params, ctx.range, ctx.calibration);
    writeListing(report, ctx.store, ctx.range);
  }
  if (mode < 2) {
    started = services.milliseconds();
    writeHeader(report, info, ctx.store, ctx.params, ctx.range, ctx.calibration);
    writeTableHeader(report);
    analyseSpectrum(ctx, report, console);
    writeFooter(report, services.milliseconds() - started, ctx.params);
  }
  if (!file.save(report.bytes())) console.printf("error : %s cannot be written.\r\n", reportPath.c_str());
}

}  // namespace

EngineServices systemServices() {
  EngineServices s;
  s.milliseconds = [] {
    using namespace std::chrono;
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  };
  s.calendar = [] { return calendarText(std::time(nullptr)); };
  s.print = printWithSpooler;
  return s;
}

int runEngine(const std::vector<std::string>& args, TextOut& console, const EngineServices& services) {
  if (args.size() != 2) {
    console.printf("Parameter error!! %d\n", static_cast<int>(args.size()));
    for (const auto& a : args) console.printf("   %s\n", a.c_str());
    return 1;
  }
  // The context holds the spectrum store and fit work arrays: one allocation for the whole run.
  auto ctx = std::make_unique<RunContext>();
  ctx->params.systemDir = args[1];
  console.printf("Taddix runtime started.\n");
  readSettings(args[1], ctx->params, console);
  ctx->calibration = deriveCalibration(ctx->params);
  if (ctx->calibration.degenerate) {
    console.printf("warning : both calibration points are at channel %d; energies and widths are not calibrated.\r\n",
                   ctx->params.low.channel);
  }
  console.printf("\r\n");
  console.printf("Taddix runtime parm read end.\n");

  const auto& names = ctx->params.names;
  const int total = static_cast<int>(names.size());
  for (int k = 0; k < total; ++k) {
    const std::string base = baseNameOf(names[static_cast<size_t>(k)]);
    const std::string spectrumPath = ctx->params.chnDir + base + ".chn";
    const int mode = ctx->params.outputMode();
    if (mode == 3) {
      services.print(ctx->params.chnDir + base + ".res", console);
      continue;
    }
    ctx->range.first = ctx->params.firstChannel;
    ctx->range.last = ctx->params.lastChannel;
    if (!loadSpectrum(spectrumPath, {k + 1, total}, ctx->params, ctx->calibration, ctx->range, ctx->store,
                      console)) {
      continue;
    }
    if (mode == 4) {
      writeCsvFile(*ctx, spectrumPath, base, console, services);
    } else {
      writeReportFile(*ctx, spectrumPath, base, console, services);
    }
  }

  std::error_code ec;
  fs::remove(fs::path(services.workingDir) / kTempCsv, ec);
  return 0;
}

}  // namespace orvane::engine
