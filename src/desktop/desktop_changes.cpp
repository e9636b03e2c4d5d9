#include "desktop/desktop_changes.h"

#include <vector>

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace zar {

bool MakeNotedFolders(const std::string& folder, const TDesktopChangeNote& note) {
  if (folder.empty()) return false;
  // The missing levels, deepest first; made in a loop from the highest.
  std::vector<std::string> missing;
  for (std::string level = WithoutTrailingDelim(folder); !level.empty() && !PathExists(level);
       level = ParentFolder(level)) {
    missing.push_back(level);
  }
  for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
    if (!MakeNotedFolder(*level, note)) return false;
  }
  return DirectoryExists(folder);
}

bool MakeNotedFolder(const std::string& folder, const TDesktopChangeNote& note) {
  if (DirectoryExists(folder)) return true;
  if (note) note(TDesktopChange{TDesktopChange::TKind::Folder, folder, false, "", false});
  return CreateDir(folder);
}

void NoteFileChange(const std::string& path, const TDesktopChangeNote& note) {
  if (!note) return;
  TDesktopChange change{TDesktopChange::TKind::File, path, false, "", false};
  if (PathExists(path)) {
    change.Existed = true;
    try {
      change.Before = ReadFileBytes(path);
      change.Executable = HasExecuteBit(path);
    } catch (const EInOutError&) {
      // What cannot be read cannot be kept; it is put back empty.
    }
  }
  note(change);
}

bool UndoFileChange(const TDesktopChange& change) {
  switch (change.Kind) {
    case TDesktopChange::TKind::Folder:
      return !DirectoryExists(change.Where) || RemovePath(change.Where);
    case TDesktopChange::TKind::File:
      if (!change.Existed) return !PathExists(change.Where) || RemovePath(change.Where);
      try {
        // A file that was removed may have taken its emptied folder with it.
        ForceDirectories(ParentFolder(change.Where));
        WriteFileAtomic(change.Where, change.Before, TWriteOptions{.Executable = change.Executable, .Durable = true});
      } catch (const EInOutError&) {
        return false;
      }
      return true;
    case TDesktopChange::TKind::Value:
    case TDesktopChange::TKind::Entry:
      break;
  }
  return false;
}

}  // namespace zar
