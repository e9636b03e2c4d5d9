#include "setup/memory_wizard_state.h"

#include "platform/errors.h"

namespace zar {

std::string TMemoryMemo::Line(int32_t index) const {
  if (index < 0 || index >= Count()) throw EListError(index);
  return text_.Lines[static_cast<size_t>(index)];
}

void TMemoryMemo::Add(const std::string& line) {
  text_.Lines.push_back(line);
  if (OnAdd) OnAdd(line);
}

// The layout's initial contents: the log holds one empty line, the settings box its name.
TMemoryWizardState::TMemoryWizardState() : memo3_({""}), memo4_({"Memo4"}) {}

void TMemoryWizardState::ShowMessage(const std::string& text) {
  messages_.push_back(text);
  if (OnShowMessage) OnShowMessage(text);
}

void TMemoryWizardState::ProcessMessages() {
  ++processMessagesCount_;
  if (OnProcessMessages) OnProcessMessages();
}

void TMemoryWizardState::Terminate() {
  terminated_ = true;
  if (OnTerminate) OnTerminate();
}

}  // namespace zar
