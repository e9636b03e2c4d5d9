#include "ui/progress_control.h"

#include <QProgressBar>
#include <algorithm>

namespace zar {

int32_t TProgressControl::Max() const { return bar_->maximum(); }

void TProgressControl::SetMax(int32_t max) {
  // Qt resets a bar whose value falls outside a new range; keep the position instead.
  const int32_t position = Position();
  bar_->setMaximum(max);
  SetPosition(position);
}

int32_t TProgressControl::Position() const {
  // Qt reports minimum - 1 for a bar that was reset.
  return std::max(bar_->value(), bar_->minimum());
}

void TProgressControl::SetPosition(int32_t position) {
  bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum()));
}

}  // namespace zar
