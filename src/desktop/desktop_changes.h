#pragma once
// The file and folder changes that shortcuts and autostart entries make, noted before
// they are made and put back on request; the same on every platform.

#include <string>
#include <string_view>

#include "desktop/desktop.h"
#include "platform/atomic_file.h"

namespace zar {

// The folder with all missing parents, each missing level told to note before it is
// made, the highest first; false when it could not be made.
bool MakeNotedFolders(const std::string& folder, const TDesktopChangeNote& note);
// One folder whose parent exists, told to note when missing; false when it could not be made.
bool MakeNotedFolder(const std::string& folder, const TDesktopChangeNote& note);
// Tells note what the file at path holds now (or that nothing stands there), before it
// is written.
void NoteFileChange(const std::string& path, const TDesktopChangeNote& note);
// Writes path whole through a temporary file beside it, note told first what path holds
// now and then the temporary file's name (as a file that was new), so that an undo removes
// the temporary file a killed run left there too. False when it could not be written;
// what note throws ends the write and propagates.
bool WriteNotedFile(const std::string& path, std::string_view bytes, TWriteOptions options,
                    const TDesktopChangeNote& note);
// Puts back a File or Folder change; false for any other kind or when it could not.
bool UndoFileChange(const TDesktopChange& change);

}  // namespace zar
