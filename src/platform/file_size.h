#pragma once
// The size of an open file, asked of the handle: a file reached through a folder handle has
// no path that could be looked up again without the risk of reaching another one.

#include <cstdint>
#include <string>

#include "platform/file_handle.h"

namespace zar {

// The size of file now. EInOutError "Cannot read file" naming path (for messages only).
int64_t FileSize(const TFileHandle& file, const std::string& path);

}  // namespace zar
