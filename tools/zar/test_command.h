#pragma once

#include <string>
#include <vector>

namespace zar {

// zar test ARCHIVE: inflates and verifies every entry, writing no files of its own;
// prints "<n> entries verified". The first error (throws zar::Exception, or EUsageError)
// ends the run.
int RunTestCommand(const std::vector<std::string>& args);

}  // namespace zar
