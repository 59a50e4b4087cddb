#include <signal.h>
#include <unistd.h>

#include <csignal>

#include "platform/Termination.h"

namespace platform {
namespace {

// Written from the signal handlers: lock-free atomics of the signal-safe kind only.
volatile std::sig_atomic_t g_signal = 0;
unsigned g_graceSeconds = 3;

void OnGraceOver(int) { _exit(128 + (g_signal != 0 ? static_cast<int>(g_signal) : SIGTERM)); }

void OnTerminate(int signal) {
  if (g_signal != 0) _exit(128 + signal);
  g_signal = signal;
  alarm(g_graceSeconds);
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void Termination_Install(unsigned graceSeconds) {
  g_graceSeconds = graceSeconds > 0 ? graceSeconds : 1;
  // Installed before the window's library starts: it leaves handlers that are already set alone.
  Handle(SIGALRM, OnGraceOver);
  Handle(SIGTERM, OnTerminate);
  Handle(SIGINT, OnTerminate);
  // A closed terminal asks for the same end as a polite kill.
  Handle(SIGHUP, OnTerminate);
  // A file-size limit fails the write (EFBIG), which every writer already handles, instead of ending
  // the program with a core.
  signal(SIGXFSZ, SIG_IGN);
}

bool Termination_Requested() { return g_signal != 0; }

}  // namespace platform
