/*
 * Starts the engine as a child process with posix_spawn in a new session, with an empty signal
 * mask and default handling for interrupt, quit, terminate, hangup, pipe and child signals. The
 * returned handle learns the exit status through waitpid, either polling or blocking, and keeps
 * the first status it learns so later calls return it without waiting again. The destructor polls
 * once, so an engine that has already ended is reaped when its handle goes. The steady clock and
 * the sleeping pause are the real timing ports.
 */
#include "frontend/system_ports.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace orvane::frontend {
namespace {

// A normal exit gives its exit code; an engine ended by a signal gives -1.
int exitStatusOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PosixEngineProcess : public EngineProcess {
 public:
  explicit PosixEngineProcess(pid_t pid) : pid_(pid) {}
  ~PosixEngineProcess() override { poll(); }

  std::optional<int> poll() override {
    if (!status_) {
      int status = 0;
      // WNOHANG makes waitpid return 0 while the engine still runs, which leaves status_ empty so
      // poll reports nothing yet.
      const pid_t r = ::waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        status_ = exitStatusOf(status);
      } else if (r < 0 && errno == ECHILD) {
        status_ = -1;  // reaped elsewhere: it has ended, with a status nobody can tell
      }
    }
    return status_;
  }

  int wait() override {
    while (!status_) {
      int status = 0;
      const pid_t r = ::waitpid(pid_, &status, 0);
      if (r == pid_) {
        status_ = exitStatusOf(status);
      } else if (r < 0 && errno != EINTR) {
        status_ = -1;
      }
    }
    return *status_;
  }

 private:
  pid_t pid_;
  std::optional<int> status_;
};

}  // namespace

std::unique_ptr<EngineProcess> PosixEngineStarter::start(const std::string& program, const std::string& argument,
                                                         std::string& error) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // These signals start out at their default handling in the engine, whatever handling the caller
  // had set for them.
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // posix_spawn takes non-const argument strings, so both are copied into local strings that
  // outlive the call.
  std::string arg0 = program, arg1 = argument;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) {
    error = std::strerror(rc);
    return nullptr;
  }
  return std::make_unique<PosixEngineProcess>(pid);
}

std::chrono::steady_clock::time_point SteadyWaitClock::now() {
  return std::chrono::steady_clock::now();
}

void SteadyWaitClock::sleepFor(std::chrono::milliseconds interval) {
  std::this_thread::sleep_for(interval);
}

}  // namespace orvane::frontend
