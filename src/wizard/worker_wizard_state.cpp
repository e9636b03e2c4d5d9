/*
 * The worker's view of the wizard form during a run. The constructor, on the window thread, copies
 * the file table, the directory text and the progress bar's range and position; the page, caption,
 * messages, end and directory go to the shown form through TWindowCalls, each waiting for the
 * window thread. Flush and Tick both run on the window thread: Flush before every such call and at
 * the run's end, Tick at the screen's rate.
 */
#include "wizard/worker_wizard_state.h"

#include "wizard/window_calls.h"

namespace zar {

TWorkerWizardState::TWorkerWizardState(IWizardState& shown, TWindowCalls& calls, const TStopRequest& stop)
    : shown_(shown),
      calls_(calls),
      stop_(stop),
      memo2_(shown.Memo2(), calls),
      memo3_(shown.Memo3(), calls),
      memo4_(shown.Memo4(), calls),
      grid_(shown.SGrid1()),
      edit1_(shown.Edit1Text()),
      rbtn1_(shown.rbtn1(), calls),
      rbtn2_(shown.rbtn2(), calls),
      rbtn3_(shown.rbtn3(), calls),
      label6_(shown.Label6(), calls),
      label8_(shown.Label8(), calls),
      pbar_(shown.pbar().Max(), shown.pbar().Position()),
      window_(shown.WindowHandle()) {
  // The copy must not tell the form's grid view of its changes: they happen on the worker.
  grid_.OnChange = nullptr;
}

void TWorkerWizardState::Flush() {
  memo3_.Flush();
  pbar_.Flush(shown_.pbar());
}

void TWorkerWizardState::Tick() {
  memo3_.Flush();
  pbar_.FlushAtMost(shown_.pbar(), std::chrono::milliseconds(33));
}

void TWorkerWizardState::SetEdit1Text(const std::string& text) {
  // The shown form changes first: if the call raises, EWindowClosed included, edit1_ keeps its old
  // text.
  calls_.Call([this, &text] { shown_.SetEdit1Text(text); });
  edit1_ = text;
}

int32_t TWorkerWizardState::PageIndex() const {
  return calls_.Call([this] { return shown_.PageIndex(); });
}

void TWorkerWizardState::SetPageIndex(int32_t page) {
  calls_.Call([this, page] { shown_.SetPageIndex(page); });
}

std::string TWorkerWizardState::Caption() const {
  return calls_.Call([this] { return shown_.Caption(); });
}

void TWorkerWizardState::SetCaption(const std::string& caption) {
  calls_.Call([this, &caption] { shown_.SetCaption(caption); });
}

void TWorkerWizardState::ShowMessage(const std::string& text) {
  calls_.Call([this, &text] { shown_.ShowMessage(text); });
}

void TWorkerWizardState::Terminate() {
  calls_.Call([this] { shown_.Terminate(); });
}

}  // namespace zar
