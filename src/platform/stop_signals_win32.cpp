/*
 * Registers a console handler while the object lives; the first event wins and is stored as 2 for
 * Ctrl+C and 15 for any other.
 */
#include "platform/stop_signals.h"

#include <windows.h>

#include <atomic>

namespace zar {

namespace {

std::atomic<int> gReceived{0};

BOOL WINAPI NoteEvent(DWORD event) {
  int none = 0;
  gReceived.compare_exchange_strong(none, event == CTRL_C_EVENT ? 2 : 15);
  // TRUE marks the event as handled, so no later handler in the chain runs.
  return TRUE;
}

}  // namespace

TStopSignals::TStopSignals() { ::SetConsoleCtrlHandler(NoteEvent, TRUE); }

TStopSignals::~TStopSignals() { ::SetConsoleCtrlHandler(NoteEvent, FALSE); }

int TStopSignals::Received() { return gReceived.load(); }

}  // namespace zar
