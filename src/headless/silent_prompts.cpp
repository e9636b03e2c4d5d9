/*
 * Logs each prompt and answers every question and error with false.
 */
#include "headless/silent_prompts.h"

namespace zar {

bool TSilentPrompts::Ask(const std::string& question) {
  log_(question + kSilentAnswerNo);
  return false;
}

bool TSilentPrompts::ReportError(const std::string& message) {
  log_(message);
  return false;
}

}  // namespace zar
