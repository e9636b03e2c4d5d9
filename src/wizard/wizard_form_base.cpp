/*
 * Bind keeps the controls and prompts the accessors use, then builds the controller over this
 * form.
 */
#include "wizard/wizard_form_base.h"

namespace zar {

void TWizardFormBase::Bind(const TWizardControls& controls, IWizardWindow& window, IWizardPrompts& prompts,
                           IDesktop& desktop) {
  controls_.emplace(controls);
  prompts_ = &prompts;
  controller_ = std::make_unique<TWizardController>(*this, window, prompts, desktop);
}

}  // namespace zar
