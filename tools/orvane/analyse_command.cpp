// `orvane analyse`: what the front end's run command does, from the command line: convert when needed, write the
// run settings, start the analysis engine, wait for it and list the reports.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "common/system_directory.h"
#include "frontend/launch.h"
#include "frontend/settings_file.h"
#include "frontend/system_ports.h"
#include "spectra/spectrum_types.h"
#include "tools/orvane/commands.h"

namespace orvane::tools {
namespace {

namespace fs = std::filesystem;
using frontend::ConversionChoice;

// The type list is printed from spectrumTypes(), so the help follows that table.
void usage(std::ostream& os) {
  os << "usage: orvane analyse [OPTIONS] FILE...\n"
        "\n"
        "Analyses spectra with the engine quenbor as the front end's run command does: spectra of a type other\n"
        "than CHN are converted to <base>.chn in the result folder (an older <base>.res there is deleted first),\n"
        "taddix.inf is written, quenbor is started, and when it has ended the paths of the reports are printed.\n"
        "All FILEs must be in one folder.\n"
        "\n"
        "  --options FILE.opa     option parameter file to start from (else the defaults of \"SET Default\")\n"
        "  --type N               data file type (else the option file's, else from the names .chn, .spe,\n"
        "                         .iec, .n42, .cnf):\n";
  for (const auto& t : spectra::spectrumTypes())
    os << "                           " << t.number << "  " << t.listText << "\n";
  os << "  --conversion make|delete|only\n"
        "                         keep the converted CHN files, delete each once its report is there (waiting at\n"
        "                         most 10 minutes for a report), or only convert without analysing\n"
        "  --out DIR              result folder for CHN files and reports (default: the spectra's folder)\n"
        "  --settings-dir DIR     where taddix.inf is written (default: $XDG_CONFIG_HOME/orvane or\n"
        "                         ~/.config/orvane)\n"
        "  --engine PATH          the engine program (default: quenbor beside orvane, or in the build tree)\n"
        "\n"
        "Exit status 0 when every spectrum was read and has its report, 1 when a spectrum could not be read or no\n"
        "report appeared, 2 for a usage or option error.\n";
}

// Prints what a window would show in a message box; questions get no answer.
class ConsolePrompter : public Prompter {
 public:
  explicit ConsolePrompter(std::ostream& err) : err_(err) {}
  void showMessage(const std::string& text, const std::string& title, MessageIcon) override {
    err_ << "orvane analyse: " << title << ": " << oneLine(text) << "\n";
  }
  // Each question gets no, cancel or no answer, so a run from the command line never waits for a
  // person.
  bool askYesNo(const std::string&, const std::string&, MessageIcon) override { return false; }
  bool askOkCancel(const std::string&, const std::string&, MessageIcon) override { return false; }
  std::optional<std::string> askText(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<FileDialogAnswer> askOpenFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<FileDialogAnswer> askSaveFile(const FileDialogRequest&) override { return std::nullopt; }

 private:
  // The box's line breaks become blanks.
  static std::string oneLine(const std::string& text) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // A CR LF pair becomes a single blank: the CR is skipped and the LF that follows is turned
      // into a space.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      line.push_back(text[i] == '\n' ? ' ' : text[i]);
    }
    return line;
  }
  std::ostream& err_;
};

class ConsoleObserver : public frontend::LaunchObserver {
 public:
  explicit ConsoleObserver(std::ostream& err) : err_(err) {}
  void status(const std::string& line) override { err_ << "orvane analyse: " << line << "\n"; }
  void waitProgress(const frontend::WaitProgress& p) override {
    // Progress is printed only when the count of reports changes, so repeated polls with the same
    // count stay quiet.
    if (p.deleted != lastDeleted_) {
      err_ << "orvane analyse: " << p.deleted << " of " << p.total << " reports there\n";
      lastDeleted_ = p.deleted;
    }
  }
  // Nothing on the console can cancel a run, so waiting ends only through the launch code itself.
  bool cancelRequested() override { return false; }

 private:
  std::ostream& err_;
  int lastDeleted_ = 0;
};

// quenbor beside this program (installed), or in the engine folder of the same build tree.
std::string findEngine() {
  std::error_code ec;
  // Finds this program's own path through /proc/self/exe. If it cannot be read, the result is an
  // empty path.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path dir = self.parent_path();
  // Candidates in order: beside this program, then the engine folder two levels up.
  for (const fs::path& candidate : {dir / frontend::kEngineProgramName,
                                    dir.parent_path().parent_path() / "engine" / frontend::kEngineProgramName}) {
    if (frontend::engineFound(candidate.string())) return candidate.string();
  }
  // When neither candidate is found, the path beside this program is still returned, so the later
  // engineFound check names it in its message.
  return (dir / frontend::kEngineProgramName).string();
}

// Empty strings and a type of 0 mean the option was not given. Everything not starting with '-' is
// taken as a spectrum file.
struct Arguments {
  std::string options, out, settingsDir, engine, conversion;
  int type = 0;
  std::vector<std::string> files;
};

// 0 to go on, else the exit status.
int parseArguments(const CommandArgs& args, Arguments& a, std::ostream& out, std::ostream& err) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& w = args[i];
    if (w == "--help" || w == "-h") {
      usage(out);
      // -1 means the help was printed, and analyseCommand turns it into exit status 0.
      return -1;
    }
    // The options that take a text value map to their fields. --type is handled apart because
    // parseSpectrumType turns its value into a number.
    std::string* target = w == "--options"        ? &a.options
                          : w == "--out"          ? &a.out
                          : w == "--settings-dir" ? &a.settingsDir
                          : w == "--engine"       ? &a.engine
                          : w == "--conversion"   ? &a.conversion
                                                  : nullptr;
    if (target != nullptr || w == "--type") {
      if (i + 1 >= args.size()) {
        err << "orvane analyse: " << w << " needs a value\n";
        return 2;
      }
      if (target != nullptr) {
        *target = args[++i];
      } else if (!parseSpectrumType(args[++i], "orvane analyse", a.type, err)) {
        return 2;
      }
    } else if (w.size() > 1 && w[0] == '-') {
      err << "orvane analyse: unknown option " << w << "\n";
      usage(err);
      return 2;
    } else {
      a.files.push_back(w);
    }
  }
  if (a.files.empty()) {
    err << "orvane analyse: no spectrum files given\n";
    usage(err);
    return 2;
  }
  // An empty value keeps the option file's own conversion choice.
  if (!a.conversion.empty() && a.conversion != "make" && a.conversion != "delete" && a.conversion != "only") {
    err << "orvane analyse: --conversion takes make, delete or only, not \"" << a.conversion << "\"\n";
    return 2;
  }
  return 0;
}

}  // namespace

int analyseCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
  Arguments a;
  if (const int status = parseArguments(args, a, out, err); status != 0) return status < 0 ? 0 : status;

  // Settings: the option file's, or the defaults; then what the command line says.
  frontend::FrontEndSettings settings;
  frontend::setDefaults(settings);
  if (!a.options.empty()) {
    const FileStatus loaded = frontend::loadSettingsFile(a.options, settings);
    if (!loaded.ok) {
      err << "orvane analyse: " << loaded.message << "\n";
      return 2;
    }
  } else {
    // Without an option file the type is set to 0, so it is taken from --type or else guessed from
    // the file names.
    settings.options[frontend::kDataFileTypeOption] = 0;
  }
  if (a.type != 0) settings.options[frontend::kDataFileTypeOption] = a.type;
  // Every name must give the same nonzero type. For example a.chn with b.spe, or a name of an
  // unknown type, stops with status 2.
  if (settings.options[frontend::kDataFileTypeOption] == 0) {
    const int guessed = spectra::typeForFileName(a.files[0]);
    for (const auto& f : a.files) {
      if (spectra::typeForFileName(f) != guessed || guessed == 0) {
        err << "orvane analyse: " << f << ": give --type N: the names do not tell one data file type\n";
        return 2;
      }
    }
    settings.options[frontend::kDataFileTypeOption] = guessed;
  }
  if (!a.conversion.empty()) {
    const ConversionChoice choice = a.conversion == "make"     ? ConversionChoice::MakeChn
                                    : a.conversion == "delete" ? ConversionChoice::DeleteAfterAnalysis
                                                               : ConversionChoice::OnlyConversion;
    settings.options[frontend::kChnConversionOption] = frontend::conversionFieldValue(choice);
  }

  // Folders.
  std::error_code ec;
  // Every file is compared with the first file's folder, because the request carries only one
  // spectrum folder.
  const fs::path spectrumDir = fs::absolute(a.files[0], ec).parent_path();
  frontend::LaunchRequest request;
  for (const auto& f : a.files) {
    const fs::path p = fs::absolute(f, ec);
    if (p.parent_path() != spectrumDir) {
      err << "orvane analyse: " << f << ": all spectra must be in one folder (" << spectrumDir.string() << ")\n";
      return 2;
    }
    if (!fs::is_regular_file(p, ec)) {
      err << "orvane analyse: " << f << ": no such file\n";
      return 2;
    }
    // The request holds bare file names, which are relative to spectrumDir.
    request.selectedFiles.push_back(p.filename().string());
  }
  request.spectrumDir = spectrumDir.string();
  request.resultDir = a.out.empty() ? spectrumDir.string() : fs::absolute(a.out, ec).string();
  // Any failure to create the folder is left to the is_directory check below, which decides.
  fs::create_directories(request.resultDir, ec);
  if (!fs::is_directory(request.resultDir, ec)) {
    err << "orvane analyse: " << request.resultDir << ": the result folder cannot be created\n";
    return 2;
  }
  if (!a.settingsDir.empty()) {
    request.systemDir = fs::absolute(a.settingsDir, ec).lexically_normal().string();
    while (request.systemDir.size() > 1 && request.systemDir.back() == '/') request.systemDir.pop_back();
    fs::create_directories(request.systemDir, ec);
  } else {
    const SystemDirectory dir = systemDirectory();
    if (!dir.ok) {
      err << "orvane analyse: " << dir.message << "\n";
      return 2;
    }
    request.systemDir = dir.path;
  }
  request.engineProgram = a.engine.empty() ? findEngine() : fs::absolute(a.engine, ec).string();
  // The run-time folder is the engine's own folder with a trailing slash.
  settings.runTimeDir = fs::path(request.engineProgram).parent_path().string() + "/";
  // A missing engine gives only a message here; runAnalysis still runs, and its stage decides the
  // exit status.
  if (!frontend::engineFound(request.engineProgram)) {
    err << "orvane analyse: " << request.engineProgram
        << ": no engine program there; build the quenbor target or give --engine PATH\n";
  }

  // The run.
  const auto started = fs::file_time_type::clock::now();
  ConsolePrompter prompter(err);
  ConsoleObserver observer(err);
  frontend::PosixEngineStarter starter;
  frontend::SteadyWaitClock clock;
  frontend::LaunchPorts ports{prompter, starter, clock, observer};
  frontend::LaunchResult result = frontend::runAnalysis(settings, request, ports);
  for (const auto& w : result.warnings) err << "orvane analyse: warning: " << w << "\n";

  bool allGood = true;
  for (const auto& f : result.files) {
    // A spectrum fails when it needed conversion to CHN and was not converted, or when it has no
    // base name.
    if (settings.options[frontend::kDataFileTypeOption] != spectra::kTypeChn && !f.converted) allGood = false;
    if (f.baseName.empty()) allGood = false;
  }
  // Option, settings and start failures give status 2. With only conversion asked for, the
  // converted CHN paths are printed and the run ends there.
  switch (result.stage) {
    case frontend::LaunchStage::OptionError:
    case frontend::LaunchStage::SettingsNotWritten:
    case frontend::LaunchStage::EngineNotStarted:
      return 2;
    case frontend::LaunchStage::ConvertedOnly:
      for (const auto& f : result.files) {
        if (f.converted) out << f.chnPath << "\n";
      }
      return allGood ? 0 : 1;
    case frontend::LaunchStage::EngineStarted:
      break;
  }

  // Blocks until the engine process ends.
  const int status = result.engine->wait();
  if (status != 0) {
    // The engine's own statuses: 2 nothing analysed (settings or folders), 3 some spectra without a report.
    const char* meaning = status == 2   ? " (the settings or a folder could not serve; nothing was analysed)"
                          : status == 3 ? " (some spectra have no report)"
                                        : "";
    err << "orvane analyse: " << result.engineProgram << " ended with status " << status << meaning << "\n";
  }
  if (result.waitEnd == frontend::WaitEnd::TimedOut) {
    err << "orvane analyse: no report appeared for " << frontend::kReportWaitTimeout.count()
        << " minutes; stopped waiting\n";
  }
  for (const auto& chn : result.chnFilesLeft) err << "orvane analyse: kept " << chn << "\n";

  // Reports written by this run (an older one of the same name does not count).
  const std::string extension = settings.options[frontend::kRawDataOption] == 4 ? ".csv" : ".res";
  const std::string resultDir = frontend::withTrailingSlash(request.resultDir);
  for (const auto& f : result.files) {
    if (f.baseName.empty()) continue;
    const std::string report = resultDir + f.baseName + extension;
    const auto written = fs::last_write_time(report, ec);
    // A report counts if it was written no earlier than one second before the start. For example,
    // a file written half a second before the start counts, while one written a minute earlier
    // does not.
    if (!ec && written + std::chrono::seconds(1) >= started) {
      out << report << "\n";
    } else {
      err << "orvane analyse: " << f.fileName << ": no report " << report << "\n";
      allGood = false;
    }
  }
  return allGood ? 0 : 1;
}

}  // namespace orvane::tools
