#include "wizard/window_thread.h"

#include <utility>

namespace zar {

void TWindowThreadBase::Begin(std::function<void()> tick, std::function<void()> ended) {
  tick_ = std::move(tick);
  ended_ = std::move(ended);
  OnBegin();
}

void TWindowThreadBase::Finish() {
  OnFinish();
  tick_ = nullptr;
  ended_ = nullptr;
}

void TWindowThreadBase::Tick() {
  if (tick_) tick_();
}

void TWindowThreadBase::Ended() {
  // Copied: the run that ended may be destroyed by the call, and Finish with it.
  const std::function<void()> ended = ended_;
  if (ended) ended();
}

}  // namespace zar
