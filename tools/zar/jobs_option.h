#pragma once
// The --jobs N option shared by the commands that unpack.

#include <string>

namespace zar {

// N from 1 to 256; EUsageError carrying usage for anything else.
int ParseJobs(const std::string& text, const char* usage);

}  // namespace zar
