/*
 * Gives a worker thread its own view of the wizard state. Form calls are wrapped in gui_.Call,
 * while the Edit1 text, a copy of the grid and the progress values are kept on the worker's side.
 * The constructor reads the form directly, not through gui_. Flush hands the log and the progress
 * position back to the shown controls.
 */
#include "ui/worker_wizard_state.h"

#include "ui/gui_calls.h"
#include "ui/memo_lines.h"

namespace zar {

TWorkerWizardState::TWorkerWizardState(IWizardState& shown, TMemoLines& shownLog, TGuiCalls& gui,
                                       const std::atomic<bool>& stop)
    : shown_(shown),
      gui_(gui),
      stop_(stop),
      memo2_(shown.Memo2(), gui),
      memo3_(shownLog, gui),
      memo4_(shown.Memo4(), gui),
      grid_(shown.SGrid1()),
      edit1_(shown.Edit1Text()),
      rbtn1_(shown.rbtn1(), gui),
      rbtn2_(shown.rbtn2(), gui),
      rbtn3_(shown.rbtn3(), gui),
      label6_(shown.Label6(), gui),
      label8_(shown.Label8(), gui),
      pbar_(shown.pbar().Max(), shown.pbar().Position()),
      window_(shown.WindowHandle()) {
  // The copy must not tell the form's grid view of its changes: they happen on the worker.
  grid_.OnChange = nullptr;
}

// memo3_ and pbar_ hold what the worker wrote; this passes it to the shown log and progress bar.
void TWorkerWizardState::Flush() {
  memo3_.Flush();
  pbar_.Flush(shown_.pbar());
}

void TWorkerWizardState::SetEdit1Text(const std::string& text) {
  gui_.Call([this, &text] { shown_.SetEdit1Text(text); });
  // edit1_ follows the form, so the copy taken at construction stays in step after the change.
  edit1_ = text;
}

int32_t TWorkerWizardState::PageIndex() const {
  return gui_.Call([this] { return shown_.PageIndex(); });
}

void TWorkerWizardState::SetPageIndex(int32_t page) {
  gui_.Call([this, page] { shown_.SetPageIndex(page); });
}

std::string TWorkerWizardState::Caption() const {
  return gui_.Call([this] { return shown_.Caption(); });
}

void TWorkerWizardState::SetCaption(const std::string& caption) {
  gui_.Call([this, &caption] { shown_.SetCaption(caption); });
}

void TWorkerWizardState::ShowMessage(const std::string& text) {
  gui_.Call([this, &text] { shown_.ShowMessage(text); });
}

void TWorkerWizardState::Terminate() {
  gui_.Call([this] { shown_.Terminate(); });
}

}  // namespace zar
