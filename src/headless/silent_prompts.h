#pragma once
// The wizard's questions when nobody watches: every text goes to the log instead of a
// box, and every question takes the answer that changes nothing (否). The run's own rules
// decide everything a question would otherwise decide.

#include <functional>
#include <string>

#include "wizard/wizard_prompts.h"

namespace zar {

inline constexpr char kSilentAnswerNo[] = "（静默安装，回答：否）";

class TSilentPrompts final : public IWizardPrompts {
 public:
  // log takes each line; it must outlive the prompts.
  explicit TSilentPrompts(std::function<void(const std::string&)> log) : log_(std::move(log)) {}

  void Message(const std::string& text) override { log_(text); }
  // Logs the question with the answer, and answers 否.
  bool Ask(const std::string& question) override;
  // No folder is chosen: the install directory stays what the command line or the
  // package gave.
  std::string SelectDirectory() override { return {}; }
  // Logs the error; the program ends.
  bool ReportError(const std::string& message) override;

 private:
  std::function<void(const std::string&)> log_;
};

}  // namespace zar
