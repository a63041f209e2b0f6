#pragma once

#include "frontend/launch_ports.h"

namespace orvane::frontend {

// Starts the engine with posix_spawn, detached (setsid) from the caller's terminal: it runs on after the caller
// ends and a Ctrl-C meant for the caller does not stop it. The process handle reaps the engine once it has ended.
class PosixEngineStarter : public EngineStarter {
 public:
  std::unique_ptr<EngineProcess> start(const std::string& program, const std::string& argument,
                                       std::string& error) override;
};

// The steady clock and a real pause.
class SteadyWaitClock : public WaitClock {
 public:
  std::chrono::steady_clock::time_point now() override;
  void sleepFor(std::chrono::milliseconds interval) override;
};

}  // namespace orvane::frontend
