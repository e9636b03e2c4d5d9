#include "ui/install_worker.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <utility>

#include "setup/install_run.h"

namespace zar {

namespace {

// One flush per frame of the screen; a screen that tells no rate gets 60 frames a second.
int FlushInterval() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double rate = screen != nullptr && screen->refreshRate() > 1.0 ? screen->refreshRate() : 60.0;
  return std::clamp(static_cast<int>(std::lround(1000.0 / rate)), 8, 40);
}

}  // namespace

TInstallWorker::TInstallWorker(IWizardState& shown, TMemoLines& shownLog, IDesktop& desktop, QObject* context,
                               std::function<void()> ended)
    : state_(shown, shownLog, gui_, stop_) {
  // Whatever a call does on the GUI thread comes after what the run showed before it.
  gui_.SetBeforeEachCall([this] { state_.Flush(); });
  QObject::connect(&flush_, &QTimer::timeout, [this] { state_.Flush(); });
  flush_.start(FlushInterval());
  thread_ = std::jthread([this, &desktop, context, ended = std::move(ended)] {
    try {
      RunInstall(state_, desktop);
    } catch (...) {
      error_ = std::current_exception();
    }
    QMetaObject::invokeMethod(context, ended, Qt::QueuedConnection);
  });
}

TInstallWorker::~TInstallWorker() {
  stop_ = true;
  gui_.Close();
  if (thread_.joinable()) thread_.join();
}

std::exception_ptr TInstallWorker::End() {
  if (thread_.joinable()) thread_.join();
  flush_.stop();
  state_.Flush();
  return error_;
}

}  // namespace zar
