#include "desktop/desktop_changes.h"

#include <exception>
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

bool WriteNotedFile(const std::string& path, std::string_view bytes, TWriteOptions options,
                    const TDesktopChangeNote& note) {
  NoteFileChange(path, note);
  std::exception_ptr noteFailed;
  if (note) {
    options.BeforeCreate = [&note, &noteFailed](const std::string& temporary) {
      try {
        note(TDesktopChange{TDesktopChange::TKind::File, temporary, false, "", false});
      } catch (...) {
        noteFailed = std::current_exception();
        throw;
      }
    };
  }
  try {
    WriteFileAtomic(path, bytes, options);
  } catch (const EInOutError&) {
    // The journal that cannot note the change fails the run; a file that cannot be
    // written is an outcome, told by false.
    if (noteFailed) std::rethrow_exception(noteFailed);
    return false;
  }
  return true;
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
