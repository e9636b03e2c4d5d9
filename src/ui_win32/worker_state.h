#pragma once
// The wizard state that the install run sees on its worker thread. Nothing here touches a
// window from the worker: the install log and the progress bar are queued and shown by the
// window thread on its timer (Flush); rare reads, changes and message boxes run on the
// window thread while the worker waits. The install-type boxes, Edit1 and the window
// handle are taken when the run starts: the install page hides the controls that change
// them. The file table is the run's own copy, handed back when the run has ended.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "setup/batched_progress.h"
#include "setup/wizard_state.h"
#include "ui_win32/window_calls.h"

namespace zar {

class TWinMemo;

namespace detail {

class TCallMemo final : public IMemo {
 public:
  TCallMemo(IMemo& shown, TWindowCalls& calls) : shown_(shown), calls_(calls) {}
  int32_t Count() const override { return calls_.Call([this] { return shown_.Count(); }); }
  std::string Line(int32_t index) const override { return calls_.Call([&] { return shown_.Line(index); }); }
  void Add(const std::string& line) override { calls_.Call([&] { shown_.Add(line); }); }
  void Clear() override { calls_.Call([&] { shown_.Clear(); }); }
  void Assign(const TTextLines& text) override { calls_.Call([&] { shown_.Assign(text); }); }
  TTextLines Text() const override { return calls_.Call([this] { return shown_.Text(); }); }

 private:
  IMemo& shown_;
  TWindowCalls& calls_;
};

template <class Base>
class TCallControl : public Base {
 public:
  TCallControl(Base& shown, TWindowCalls& calls) : shown_(shown), calls_(calls) {}
  int32_t Left() const override { return calls_.Call([this] { return shown_.Left(); }); }
  void SetLeft(int32_t left) override { calls_.Call([&] { shown_.SetLeft(left); }); }
  bool Visible() const override { return calls_.Call([this] { return shown_.Visible(); }); }
  void SetVisible(bool visible) override { calls_.Call([&] { shown_.SetVisible(visible); }); }

 protected:
  Base& shown_;
  TWindowCalls& calls_;
};

class TCallCheckBox final : public TCallControl<ICheckBox> {
 public:
  TCallCheckBox(ICheckBox& shown, TWindowCalls& calls) : TCallControl(shown, calls), checked_(shown.Checked()) {}
  bool Checked() const override { return checked_; }
  void SetChecked(bool checked) override {
    calls_.Call([&] { shown_.SetChecked(checked); });
    checked_ = checked;
  }

 private:
  bool checked_;
};

class TCallLabel final : public TCallControl<ILabel> {
 public:
  using TCallControl::TCallControl;
  std::string Caption() const override { return calls_.Call([this] { return shown_.Caption(); }); }
  void SetCaption(const std::string& caption) override { calls_.Call([&] { shown_.SetCaption(caption); }); }
};

// The install log: added lines wait in a queue for the next Flush; reads go through the
// window thread, which flushes first.
class TQueuedLog final : public IMemo {
 public:
  TQueuedLog(TWinMemo& shown, TWindowCalls& calls) : shown_(shown), calls_(calls) {}
  int32_t Count() const override;
  std::string Line(int32_t index) const override;
  void Add(const std::string& line) override;
  void Clear() override;
  void Assign(const TTextLines& text) override;
  TTextLines Text() const override;
  void Flush();

 private:
  TWinMemo& shown_;
  TWindowCalls& calls_;
  std::mutex mutex_;
  bool clearFirst_ = false;
  std::vector<std::string> pending_;
};

}  // namespace detail

class TWorkerWizardState final : public IWizardState {
 public:
  // On the window thread. shown is the window, shownLog its install log; they, calls and
  // stop outlive the state. calls must flush this state before each call.
  TWorkerWizardState(IWizardState& shown, TWinMemo& shownLog, TWindowCalls& calls, const std::atomic<bool>& stop);

  // On the window thread: shows the queued log lines and the latest progress.
  void Flush();
  TStringGrid& Grid() { return grid_; }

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
  // Nothing to do: the window thread handles its messages all the time.
  void ProcessMessages() override {}
  void Terminate() override;
  TWindowHandle WindowHandle() const override { return window_; }
  bool StopRequested() const override { return stop_; }

 private:
  IWizardState& shown_;
  TWindowCalls& calls_;
  const std::atomic<bool>& stop_;
  detail::TCallMemo memo2_;
  detail::TQueuedLog memo3_;
  detail::TCallMemo memo4_;
  TStringGrid grid_;
  std::string edit1_;
  detail::TCallCheckBox rbtn1_;
  detail::TCallCheckBox rbtn2_;
  detail::TCallCheckBox rbtn3_;
  detail::TCallLabel label6_;
  detail::TCallLabel label8_;
  TBatchedProgress pbar_;
  TWindowHandle window_;
};

}  // namespace zar
