/*
 * Keeps the wizard's memos and window calls in memory. Each memo holds its lines in a
 * TCompactLines. The state records each message, each ProcessMessages call and termination, and
 * then calls the matching optional hook so a caller can watch them happen.
 */
#include "setup/memory_wizard_state.h"

#include "platform/errors.h"

namespace zar {

std::string TMemoryMemo::Line(int32_t index) const {
  // Valid indices run from 0 to Count() - 1; any other, a negative one included, raises EListError
  // instead of reading past the lines.
  if (index < 0 || index >= Count()) throw EListError(index);
  return std::string(lines_[static_cast<size_t>(index)]);
}

void TMemoryMemo::Add(const std::string& line) {
  lines_.Add(line);
  // The hook runs only after the line is stored.
  if (OnAdd) OnAdd(line);
}

void TMemoryMemo::ForEachLine(const std::function<void(std::string_view line)>& visit) const {
  for (size_t i = 0; i < lines_.Size(); ++i) visit(lines_[i]);
}

bool TMemoryMemo::HasLine(std::string_view line) const {
  for (size_t i = 0; i < lines_.Size(); ++i) {
    if (lines_[i] == line) return true;
  }
  return false;
}

void TMemoryMemo::Clear() {
  lines_.Clear();
  // Clearing also drops the byte-order mark that an earlier Assign recorded.
  bom_ = false;
}

void TMemoryMemo::Assign(const TTextLines& text) {
  lines_ = TCompactLines(text.Lines);
  bom_ = text.Bom;
}

void TMemoryMemo::AssignText(std::string_view bytes) { lines_ = TCompactLines::Parse(bytes, bom_); }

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
