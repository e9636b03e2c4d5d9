#pragma once
// The modal questions of the Windows window: message boxes, the folder picker and the
// general error report.

#include <string>

#include "platform/win32_text.h"
#include "wizard/wizard_prompts.h"

namespace zar {

// MessageBoxW with UTF-8 texts; the number of the pressed button.
int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags);
// The shell's folder picker, no title, no initial folder; "" when cancelled.
std::string SelectDirectory(HWND owner);
// Tells of an error that left a handler, captioned with the window's title: true to go
// on with the state as the error left it, false to end the program.
bool ReportError(HWND owner, const std::string& message);

// The wizard's questions as boxes owned by a window.
class TWin32Prompts final : public IWizardPrompts {
 public:
  explicit TWin32Prompts(HWND owner) : owner_(owner) {}
  void Message(const std::string& text) override;
  bool Ask(const std::string& question) override;
  std::string SelectDirectory() override { return zar::SelectDirectory(owner_); }
  bool ReportError(const std::string& message) override { return zar::ReportError(owner_, message); }

 private:
  HWND owner_;
};

}  // namespace zar
