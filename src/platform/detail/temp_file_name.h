#pragma once
// The name of a temporary file beside the file it will become.

#include <string>

namespace zar::detail {

// ".zar-XXXXXXXX.tmp" with eight random hex digits: short, so that a long target name
// still leaves room for it, and without the target's ending, so that nothing watching
// the folder takes it for the real file.
std::string TempFileName();

}  // namespace zar::detail
