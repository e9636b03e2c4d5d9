#pragma once
// The install types by the names the command lines and the install record use, each
// with its box on the parameters page.

#include "wizard/wizard_state.h"

namespace zar {

struct TInstallType {
  const char* Name;
  ICheckBox& (IWizardState::*Box)();
};

// In the order of the boxes on the parameters page.
inline constexpr TInstallType kInstallTypes[] = {
    {"single", &IWizardState::rbtn1},
    {"client", &IWizardState::rbtn2},
    {"server", &IWizardState::rbtn3},
};

}  // namespace zar
