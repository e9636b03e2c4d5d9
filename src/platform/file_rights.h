#pragma once
// Who may have changed a file or folder that the system holds open: what proves that a
// file found on the disk was written by this user and by nobody else.

#include <cstdint>
#include <string>

#include "platform/file_handle.h"

namespace zar {

struct TFileRights {
  // Its owner is the user this process creates files as (on Windows the owner SID of the
  // process's token).
  bool OwnedByMe = false;
  // A group or everyone else may write it. Windows: not asked (its access lists are left
  // to the owner check), always false.
  bool OthersMayWrite = false;
  // How many names the file has in the file system (hard links).
  uint32_t Names = 1;
};

// The rights of the open file or folder native. EInOutError "Cannot read file" naming path
// when the system does not tell.
TFileRights RightsOf(TFileHandle::TNative native, const std::string& path);

}  // namespace zar
