// The real engine killed (SIGKILL) at random moments while it writes many reports: every report in the result
// folder is always whole, a stopped run leaves at most its temporary files, and the next run removes those.
// ORVANE_KILL_ROUNDS sets the number of kills (default 12); the figures are printed at the end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <thread>

#include "engine/driver.h"
#include "engine/tests/chn_builder.h"

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;
using testing::ChnBuilder;

constexpr int kSpectra = 60;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The report without the calendar time of its header, which differs from run to run.
std::string withoutCalendar(std::string report) {
  const std::string label = "Cal. date : ";
  for (size_t at = report.find(label); at != std::string::npos; at = report.find(label, at + 1)) {
    const size_t end = report.find('\n', at);
    report.erase(at + label.size(), end - at - label.size());
  }
  return report;
}

pid_t startEngine(const fs::path& sys) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout)) ::_exit(120);
    ::execl(QUENBOR_PATH, "quenbor", sys.c_str(), static_cast<char*>(nullptr));
    ::_exit(121);
  }
  return pid;
}

struct Ending {
  bool killed = false;
  int status = -1;
};

Ending waitFor(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFSIGNALED(status), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(KillNine, ReportsAreWholeOrAbsentAndTheNextRunClearsUp) {
  const fs::path root = fs::temp_directory_path() / ("quenbor-kill-" + std::to_string(::getpid()));
  fs::remove_all(root);
  for (const char* d : {"chn", "res"}) fs::create_directories(root / d);
  std::mt19937 random(20260214);
  {
    std::ofstream inf(root / "taddix.inf", std::ios::binary);
    inf << "[file name]\r\n";
    for (int i = 0; i < kSpectra; ++i) {
      // Each spectrum its own counts, so that a report of the wrong spectrum would be seen.
      std::vector<int32_t> counts(4096);
      for (auto& c : counts) c = static_cast<int32_t>(random() % 1000 + static_cast<unsigned>(i));
      const std::string name = "k" + std::to_string(100 + i);
      ChnBuilder(counts).trailerA(0, 0.5f, 0, name).write((root / "chn" / (name + ".chn")).string());
      inf << name << "\r\n";
    }
    inf << "[chn dir]\r\n"
        << (root / "chn").string() << "/\r\n[res dir]\r\n"
        << (root / "res").string() << "/\r\n[CNTL option]\r\n00 00 00 00 02 00\r\n";
  }

  // An uninterrupted run gives the reports to compare with, and the time a run takes.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(waitFor(startEngine(root)).status, kExitDone);
  const auto runTime = std::chrono::steady_clock::now() - started;
  std::map<std::string, std::string> expected;
  for (const auto& e : fs::directory_iterator(root / "res")) {
    expected[e.path().filename().string()] = withoutCalendar(slurp(e.path()));
  }
  ASSERT_EQ(expected.size(), static_cast<size_t>(kSpectra));
  fs::remove_all(root / "res");
  fs::create_directories(root / "res");

  const char* roundsText = std::getenv("ORVANE_KILL_ROUNDS");
  const int rounds = roundsText ? std::atoi(roundsText) : 12;
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(runTime).count();
  int killed = 0, temporaryFiles = 0, wholeReports = 0;
  for (int round = 0; round < rounds; ++round) {
    // Every other round starts without reports, so that new reports are cut as well as replaced ones; temporary
    // files stay for the next run to find.
    if (round % 2 == 0) {
      for (const auto& e : fs::directory_iterator(root / "res")) {
        if (e.path().extension() == ".res") fs::remove(e.path());
      }
    }
    const pid_t pid = startEngine(root);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % static_cast<unsigned>(span * 9 / 10 + 1)));
    ::kill(pid, SIGKILL);
    if (waitFor(pid).killed) ++killed;
    for (const auto& e : fs::directory_iterator(root / "res")) {
      const std::string name = e.path().filename().string();
      if (name.size() > 5 && name.substr(name.size() - 5) == ".part") {
        ++temporaryFiles;
        continue;
      }
      ASSERT_TRUE(expected.count(name)) << "unexpected file " << name << " after round " << round;
      ASSERT_EQ(withoutCalendar(slurp(e.path())), expected[name]) << name << " is not whole after round " << round;
      ++wholeReports;
    }
  }

  // The next run finishes the work and leaves nothing but whole reports.
  ASSERT_EQ(waitFor(startEngine(root)).status, kExitDone);
  for (const auto& e : fs::directory_iterator(root / "res")) {
    const std::string name = e.path().filename().string();
    ASSERT_TRUE(expected.count(name)) << "left over: " << name;
    EXPECT_EQ(withoutCalendar(slurp(e.path())), expected[name]) << name;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "res"), fs::directory_iterator()), kSpectra);
  std::printf(
      "kill -9: %d rounds, %d runs killed while working, %d temporary files left by them (removed by the "
      "next run), %d reports found and all whole, 0 partial reports\n",
      rounds, killed, temporaryFiles, wholeReports);
  fs::remove_all(root);
}

}  // namespace
}  // namespace orvane::engine
