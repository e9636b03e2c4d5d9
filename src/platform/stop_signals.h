#pragma once
// Ctrl+C and SIGTERM as a request to stop, for a program that must put things back before
// it ends: while the object lives they no longer end the process, they are only noted.

namespace zar {

class TStopSignals {
 public:
  // Takes over SIGINT and SIGTERM (Windows: Ctrl+C, Ctrl+Break and the console's close).
  TStopSignals();
  // Gives both back as they were found.
  ~TStopSignals();
  TStopSignals(const TStopSignals&) = delete;
  TStopSignals& operator=(const TStopSignals&) = delete;

  // The signal that came first (2 for Ctrl+C, 15 for SIGTERM and the others), 0 for none.
  // Safe from any thread.
  static int Received();
};

}  // namespace zar
