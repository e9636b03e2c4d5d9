#pragma once

#include <string>
#include <vector>

namespace zar {

// zar test ARCHIVE: inflates and verifies every entry, writing no files of its own. A
// damaged entry is named on stderr ("entry <i> \"<name>\": <reason>") and the test goes on
// to the end; then "<n> entries verified" on stdout and 0, or "<k> of <n> entries damaged"
// on stderr and 1. A table of contents that cannot be read throws zar::Exception.
int RunTestCommand(const std::vector<std::string>& args);

}  // namespace zar
