#pragma once
// The window's check of the package before the first write: every entry inflated and its
// digest compared, as `zar test` reads them, nothing written.

#include <string>

#include "wizard/wizard_state.h"

namespace zar {

// Reads every entry of package. The bar (pbar) follows the compressed bytes read. Ends
// early, without error, when state asks to stop. A damaged or cut entry raises an
// Exception with the install run's own text for it, in Chinese and naming the entry.
void CheckPackageEntries(const std::string& package, IWizardState& state);

}  // namespace zar
