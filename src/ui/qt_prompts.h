#pragma once
// The prompts as the user sees them: Qt message boxes and the Qt directory dialog.

#include "ui/prompts.h"

namespace zar {

class TQtPrompts final : public IPrompts {
 public:
  int MessageBox(QWidget* parent, const std::string& text, const std::string& caption, int flags) override;
  std::string SelectDirectory(QWidget* parent) override;
  bool ReportError(QWidget* parent, const std::string& message) override;
};

}  // namespace zar
