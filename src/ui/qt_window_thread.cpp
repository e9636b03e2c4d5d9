#include "ui/qt_window_thread.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace zar {

namespace {

// One tick per frame of the screen; a screen that tells no rate gets 60 frames a second.
int TickInterval() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double rate = screen != nullptr && screen->refreshRate() > 1.0 ? screen->refreshRate() : 60.0;
  return std::clamp(static_cast<int>(std::lround(1000.0 / rate)), 8, 40);
}

}  // namespace

TQtWindowThread::TQtWindowThread() {
  ticks_.setInterval(TickInterval());
  QObject::connect(&ticks_, &QTimer::timeout, this, [this] { Tick(); });
}

void TQtWindowThread::OnBegin() {
  waits_.Rearm();
  ticks_.start();
}

void TQtWindowThread::RunAndWait(const std::function<void()>& task) {
  // A job still queued when this object goes away is dropped with it.
  waits_.RunAndWait(task, [this](std::function<void()> job) {
    QMetaObject::invokeMethod(this, std::move(job), Qt::QueuedConnection);
  });
}

void TQtWindowThread::PostEnded() {
  QMetaObject::invokeMethod(
      this, [this] { Ended(); }, Qt::QueuedConnection);
}

}  // namespace zar
