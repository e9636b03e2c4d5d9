// The Qt window's thread as the worker run uses it: calls that run on the GUI thread and
// wait, the log that reaches the widget in batches, and the progress bar that shows only
// its latest position. The logic above the seam is tested with a fake window thread in
// the setup tests.

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "qt_test_main.h"
#include "wizard/batched_progress.h"
#include "wizard/queued_log.h"
#include "wizard/window_calls.h"
#include "ui/memo_lines.h"
#include "ui/progress_control.h"
#include "ui/qt_window_thread.h"

namespace zar::testing {
namespace {

// Runs work on a thread of its own while the GUI thread handles events, until it ends.
template <class F>
void OnWorker(F work) {
  std::atomic<bool> done = false;
  std::thread worker([&] {
    work();
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  worker.join();
}

}  // namespace

class TQtWindowThreadTest : public QObject {
  Q_OBJECT

 private slots:
  void callRunsOnTheGuiThreadAndGivesItsResult() {
    TQtWindowThread window;
    TWindowCalls gui(window);
    QThread* ranOn = nullptr;
    int result = 0;
    OnWorker([&] {
      result = gui.Call([&] {
        ranOn = QThread::currentThread();
        return 42;
      });
    });
    QCOMPARE(result, 42);
    QCOMPARE(ranOn, qApp->thread());
  }

  void callRaisesWhatTheGuiSideRaised() {
    TQtWindowThread window;
    TWindowCalls gui(window);
    QString message;
    OnWorker([&] {
      try {
        gui.Call([] { throw EListError(7); });
      } catch (const EListError& error) {
        message = QString::fromUtf8(error.what());
      }
    });
    QCOMPARE(message, QStringLiteral("List index out of bounds (7)"));
  }

  void closingEndsAWaitingCallWithoutRunningIt() {
    TQtWindowThread window;
    TWindowCalls gui(window);
    bool ran = false;
    std::atomic<bool> raised = false;
    std::atomic<bool> done = false;
    std::thread worker([&] {
      try {
        gui.Call([&] { ran = true; });
      } catch (const EWindowClosed&) {
        raised = true;
      }
      done = true;
    });
    // The call is queued but the GUI thread handles no event before closing.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gui.Close(done);
    worker.join();
    QCoreApplication::processEvents();
    QVERIFY(raised);
    QVERIFY(!ran);
    // Later calls do not wait at all.
    bool later = false;
    std::thread again([&] {
      try {
        gui.Call([] {});
      } catch (const EWindowClosed&) {
        later = true;
      }
    });
    again.join();
    QVERIFY(later);
  }

  void logShowsQueuedLinesInOneChangePerFlush() {
    QPlainTextEdit edit;
    TMemoLines shown(&edit);
    shown.Assign(TTextLines{{"old"}, false});
    TQtWindowThread window;
    TWindowCalls gui(window);
    TQueuedLog log(shown, gui);
    gui.SetBeforeEachCall([&] { log.Flush(); });
    constexpr int kLines = 5000;
    OnWorker([&] {
      for (int i = 0; i < kLines; ++i) log.Add("line " + std::to_string(i));
    });
    // Nothing reaches the widget before the flush.
    QCOMPARE(edit.toPlainText(), QStringLiteral("old"));
    QSignalSpy changes(edit.document(), &QTextDocument::contentsChange);
    log.Flush();
    QCOMPARE(changes.size(), 1);
    QCOMPARE(shown.Count(), kLines + 1);
    QCOMPARE(shown.Line(1), std::string("line 0"));
    QCOMPARE(shown.Line(kLines), "line " + std::to_string(kLines - 1));
    QCOMPARE(edit.blockCount(), kLines + 1);
    changes.clear();
    log.Flush();
    QCOMPARE(changes.size(), 0);
  }

  void progressClampsAsTheShownBarDoes_data() {
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("position");
    QTest::newRow("inside") << 10 << 4;
    QTest::newRow("past-the-end") << 10 << 11;
    QTest::newRow("negative") << 10 << -3;
    QTest::newRow("at-zero-range") << 0 << 1;
  }
  void progressClampsAsTheShownBarDoes() {
    QFETCH(int, max);
    QFETCH(int, position);
    QProgressBar bar;
    TProgressControl shown(&bar);
    TBatchedProgress batched(shown.Max(), shown.Position());
    for (IProgressBar* target : {static_cast<IProgressBar*>(&shown), static_cast<IProgressBar*>(&batched)}) {
      target->SetPosition(50);
      target->SetMax(max);
      target->SetPosition(position);
    }
    QCOMPARE(batched.Position(), shown.Position());
    QCOMPARE(batched.Max(), shown.Max());
  }

  void progressShowsOnlyItsLatestState() {
    QProgressBar bar;
    bar.setValue(0);
    TProgressControl shown(&bar);
    TBatchedProgress batched(shown.Max(), shown.Position());
    QSignalSpy moves(&bar, &QProgressBar::valueChanged);
    OnWorker([&] {
      batched.SetMax(1000);
      for (int i = 1; i <= 1000; ++i) batched.SetPosition(batched.Position() + 1);
    });
    QCOMPARE(moves.size(), 0);
    batched.Flush(shown);
    QCOMPARE(bar.maximum(), 1000);
    QCOMPARE(bar.value(), 1000);
    QCOMPARE(moves.size(), 1);
  }
};

}  // namespace zar::testing

ZAR_QTEST_MAIN(zar::testing::TQtWindowThreadTest)
#include "qt_window_thread_test.moc"
