// The worker run that both windows use, on a fake window thread: calls that run on the
// window thread and wait, the queued log, and the run's start, stop, error and end.

#include "wizard/worker_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "formats/string_grid.h"
#include "platform/errors.h"
#include "wizard/batched_progress.h"
#include "wizard/fake_window_thread.h"
#include "wizard/memory_wizard_state.h"
#include "wizard/queued_log.h"
#include "wizard/window_calls.h"

namespace zar::testing {
namespace {

TEST(WindowCallsTest, CallRunsOnTheWindowThreadAfterTheHookAndGivesItsResult) {
  TFakeWindowThread window;
  TWindowCalls calls(window);
  std::vector<std::string> order;  // touched on the window thread only
  calls.SetBeforeEachCall([&] { order.push_back(window.OnWindowThread() ? "hook" : "hook off the thread"); });
  const int result = calls.Call([&] {
    order.push_back(window.OnWindowThread() ? "call" : "call off the thread");
    return 42;
  });
  calls.Call([&] { order.push_back("second"); });
  EXPECT_EQ(result, 42);
  EXPECT_EQ(order, (std::vector<std::string>{"hook", "call", "hook", "second"}));
}

TEST(WindowCallsTest, CallRaisesOnTheWorkerWhatTheWindowSideRaised) {
  TFakeWindowThread window;
  TWindowCalls calls(window);
  try {
    calls.Call([] { throw EListError(7); });
    FAIL() << "no error";
  } catch (const EListError& error) {
    EXPECT_STREQ(error.what(), "List index out of bounds (7)");
  }
  // A hook that fails fails the call, which never runs.
  bool ran = false;
  calls.SetBeforeEachCall([] { throw Exception("hook"); });
  EXPECT_THROW(calls.Call([&] { ran = true; }), Exception);
  EXPECT_FALSE(ran);
}

TEST(WindowCallsTest, ClosingEndsAWaitingCallWithoutRunningItAndRefusesLaterOnes) {
  TFakeWindowThread window;
  TWindowCalls calls(window);
  std::atomic<bool> ran = false;
  std::atomic<bool> done = false;
  std::promise<void> queued;
  std::future<bool> raised;
  // The window thread is busy while the worker's call is queued behind it, and closes
  // before it gets to the call.
  window.Do([&] {
    raised = std::async(std::launch::async, [&] {
      bool closed = false;
      try {
        queued.set_value();
        calls.Call([&] { ran = true; });
      } catch (const EWindowClosed&) {
        closed = true;
      }
      done = true;
      return closed;
    });
    queued.get_future().wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    calls.Close(done);
  });
  EXPECT_TRUE(raised.get());
  window.Do([] {});  // the dropped call has had its turn
  EXPECT_FALSE(ran);
  EXPECT_THROW(calls.Call([&] { ran = true; }), EWindowClosed);
  EXPECT_FALSE(ran);
}

// The steady clock's zero is no moment of the run: on a machine started a minute ago the
// clock reads a minute, elsewhere weeks. The bar behaves the same from any of them.
class BatchedProgressTest : public ::testing::TestWithParam<std::chrono::steady_clock::duration> {};

TEST_P(BatchedProgressTest, OnTheTimerAPositionWaitsForItsIntervalANewRangeNot) {
  auto now = std::chrono::steady_clock::time_point(GetParam());
  TMemoryProgressBar shown;
  TBatchedProgress bar(shown.Max(), shown.Position(), [&] { return now; });
  const auto hour = std::chrono::hours(1);
  bar.SetPosition(10);
  bar.FlushAtMost(shown, hour);  // the first is shown at once
  EXPECT_EQ(shown.Position(), 10);
  now += std::chrono::minutes(59);
  bar.SetPosition(20);
  bar.FlushAtMost(shown, hour);
  EXPECT_EQ(shown.Position(), 10) << "a moving bar repaints at most once per interval";
  bar.SetMax(1000);
  bar.FlushAtMost(shown, hour);
  EXPECT_EQ(shown.Max(), 1000) << "a new range is shown at once, with the position";
  EXPECT_EQ(shown.Position(), 20);
  bar.SetPosition(30);
  now += std::chrono::minutes(59);
  bar.FlushAtMost(shown, hour);
  EXPECT_EQ(shown.Position(), 20) << "the interval counts from the range shown";
  now += std::chrono::minutes(1);
  bar.FlushAtMost(shown, hour);
  EXPECT_EQ(shown.Position(), 30) << "once the interval is over, the position is shown";
  bar.SetPosition(40);
  bar.Flush(shown);  // the run's end shows the last position whatever the time
  EXPECT_EQ(shown.Position(), 40);
}

INSTANTIATE_TEST_SUITE_P(ClockStarts, BatchedProgressTest,
                         ::testing::Values(std::chrono::steady_clock::duration::zero(), std::chrono::minutes(1),
                                           std::chrono::hours(24 * 400)),
                         [](const auto& info) {
                           return std::to_string(std::chrono::duration_cast<std::chrono::minutes>(info.param).count()) +
                                  "_minutes_after_the_zero";
                         });

TEST(QueuedLogTest, LinesReachTheShownLogAtTheFlushAndReadsSeeEveryLineBefore) {
  TFakeWindowThread window;
  TWindowCalls calls(window);
  TMemoryMemo shown({"old"});
  int changes = 0;
  shown.OnAdd = [&](const std::string&) { ++changes; };
  TQueuedLog log(shown, calls);
  calls.SetBeforeEachCall([&] { log.Flush(); });
  for (int i = 0; i < 1000; ++i) log.Add("line " + std::to_string(i));
  std::vector<std::string> seen;
  window.Do([&] { seen = shown.Text().Lines; });
  EXPECT_EQ(seen, std::vector<std::string>{"old"});  // nothing before the flush
  log.Add("x");
  log.Clear();  // drops what was queued before it, on screen as well
  log.Add("b");
  log.Add("c");
  EXPECT_EQ(log.Count(), 2);
  EXPECT_EQ(log.Line(1), "c");
  EXPECT_EQ(changes, 2);
  window.Do([&] { log.Flush(); });
  EXPECT_EQ(shown.Text().Lines, (std::vector<std::string>{"b", "c"}));
}

// A form for the runs: its install log counts the batches it is shown in.
struct TRunFixture : ::testing::Test {
  TFakeWindowThread window;
  TMemoryWizardState form;
  std::promise<void> ended;

  TRunFixture() { form.Memo3().Clear(); }

  // Starts a run on the window thread and waits until its ended has been called there.
  std::exception_ptr RunToEnd(TWorkerRun::TWork work, TStringGrid* grid = nullptr) {
    std::unique_ptr<TWorkerRun> run;
    window.Do([&] { run = std::make_unique<TWorkerRun>(form, window, std::move(work), [&] { ended.set_value(); }); });
    ended.get_future().wait();
    std::exception_ptr error;
    window.Do([&] {
      error = run->End();
      if (grid != nullptr) *grid = run->Grid();
      run.reset();
    });
    return error;
  }
};

TEST_F(TRunFixture, EndShowsTheLastLinesAndProgressAndGivesTheFileTableBack) {
  form.SGrid1().SetCell(0, 0, "before");
  form.pbar().SetMax(10);
  TStringGrid grid;
  const std::exception_ptr error = RunToEnd(
      [](IWizardState& state) {
        state.Memo3().Add("a");
        state.Memo3().Add("b");
        state.pbar().SetPosition(7);
        state.SGrid1().SetCell(0, 0, "after");
      },
      &grid);
  EXPECT_FALSE(error);
  EXPECT_EQ(form.Memo3Lines().Text().Lines, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(form.pbar().Position(), 7);
  EXPECT_EQ(grid.Cell(0, 0), "after");
  EXPECT_EQ(form.SGrid1().Cell(0, 0), "before");  // the run wrote only its copy
}

TEST_F(TRunFixture, AnErrorOfTheWorkComesBackFromEnd) {
  const std::exception_ptr error = RunToEnd([](IWizardState& state) {
    state.Memo3().Add("before the error");
    throw Exception("安装失败");
  });
  ASSERT_TRUE(error);
  EXPECT_THROW(std::rethrow_exception(error), Exception);
  EXPECT_EQ(form.Memo3Lines().Text().Lines, std::vector<std::string>{"before the error"});
}

TEST_F(TRunFixture, TheWorkSeesTheStopRequestAndTicksShowItsLog) {
  std::unique_ptr<TWorkerRun> run;
  std::atomic<int> units = 0;
  window.Do([&] {
    run = std::make_unique<TWorkerRun>(
        form, window,
        [&](IWizardState& state) {
          while (!state.StopRequested()) {
            if (units++ == 0) state.Memo3().Add("first unit");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        },
        [&] { ended.set_value(); });
  });
  while (units == 0) std::this_thread::yield();
  bool shown = false;
  while (!shown) {
    window.PostTick();
    window.Do([&] { shown = form.Memo3Lines().Count() == 1; });
  }
  window.Do([&] { run->RequestStop(); });
  ended.get_future().wait();
  window.Do([&] {
    EXPECT_FALSE(run->End());
    EXPECT_TRUE(run->StopRequested());
    run.reset();
  });
}

TEST_F(TRunFixture, DestroyingARunWhoseWorkerWaitsEndsTheWorkWithoutEffect) {
  std::unique_ptr<TWorkerRun> run;
  std::promise<void> go;
  std::shared_future<void> goSeen = go.get_future().share();
  std::atomic<bool> closed = false;
  window.Do([&] {
    run = std::make_unique<TWorkerRun>(
        form, window,
        [&](IWizardState& state) {
          goSeen.wait();
          try {
            state.SetCaption("changed");
          } catch (const EWindowClosed&) {
            closed = true;
            throw;
          }
        },
        [] { ADD_FAILURE() << "ended after the run was gone"; });
  });
  // The window thread goes away from the run while the worker's call waits behind it.
  window.Do([&] {
    go.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    run.reset();
  });
  window.Do([] {});
  EXPECT_TRUE(closed);
  EXPECT_EQ(form.Caption(), "Frmsetup");
}

}  // namespace
}  // namespace zar::testing
