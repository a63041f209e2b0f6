#include "frontend/launch.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/scripted_prompter.h"
#include "common/text_file.h"
#include "frontend/settings_file.h"
#include "frontend/system_ports.h"
#include "frontend/tests/test_support.h"

namespace orvane::frontend {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

// poll reports nothing until a test sets ended, so the launch sees a running engine. wait falls
// back to 0 when no end was set.
class FakeProcess : public EngineProcess {
 public:
  std::optional<int> poll() override { return ended; }
  int wait() override { return ended.value_or(0); }
  std::optional<int> ended;
};

// Records every start; the process it hands out can be told to end.
class FakeStarter : public EngineStarter {
 public:
  // A refused start fills in the error text that the launch puts into its message, and returns no
  // process. Otherwise the caller owns the process, and last keeps a raw pointer so a test can end
  // it while runAnalysis is still waiting.
  std::unique_ptr<EngineProcess> start(const std::string& program, const std::string& argument,
                                       std::string& error) override {
    starts.push_back({program, argument});
    if (refuse) {
      error = "No such file or directory";
      return nullptr;
    }
    auto process = std::make_unique<FakeProcess>();
    last = process.get();
    return process;
  }
  std::vector<std::pair<std::string, std::string>> starts;
  bool refuse = false;
  FakeProcess* last = nullptr;
};

// A clock that moves on by the pause asked for; `onSleep` plays the engine's part between two looks.
class FakeClock : public WaitClock {
 public:
  // Time starts at the clock's epoch and moves only inside sleepFor, so a test's pause count fixes
  // exactly how long the launch has waited.
  std::chrono::steady_clock::time_point now() override { return t; }
  void sleepFor(std::chrono::milliseconds d) override {
    // Time advances and the count rises before onSleep runs, so the hook receives the number of
    // the pause just taken, starting at 1.
    t += d;
    ++sleeps;
    if (onSleep) onSleep(sleeps);
  }
  std::chrono::steady_clock::time_point t{};
  int sleeps = 0;
  std::function<void(int)> onSleep;
};

class RecordingObserver : public LaunchObserver {
 public:
  void status(const std::string& line) override { lines.push_back(line); }
  void waitProgress(const WaitProgress& p) override { progress.push_back(p); }
  bool cancelRequested() override { return cancel && cancel(); }
  std::vector<std::string> lines;
  std::vector<WaitProgress> progress;
  std::function<bool()> cancel;
};

// A minimal SPE spectrum: the type whose reader is simplest to feed.
std::string speText(int live) {
  // Text without the "$DATA:" line fails to read, as the unreadable-file test shows. Both
  // speText(100) and speText(10) convert to CHN files of the same size, 560 bytes.
  return "$SPEC_ID:\r\ntest\r\n$MEAS_TIM:\r\n" + std::to_string(live) + " " + std::to_string(live + 1) +
         "\r\n$DATE_MEA:\r\n01/02/2003 04:05:06\r\n$DATA:\r\n0 3\r\n1\r\n2\r\n3\r\n4\r\n";
}

// Folders and the pieces of one launch.
struct LaunchFixture {
  // The engine file only has to exist with owner permissions for the launch to accept the runtime
  // folder; FakeStarter never runs it. runTimeDir ends in a slash because the start path is that
  // string followed by quenbor.
  explicit LaunchFixture(const std::string& name) {
    root = testing::scratchFolder(name);
    spectra = root / "spectra";
    results = root / "results";
    system = root / "system";
    engineDir = root / "bin";
    for (const auto& d : {spectra, results, system, engineDir}) fs::create_directories(d);
    writeFile(engineDir / "quenbor", "#!/bin/sh\n");
    fs::permissions(engineDir / "quenbor", fs::perms::owner_all);
    settings.runTimeDir = engineDir.string() + "/";
  }

  // Spectra and results sit in separate folders, so the tests can tell where converted CHN files
  // land.
  LaunchRequest request(std::vector<std::string> files) const {
    return {spectra.string(), results.string(), std::move(files), system.string(), ""};
  }

  LaunchResult run(const LaunchRequest& r) {
    LaunchPorts ports{prompter, starter, clock, observer};
    return runAnalysis(settings, r, ports);
  }

  fs::path root, spectra, results, system, engineDir;
  FrontEndSettings settings;
  ScriptedPrompter prompter;
  FakeStarter starter;
  FakeClock clock;
  RecordingObserver observer;
};

// For the CHN type no file needs to exist. Names lose their extension whatever its case, the
// spectra folder itself becomes chn dir, nothing is converted and nothing is waited for.
TEST(Launch, ChnSpectraAreAnalysedWhereTheyAre) {
  LaunchFixture f("launch-chn");
  const LaunchResult r = f.run(f.request({"a.chn", "b.Chn"}));
  ASSERT_EQ(r.stage, LaunchStage::EngineStarted) << r.message;
  ASSERT_EQ(f.starter.starts.size(), 1u);
  EXPECT_EQ(f.starter.starts[0].first, f.engineDir.string() + "/quenbor");
  EXPECT_EQ(f.starter.starts[0].second, f.system.string());
  EXPECT_EQ(r.converted, 0);
  EXPECT_EQ(r.waitEnd, WaitEnd::NotWaited);

  // The expected text comes from the same writer, applied to the fields the launch should have
  // filled in. The check is therefore on those fields, not on the text format.
  FrontEndSettings written = f.settings;
  written.chnDir = f.spectra.string() + "/";
  written.resDir = f.results.string() + "/";
  written.systemDir = f.system.string();
  written.fileNames = {"a", "b"};
  EXPECT_EQ(readFile(f.system / "taddix.inf"), joinLinesCrLf(settingsFileLines(written)));
  EXPECT_EQ(r.settingsPath, (f.system / "taddix.inf").string());
  EXPECT_TRUE(f.prompter.records().empty());
}

// Conversion writes abc.chn into the results folder and points chn dir there. The older abc.res is
// removed first, so a report already present cannot look like the new one.
TEST(Launch, ConvertsWritesChnFilesAndDeletesAnOlderReportFirst) {
  LaunchFixture f("launch-convert");
  f.settings.options[kDataFileTypeOption] = 8;
  writeFile(f.spectra / "abc.spe", speText(100));
  writeFile(f.results / "abc.res", "old report");
  const LaunchResult r = f.run(f.request({"abc.spe"}));
  ASSERT_EQ(r.stage, LaunchStage::EngineStarted) << r.message;
  EXPECT_EQ(r.converted, 1);
  EXPECT_FALSE(fs::exists(f.results / "abc.res")) << "the older report is deleted";
  ASSERT_TRUE(fs::exists(f.results / "abc.chn"));
  EXPECT_EQ(fs::file_size(f.results / "abc.chn"), 32u + 16u + 512u);
  EXPECT_EQ(r.files[0].chnPath, (f.results / "abc.chn").string());
  EXPECT_EQ(f.settings.chnDir, f.results.string() + "/") << "the engine reads the converted files";
  EXPECT_EQ(f.settings.fileNames, (std::vector<std::string>{"abc"}));
  EXPECT_NE(readFile(f.system / "taddix.inf").find("[chn dir]\r\n" + f.results.string() + "/\r\n"), std::string::npos);
}

// With the conversion-only choice the CHN files and taddix.inf are still written, but the starter
// is never called.
TEST(Launch, OnlyConversionStartsNothing) {
  LaunchFixture f("launch-only");
  f.settings.options[kDataFileTypeOption] = 8;
  f.settings.options[kChnConversionOption] = conversionFieldValue(ConversionChoice::OnlyConversion);
  writeFile(f.spectra / "a1.spe", speText(10));
  writeFile(f.spectra / "a2.spe", speText(20));
  const LaunchResult r = f.run(f.request({"a1.spe", "a2.spe"}));
  EXPECT_EQ(r.stage, LaunchStage::ConvertedOnly);
  EXPECT_TRUE(f.starter.starts.empty());
  EXPECT_TRUE(fs::exists(f.results / "a1.chn"));
  EXPECT_TRUE(fs::exists(f.results / "a2.chn"));
  EXPECT_TRUE(fs::exists(f.system / "taddix.inf"));
}

// The unreadable file keeps its place in the names list. The user sees one general message, while
// the reason naming the file and the missing line is kept in files[0].
TEST(Launch, AFileThatDoesNotReadIsSkippedButStaysListed) {
  LaunchFixture f("launch-unreadable");
  f.settings.options[kDataFileTypeOption] = 8;
  writeFile(f.spectra / "good.spe", speText(10));
  writeFile(f.spectra / "bad.spe", "not a spectrum");
  writeFile(f.results / "bad.res", "older report of the bad one");
  const LaunchResult r = f.run(f.request({"bad.spe", "good.spe"}));
  ASSERT_EQ(r.stage, LaunchStage::EngineStarted);
  EXPECT_EQ(r.converted, 1);
  const auto messages = f.prompter.recordsOf(ScriptedPrompter::Kind::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "File does not read.\r\nDifferent format ?!   Check file type !!");
  EXPECT_FALSE(r.files[0].converted);
  EXPECT_NE(r.files[0].reason.find("bad.spe: no \"$DATA:\" line"), std::string::npos) << r.files[0].reason;
  EXPECT_NE(std::find(f.observer.lines.begin(), f.observer.lines.end(), r.files[0].reason), f.observer.lines.end())
      << "the detailed reason goes to the status line";
  EXPECT_TRUE(fs::exists(f.results / "bad.res")) << "no report is deleted for a file that does not read";
  EXPECT_FALSE(fs::exists(f.results / "bad.chn"));
  EXPECT_EQ(f.settings.fileNames, (std::vector<std::string>{"bad", "good"}));
}

// data.txt lacks the extension that type 2 expects, and the reason quotes that expected extension.
TEST(Launch, WrongTypeForTheNameShowsTheReadMessage) {
  LaunchFixture f("launch-wrong-type");
  f.settings.options[kDataFileTypeOption] = 2;
  writeFile(f.spectra / "data.txt", "x");
  const LaunchResult r = f.run(f.request({"data.txt"}));
  EXPECT_EQ(r.converted, 0);
  EXPECT_EQ(f.prompter.recordsOf(ScriptedPrompter::Kind::Message).size(), 1u);
  EXPECT_NE(r.files[0].reason.find("\".asc\""), std::string::npos);
}

// Setting the peak search option with no manual peaks fails the checks. The error is shown once
// under "OPTION error", and neither taddix.inf nor a start follows. The 50 given for bkgShape
// comes back as 10.0.
TEST(Launch, AFailedCheckWritesNothing) {
  LaunchFixture f("launch-invalid");
  f.settings.options[kPeakSearchOption] = 1;
  f.settings.bkgShape = 50;
  const LaunchResult r = f.run(f.request({"a.chn"}));
  EXPECT_EQ(r.stage, LaunchStage::OptionError);
  EXPECT_EQ(r.message, "Manual PK ch is not set.");
  const auto messages = f.prompter.recordsOf(ScriptedPrompter::Kind::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "OPTION error");
  EXPECT_EQ(messages[0].text, "Manual PK ch is not set.");
  EXPECT_FALSE(fs::exists(f.system / "taddix.inf"));
  EXPECT_TRUE(f.starter.starts.empty());
  EXPECT_DOUBLE_EQ(f.settings.bkgShape, 10.0) << "the clamping happens before the checks";

  // A runtime folder without the engine file fails the checks with a message pointing to the
  // runtime menu command.
  LaunchFixture g("launch-no-engine");
  g.settings.runTimeDir = (g.root / "elsewhere").string();
  EXPECT_EQ(g.run(g.request({"a.chn"})).message, "Set fullpath of runtime by MenuBar->File->runtime.");
}

// The values written are the clamped ones. 0.01 is raised to 0.1 and 12 is lowered to 8.0, and
// each is printed with one decimal.
TEST(Launch, ClampedValuesAreTheOnesWritten) {
  LaunchFixture f("launch-clamped");
  f.settings.bkgShape = 0.01;
  f.settings.pkfSensitivity = 12;
  ASSERT_EQ(f.run(f.request({"a.chn"})).stage, LaunchStage::EngineStarted);
  const std::string text = readFile(f.system / "taddix.inf");
  EXPECT_NE(text.find("[BKG shape]\r\n0.1\r\n[PKF sens]\r\n8.0\r\n"), std::string::npos) << text;
}

// The message joins the engine name, "cannot be started" and the starter's error text, and it is
// also shown to the user once.
TEST(Launch, EngineThatCannotStartIsReported) {
  LaunchFixture f("launch-start-fails");
  f.starter.refuse = true;
  const LaunchResult r = f.run(f.request({"a.chn"}));
  EXPECT_EQ(r.stage, LaunchStage::EngineNotStarted);
  EXPECT_NE(r.message.find("quenbor: cannot be started: No such file or directory"), std::string::npos);
  EXPECT_EQ(f.prompter.recordsOf(ScriptedPrompter::Kind::Message).size(), 1u);
}

// Writing taddix.inf into a folder that does not exist fails, and the launch stops there with a
// message naming the file.
TEST(Launch, UnwritableSettingsFolderStopsBeforeTheEngine) {
  LaunchFixture f("launch-no-settings");
  LaunchRequest r = f.request({"a.chn"});
  r.systemDir = (f.root / "missing" / "folder").string();
  const LaunchResult result = f.run(r);
  EXPECT_EQ(result.stage, LaunchStage::SettingsNotWritten);
  EXPECT_TRUE(f.starter.starts.empty());
  EXPECT_NE(result.message.find("taddix.inf"), std::string::npos);
}

// Of the three names, only the one with blanks draws a warning.
TEST(Launch, NamesTheEngineCannotFindAreWarnedAbout) {
  LaunchFixture f("launch-names");
  // A name with points is found as it is (the engine adds ".chn" to "a.b").
  const LaunchResult r = f.run(f.request({"Question 6 Background.chn", "a.b.chn", "ok.chn"}));
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find("first blank"), std::string::npos);
}

// The "no" choice: converted files are deleted as their reports appear.
struct WaitFixture : LaunchFixture {
  // Every wait test uses type 8 with the delete-after-analysis choice and three readable spectra,
  // s1 to s3. runAnalysis therefore waits after the start itself, unless the request says the
  // caller waits.
  explicit WaitFixture(const std::string& name) : LaunchFixture(name) {
    settings.options[kDataFileTypeOption] = 8;
    settings.options[kChnConversionOption] = conversionFieldValue(ConversionChoice::DeleteAfterAnalysis);
    for (const char* n : {"s1", "s2", "s3"}) writeFile(spectra / (std::string(n) + ".spe"), speText(10));
  }
  // Writing a .res file is how a test plays the engine finishing one spectrum.
  void report(const std::string& base) { writeFile(results / (base + ".res"), "report"); }
};

// Reports arrive out of order, s2 first, during pauses 2, 5 and 9. The look after each pause
// deletes the CHN files whose reports exist, and the wait ends right after the ninth pause because
// no file is left.
TEST(LaunchWait, DeletesEachChnFileWhenItsReportAppears) {
  WaitFixture f("wait-all");
  f.clock.onSleep = [&](int sleeps) {
    EXPECT_TRUE(fs::exists(f.results / "s1.chn") || sleeps > 2);
    if (sleeps == 2) f.report("s2");
    if (sleeps == 5) f.report("s1");
    if (sleeps == 9) f.report("s3");
  };
  const LaunchResult r = f.run(f.request({"s1.spe", "s2.spe", "s3.spe"}));
  EXPECT_EQ(r.waitEnd, WaitEnd::AllDeleted);
  EXPECT_EQ(r.deleted, 3);
  EXPECT_EQ(f.clock.sleeps, 9);
  for (const char* n : {"s1.chn", "s2.chn", "s3.chn"}) EXPECT_FALSE(fs::exists(f.results / n)) << n;
  for (const char* n : {"s1.res", "s2.res", "s3.res"}) EXPECT_TRUE(fs::exists(f.results / n)) << n;
  ASSERT_FALSE(f.observer.progress.empty());
  EXPECT_EQ(f.observer.progress.back().deleted, 3);
  EXPECT_EQ(f.observer.progress.back().total, 3);
}

TEST(LaunchWait, StopsOnCancelAndKeepsTheRest) {
  WaitFixture f("wait-cancel");
  f.clock.onSleep = [&](int sleeps) {
    if (sleeps == 1) f.report("s1");
  };
  // Cancel turns true from the fourth pause on. By then only s1 has a report, so one file is
  // deleted and s2 and s3 are left in their listed order.
  f.observer.cancel = [&] { return f.clock.sleeps >= 4; };
  const LaunchResult r = f.run(f.request({"s1.spe", "s2.spe", "s3.spe"}));
  EXPECT_EQ(r.waitEnd, WaitEnd::Cancelled);
  EXPECT_EQ(r.deleted, 1);
  EXPECT_EQ(r.chnFilesLeft,
            (std::vector<std::string>{(f.results / "s2.chn").string(), (f.results / "s3.chn").string()}));
  EXPECT_TRUE(fs::exists(f.results / "s2.chn"));
}

// Each pause is 500 ms, so 100 pauses make 50 s and ten minutes make 1200 further pauses. The wait
// therefore ends after 1300 pauses.
TEST(LaunchWait, TimesOutWhenNoReportComesForTenMinutes) {
  WaitFixture f("wait-timeout");
  f.clock.onSleep = [&](int sleeps) {
    if (sleeps == 100) f.report("s1");  // after 50 s: the ten minutes start again from here
  };
  const LaunchResult r = f.run(f.request({"s1.spe", "s2.spe", "s3.spe"}));
  EXPECT_EQ(r.waitEnd, WaitEnd::TimedOut);
  EXPECT_EQ(r.deleted, 1);
  EXPECT_EQ(f.clock.sleeps, 100 + 1200);
  EXPECT_EQ(r.chnFilesLeft.size(), 2u);
  ASSERT_FALSE(f.observer.progress.empty());
  EXPECT_EQ(f.observer.progress.back().sinceLastReport, std::chrono::minutes(10));
}

// The report and the engine's end both happen during the third pause. The look that follows still
// counts the report, then sees the ended process, so no fourth pause is taken.
TEST(LaunchWait, StopsWhenTheEngineHasEndedWithoutTheReports) {
  WaitFixture f("wait-engine-ended");
  f.clock.onSleep = [&](int sleeps) {
    if (sleeps == 3) {
      f.report("s1");
      f.starter.last->ended = 0;
    }
  };
  const LaunchResult r = f.run(f.request({"s1.spe", "s2.spe", "s3.spe"}));
  EXPECT_EQ(r.waitEnd, WaitEnd::EngineEnded);
  EXPECT_EQ(r.deleted, 1) << "the report that came with the end is still handled";
  EXPECT_EQ(f.clock.sleeps, 3);
  EXPECT_EQ(r.chnFilesLeft.size(), 2u);
}

// broken.spe does not read, so the wait counts only s1 and ends after s1's report.
TEST(LaunchWait, OnlyConvertedFilesAreWaitedFor) {
  WaitFixture f("wait-converted-only");
  writeFile(f.spectra / "broken.spe", "x");
  writeFile(f.results / "broken.res", "an old report");
  writeFile(f.results / "broken.chn", "an old CHN file");
  f.clock.onSleep = [&](int) { f.report("s1"); };
  const LaunchResult r = f.run(f.request({"broken.spe", "s1.spe"}));
  EXPECT_EQ(r.waitEnd, WaitEnd::AllDeleted);
  EXPECT_EQ(r.deleted, 1);
  EXPECT_TRUE(fs::exists(f.results / "broken.chn")) << "a CHN file this run did not write is left alone";
}

// With MakeChn the converted file stays, and runAnalysis returns without a single pause.
TEST(LaunchWait, ChnTypeAndMakeChnDoNotWait) {
  WaitFixture f("wait-none");
  f.settings.options[kChnConversionOption] = conversionFieldValue(ConversionChoice::MakeChn);
  const LaunchResult r = f.run(f.request({"s1.spe"}));
  EXPECT_EQ(r.waitEnd, WaitEnd::NotWaited);
  EXPECT_TRUE(fs::exists(f.results / "s1.chn"));
  EXPECT_EQ(f.clock.sleeps, 0);
}

// With callerWaits, runAnalysis returns right after the start with waitDue set, and the caller
// drives ReportWait itself. Each look deletes the files whose reports exist and returns NotWaited
// while some remain. It also writes its end, the deleted count and the leftover files into the
// result it is given.
TEST(LaunchWait, ACallerTakesTheLooksItself) {
  WaitFixture f("wait-caller");
  auto request = f.request({"s1.spe", "s2.spe"});
  request.callerWaits = true;
  LaunchResult r = f.run(request);
  ASSERT_EQ(r.stage, LaunchStage::EngineStarted) << r.message;
  EXPECT_TRUE(r.waitDue);
  EXPECT_EQ(r.waitEnd, WaitEnd::NotWaited);
  EXPECT_EQ(f.clock.sleeps, 0) << "runAnalysis returns at once";
  EXPECT_TRUE(fs::exists(f.results / "s1.chn"));

  ReportWait wait(f.results.string() + "/", r.files, f.clock.now());
  EXPECT_EQ(wait.total(), 2);
  EXPECT_EQ(wait.look(r.engine.get(), f.observer, f.clock.now(), r), WaitEnd::NotWaited);
  f.report("s2");
  EXPECT_EQ(wait.look(r.engine.get(), f.observer, f.clock.now(), r), WaitEnd::NotWaited);
  EXPECT_EQ(wait.done(), 1);
  EXPECT_FALSE(fs::exists(f.results / "s2.chn"));
  f.observer.cancel = [] { return true; };
  EXPECT_EQ(wait.look(r.engine.get(), f.observer, f.clock.now(), r), WaitEnd::Cancelled);
  EXPECT_EQ(r.waitEnd, WaitEnd::Cancelled);
  EXPECT_EQ(r.deleted, 1);
  EXPECT_EQ(r.chnFilesLeft, std::vector<std::string>{(f.results / "s1.chn").string()});

  f.settings.options[kChnConversionOption] = conversionFieldValue(ConversionChoice::MakeChn);
  EXPECT_FALSE(f.run(request).waitDue) << "only the \"no\" choice waits";
}

TEST(LaunchWithProcess, StartsTheStandInEngineWithTheSettingsFolder) {
  LaunchFixture f("launch-process");
  fs::copy_file(FAKE_ENGINE_PATH, f.engineDir / "quenbor", fs::copy_options::overwrite_existing);
  f.settings.options[kDataFileTypeOption] = 8;
  f.settings.options[kChnConversionOption] = conversionFieldValue(ConversionChoice::DeleteAfterAnalysis);
  writeFile(f.spectra / "p1.spe", speText(10));
  writeFile(f.spectra / "p2.spe", speText(20));
  PosixEngineStarter starter;
  SteadyWaitClock clock;
  LaunchPorts ports{f.prompter, starter, clock, f.observer};
  LaunchResult r = runAnalysis(f.settings, f.request({"p1.spe", "p2.spe"}), ports);
  ASSERT_EQ(r.stage, LaunchStage::EngineStarted) << r.message;
  ASSERT_TRUE(r.engine);
  EXPECT_EQ(r.engine->wait(), 0);
  EXPECT_EQ(r.waitEnd, WaitEnd::AllDeleted);
  EXPECT_EQ(r.deleted, 2);
  EXPECT_EQ(readFile(f.system / "fake_engine_argument.txt"), "2\n" + f.system.string() + "\n")
      << "one argument: the folder of taddix.inf";
  EXPECT_EQ(readFile(f.results / "p1.res"), "FAKE REPORT p1 560\r\n");
  EXPECT_FALSE(fs::exists(f.results / "p1.chn"));
}

}  // namespace
}  // namespace orvane::frontend
