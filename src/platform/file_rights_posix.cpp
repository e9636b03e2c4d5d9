/*
 * Reads the rights of an open descriptor with fstat: whether the effective user owns it, whether
 * group or others may write it, and its hard-link count.
 */
#include "platform/file_rights.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errors.h"

namespace zar {

TFileRights RightsOf(TFileHandle::TNative native, const std::string& path) {
  struct stat info {};
  if (::fstat(static_cast<int>(native), &info) != 0) throw EInOutError::FromErrno(TFileAction::ReadFile, path, errno);
  TFileRights rights;
  rights.OwnedByMe = info.st_uid == ::geteuid();
  rights.OthersMayWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  rights.Names = static_cast<uint32_t>(info.st_nlink);
  return rights;
}

}  // namespace zar
