#pragma once
// The wizard state that a run sees on its worker thread. Nothing here touches a window
// from the worker: the install log and the progress bar are queued and shown by the
// window thread at the screen's rate (Flush); rare reads, changes and modal message boxes
// run on the window thread while the worker waits; what the run reads for every entry
// (the install-type boxes) and what it reads once (Edit1, the window) is taken when the
// run starts.
//
// The file table is the run's own copy, taken at the start: the worker fills columns 4
// and 5 while the window thread may paint the form's grid, and the two never share it.
// The window takes the copy back when the run has ended.

#include <string>

#include "wizard/batched_progress.h"
#include "wizard/detail/marshalled_controls.h"
#include "wizard/queued_log.h"
#include "wizard/stop_request.h"
#include "wizard/wizard_state.h"

namespace zar {

class TWindowCalls;

class TWorkerWizardState final : public IWizardState {
 public:
  // On the window thread. shown is the form; it, calls and stop must outlive the state.
  // The caller makes calls flush this state before each call.
  TWorkerWizardState(IWizardState& shown, TWindowCalls& calls, const TStopRequest& stop);

  // On the window thread: shows the queued log lines and the latest progress.
  void Flush();
  // On the window thread, at the screen's rate: the log lines, and the bar at most about
  // 30 times a second, however often the run moves it.
  void Tick();
  // The file table as the run left it; call once the worker has ended.
  TStringGrid& Grid() { return grid_; }

  // IWizardState, on the worker.
  IMemo& Memo2() override { return memo2_; }
  IMemo& Memo3() override { return memo3_; }
  IMemo& Memo4() override { return memo4_; }
  TStringGrid& SGrid1() override { return grid_; }
  std::string Edit1Text() const override { return edit1_; }
  void SetEdit1Text(const std::string& text) override;
  ICheckBox& rbtn1() override { return rbtn1_; }
  ICheckBox& rbtn2() override { return rbtn2_; }
  ICheckBox& rbtn3() override { return rbtn3_; }
  ILabel& Label6() override { return label6_; }
  ILabel& Label8() override { return label8_; }
  IProgressBar& pbar() override { return pbar_; }
  int32_t PageIndex() const override;
  void SetPageIndex(int32_t page) override;
  std::string Caption() const override;
  void SetCaption(const std::string& caption) override;
  void ShowMessage(const std::string& text) override;
  // Nothing to do: the window thread handles its events all the time.
  void ProcessMessages() override {}
  void Terminate() override;
  TWindowHandle WindowHandle() const override { return window_; }
  // Waits while the stop question is open.
  bool StopRequested() const override { return stop_.Await(); }

 private:
  IWizardState& shown_;
  TWindowCalls& calls_;
  const TStopRequest& stop_;
  detail::TMarshalledMemo memo2_;
  TQueuedLog memo3_;
  detail::TMarshalledMemo memo4_;
  TStringGrid grid_;
  std::string edit1_;
  detail::TMarshalledCheckBox rbtn1_;
  detail::TMarshalledCheckBox rbtn2_;
  detail::TMarshalledCheckBox rbtn3_;
  detail::TMarshalledLabel label6_;
  detail::TMarshalledLabel label8_;
  TBatchedProgress pbar_;
  TWindowHandle window_;
};

}  // namespace zar
