#pragma once
// The folders below one root, opened level by level from the root's handle, never through
// a link. Files are created through the open handles, so a level that someone renames away
// or swaps for a link meanwhile cannot carry a file elsewhere: it goes into the folder the
// run opened, wherever that went. Whether every level is still where it was is asked once
// the files are written (CheckAll), and a level renamed away, or a link or another folder
// put in its place, then ends the run with an error instead of a success with files
// elsewhere. Asking for every file instead cost one call into the system per file and per
// level, a tenth of the run for many small files.
// Folders stay open between requests, so that files alternating between many folders cost
// no re-opening, but only so many at once: a tree a thousand levels deep or wide must not
// use up the process's descriptors. A folder let go is known by its identity and, when
// asked for again, opened again from its parent without following links and compared.

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/folder_handle.h"

namespace zar {

class TFolderTree {
 public:
  // root itself may be a link: whoever chose it chose where it leads.
  // EInOutError "Cannot open folder" naming root.
  explicit TFolderTree(std::string root);

  const std::string& Root() const { return root_->Path(); }
  // The folder relative to the root ("\" or "/" separated; "" is the root), its missing
  // levels made when make is set. EInOutError "Cannot write into folder" naming the level
  // that was replaced; "Cannot create folder" or "Cannot open folder" naming a level that
  // cannot be made or opened (a link under its name among them).
  // With check unset, levels held open are taken as they are, unchecked: for files written
  // before CheckAll looks at their folders.
  std::shared_ptr<const TFolderHandle> Folder(std::string_view relative, bool make, bool check = true);
  // EInOutError "Cannot write into folder" naming the first level, from the root down, that
  // is no longer where it was opened. Each level is asked once, from its parent.
  void CheckAll();

  // How a folder asked for with Existing stands.
  enum class TFound {
    Folder,     // every level a folder of its own, each still where it was opened
    Missing,    // a level is missing
    NotFolder,  // a level is a link, a file or anything else, or was replaced since it was opened
  };
  // The folder relative to the root as it stands, nothing made: null unless found is
  // TFound::Folder. EInOutError "Cannot open folder" for a level that is a folder but
  // cannot be opened (no permission).
  std::shared_ptr<const TFolderHandle> Existing(std::string_view relative, TFound& found);
  // Removes the empty folder relative to the root, never a link put in its place, after
  // letting go of the handles held to it and below it (a held folder cannot be removed on
  // every system). False when nothing was removed: missing, not empty, no folder, a level
  // on the way no folder of its own.
  bool RemoveFolder(std::string_view relative);

 private:
  struct TLevel {
    TFolderHandle::TIdentity Identity;
    // Null once let go.
    std::shared_ptr<const TFolderHandle> Handle;
    // Where it stands among the open ones, most recently used first.
    std::list<std::string>::iterator Used;
  };

  // The open handle of the level known under key, opened again from parent when it was let
  // go, and checked to be still name in parent.
  std::shared_ptr<const TFolderHandle> Reach(const std::string& key, TLevel& level, const TFolderHandle& parent,
                                             const std::string& name, bool check);
  // Folder and Existing: with found given, nothing is made, and a level that is missing or
  // no folder of its own ends the walk with null instead of an error.
  std::shared_ptr<const TFolderHandle> Walk(std::string_view relative, bool make, bool check, TFound* found);
  void Touch(TLevel& level);
  void LetGoOldest();

  std::shared_ptr<const TFolderHandle> root_;
  // Every level asked for so far, by its path below the root ("/" separated).
  std::unordered_map<std::string, TLevel> levels_;
  // The keys of the levels held open, most recently used first.
  std::list<std::string> open_;
  const size_t openLimit_;
};

}  // namespace zar
