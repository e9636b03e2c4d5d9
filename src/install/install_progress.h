#pragma once
// The install run's bar: it follows the bytes of the whole install, so that it moves
// inside a big entry too. Each entry counts for its compressed bytes, and each entry
// and each settings line for a fixed share besides, so that a package of many small
// files or empty ones moves as well. The bar starts at 0 and ends full.

#include <cstdint>

#include "install/install_report.h"

namespace zar {

class TInstallProgress {
 public:
  // The bar's range: fine enough for any bar on a screen, and no count overflows.
  static constexpr int32_t kSteps = 1000;
  // What an entry or a settings line counts for besides its bytes.
  static constexpr int64_t kUnitBytes = 4096;

  // Sets the bar's range and puts it at 0. bytes: the compressed bytes of all entries
  // (already cut to INT64_MAX).
  TInstallProgress(IProgressBar& bar, int64_t bytes, int64_t entries, int64_t lines);

  // Inside an entry: done is the compressed bytes of the entries before it and of this one
  // read so far.
  void Inside(int64_t done);
  // An entry is in place (or passed over); done as Inside.
  void Placed(int64_t done);
  // A settings line is done.
  void LineDone();

 private:
  // Moves the bar only when its position changes: a big entry reports often.
  void Show();

  IProgressBar& bar_;
  double total_;
  int64_t bytes_ = 0;
  int64_t units_ = 0;
  int32_t shown_ = 0;
};

}  // namespace zar
