#include "platform/stop_signals.h"

#include <signal.h>

#include <atomic>

namespace zar {

namespace {

std::atomic<int> gReceived{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

struct sigaction gOldInt {};
struct sigaction gOldTerm {};

void NoteSignal(int signal) {
  int none = 0;
  gReceived.compare_exchange_strong(none, signal);
}

}  // namespace

TStopSignals::TStopSignals() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // A write to a full pipe goes on after the note instead of failing.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, &gOldInt);
  ::sigaction(SIGTERM, &action, &gOldTerm);
}

TStopSignals::~TStopSignals() {
  ::sigaction(SIGINT, &gOldInt, nullptr);
  ::sigaction(SIGTERM, &gOldTerm, nullptr);
}

int TStopSignals::Received() { return gReceived.load(); }

}  // namespace zar
