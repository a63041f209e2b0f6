#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace orvane::frontend {

// A started engine process.
class EngineProcess {
 public:
  virtual ~EngineProcess() = default;
  // The exit status once the process has ended (-1 when it did not end normally), empty while it runs.
  virtual std::optional<int> poll() = 0;
  // Waits until the process ends and returns its exit status as poll() does.
  virtual int wait() = 0;
};

// Starts the engine as a process of its own that runs on when the caller goes on (or ends).
class EngineStarter {
 public:
  virtual ~EngineStarter() = default;
  // Starts `program` with the one argument `argument`. Null with `error` set when it cannot be started.
  virtual std::unique_ptr<EngineProcess> start(const std::string& program, const std::string& argument,
                                               std::string& error) = 0;
};

// Time for the wait loop: a test clock moves on when the loop sleeps, so no test waits.
class WaitClock {
 public:
  virtual ~WaitClock() = default;
  virtual std::chrono::steady_clock::time_point now() = 0;
  // Pauses between two looks at the result folder; a window keeps handling its events here.
  virtual void sleepFor(std::chrono::milliseconds interval) = 0;
};

// Progress of the wait for the reports.
struct WaitProgress {
  int deleted = 0;  // converted CHN files deleted so far
  int total = 0;    // converted CHN files to delete
  std::chrono::steady_clock::duration sinceLastReport{};
};

// What the launch tells while it works, and how the person stops the wait.
class LaunchObserver {
 public:
  virtual ~LaunchObserver() = default;
  // A line for a status line or a console: what was converted, why a file did not read, what was started.
  virtual void status(const std::string& line) = 0;
  virtual void waitProgress(const WaitProgress& progress) = 0;
  // True when the person asked to stop waiting.
  virtual bool cancelRequested() = 0;
};

}  // namespace orvane::frontend
