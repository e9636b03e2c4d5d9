/*
 * Maps install work to a bar of 1000 steps: compressed bytes plus 4096 for each entry and settings
 * line, redrawn only when the step changes.
 */
#include "install/install_progress.h"

#include <algorithm>
#include <cmath>

namespace zar {

// Negative counts count as 0 and are summed as doubles, so no int64 sum overflows.
TInstallProgress::TInstallProgress(IProgressBar& bar, int64_t bytes, int64_t entries, int64_t lines)
    : bar_(bar),
      total_(static_cast<double>(std::max<int64_t>(bytes, 0)) +
             static_cast<double>(std::max<int64_t>(entries, 0) + std::max<int64_t>(lines, 0)) *
                 static_cast<double>(kUnitBytes)) {
  bar_.SetMax(kSteps);
  bar_.SetPosition(0);
}

void TInstallProgress::Inside(int64_t done) {
  // The max keeps the bar from going back when a report arrives with fewer bytes.
  bytes_ = std::max(bytes_, done);
  Show();
}

void TInstallProgress::Placed(int64_t done) {
  bytes_ = std::max(bytes_, done);
  ++units_;
  Show();
}

void TInstallProgress::LineDone() {
  ++units_;
  Show();
}

void TInstallProgress::Show() {
  const double done = static_cast<double>(bytes_) + static_cast<double>(units_) * static_cast<double>(kUnitBytes);
  // Nothing to do is all done.
  const double share = total_ > 0 ? std::min(done / total_, 1.0) : 1.0;
  // With no bytes, 2 entries and 1 line, the total is 12288; one placed entry gives 4096/12288,
  // step 333.
  const auto position = static_cast<int32_t>(std::floor(share * kSteps));
  if (position == shown_) return;
  shown_ = position;
  bar_.SetPosition(position);
}

}  // namespace zar
