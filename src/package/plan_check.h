#pragma once
// The checks of an install plan that need no disk: the run makes them before its first
// write, and the vendor's check makes the same ones for every install type a package
// offers, so that a package the check passes is one the run takes.

#include <string_view>
#include <vector>

#include "formats/string_grid.h"
#include "package/install_plan.h"

namespace zar {

// Exception, as the run shows it, when a folder or file of plan is one this system cannot
// write, stands where another must go or takes one of the install's own names; when an
// entry the table does not name would go into a folder that no row makes; when a
// shortcut's name or folder has a level this system cannot hold. entryNames: the
// package's, in order; grid: the table the plan was made from.
void CheckPlan(const TInstallPlan& plan, const std::vector<std::string_view>& entryNames, const TStringGrid& grid,
               const std::vector<TSettingsAction>& actions);

}  // namespace zar
