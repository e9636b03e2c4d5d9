#include "wizard/worker_run.h"

#include <utility>

namespace zar {

TWorkerRun::TWorkerRun(IWizardState& shown, IWindowThread& window, TWork work, std::function<void()> ended)
    : window_(window), calls_(window), state_(shown, calls_, stop_) {
  // Whatever a call does on the window thread comes after what the run showed before it.
  calls_.SetBeforeEachCall([this] { state_.Flush(); });
  window_.Begin([this] { state_.Tick(); }, std::move(ended));
  thread_ = std::thread([this, work = std::move(work)] {
    try {
      work(state_);
    } catch (...) {
      error_ = std::current_exception();
    }
    done_ = true;
    window_.PostEnded();
  });
}

TWorkerRun::~TWorkerRun() {
  stop_.Request();
  calls_.Close(done_);
  if (thread_.joinable()) thread_.join();
  window_.Finish();
}

std::exception_ptr TWorkerRun::End() {
  if (thread_.joinable()) thread_.join();
  window_.Finish();
  state_.Flush();
  return error_;
}

}  // namespace zar
