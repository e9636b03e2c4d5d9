/*
 * Holds memo lines in memory and records the wizard state's message boxes, event processing and
 * termination. Each optional hook is called only after its record is made, so the hook already
 * sees it.
 */
#include "wizard/memory_wizard_state.h"

#include "formats/text_lines.h"
#include "platform/errors.h"

namespace zar {

std::string TMemoryMemo::Line(int32_t index) const {
  if (index < 0 || index >= Count()) throw EListError(index);
  return lines_[static_cast<size_t>(index)];
}

void TMemoryMemo::Add(const std::string& line) {
  lines_.Add(line);
  if (OnAdd) OnAdd(line);
}

void TMemoryMemo::ForEachLine(const std::function<void(std::string_view line)>& visit) const { lines_.ForEach(visit); }

// ForEach gives no way to stop, so every line is visited; found only stops further comparisons.
bool TMemoryMemo::HasLine(std::string_view line) const {
  bool found = false;
  lines_.ForEach([&](std::string_view each) { found = found || each == line; });
  return found;
}

void TMemoryMemo::Clear() {
  lines_.Clear();
  // A cleared memo has no byte order mark, so Text() afterwards reports none.
  bom_ = false;
}

void TMemoryMemo::Assign(const TTextLines& text) {
  lines_.Clear();
  for (const std::string& line : text.Lines) lines_.Add(line);
  bom_ = text.Bom;
}

void TMemoryMemo::AssignText(std::string_view bytes) {
  lines_.Clear();
  lines_.Reserve(bytes.size());
  // The byte order mark flag is whatever SplitTextLines returns for these bytes.
  bom_ = SplitTextLines(bytes, [this](std::string_view line) { lines_.Add(line); });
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
