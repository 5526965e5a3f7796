#include "engine/platform/quit_signals.h"

#include <signal.h>

#include <csignal>

namespace engine::platform {

namespace {

volatile std::sig_atomic_t received = 0;

extern "C" void OnQuitSignal(int signal) {
  if (received != 0) {
    // Asked twice: the first request is stuck, so let the default action end the process.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);  // delivered once this handler returns
    return;
  }
  received = signal;
}

}  // namespace

void InstallQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // Restarted calls: a signal during a save's write or fsync must not make it fail.
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int QuitSignal() { return static_cast<int>(received); }

std::string QuitSignalName() {
  switch (received) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return received == 0 ? "" : "signal " + std::to_string(received);
  }
}

bool QuitOnSignal(Engine& engine) {
  if (received == 0) return false;
  engine.Quit();
  return true;
}

void ResetQuitSignal() { received = 0; }

}  // namespace engine::platform
