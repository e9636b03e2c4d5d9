/*
 * The members that need no system call: the constructor takes the native handle and the path, and
 * PathOf joins a name to that path for messages.
 */
#include "platform/folder_handle.h"

#include <utility>

#include "platform/paths.h"

namespace zar {

TFolderHandle::TFolderHandle(TFileHandle::TNative native, std::string path)
    : handle_(native), path_(std::move(path)) {}

std::string TFolderHandle::PathOf(const std::string& name) const { return JoinPath(path_, name); }

}  // namespace zar
