#pragma once
// The folders below one root, opened level by level from the root's handle, never through
// a link. Each time a folder is asked for, every level down to it is checked to be still
// the folder it was opened as: a level renamed away, or a link or another folder put in
// its place, ends the run with an error instead of a file written elsewhere.
// Only the deepest levels stay open: a tree a thousand levels deep must not use up the
// process's descriptors. A level let go is known by its identity and, when checked, opened
// again from its parent without following links and compared.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/folder_handle.h"

namespace zar {

// The reason of the error that a swapped level raises.
inline constexpr char kFolderReplacedReason[] = "the folder was replaced while files were written";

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
  std::shared_ptr<const TFolderHandle> Folder(std::string_view relative, bool make);
  // EInOutError "Cannot write into folder" unless folder is the one that relative leads to
  // now, every level checked as Folder checks it.
  void CheckStill(std::string_view relative, const TFolderHandle& folder);

 private:
  struct TLevel {
    std::string Name;
    TFolderHandle::TIdentity Identity;
    // Null for a level above the open window.
    std::shared_ptr<const TFolderHandle> Handle;
  };

  // Keeps the folder opened under key, whose parent's key is its first parentLength bytes.
  void Keep(const std::string& key, size_t parentLength, std::shared_ptr<const TFolderHandle> handle);

  // How many of the deepest levels stay open.
  static constexpr size_t kOpenLevels = 32;
  // How many folders asked for before stay open besides, so that files spread over a few
  // dozen folders do not open each folder's levels again for every file.
  static constexpr size_t kKeptFolders = 64;

  std::shared_ptr<const TFolderHandle> root_;
  // The levels of the folder asked for last: the next one in the same folder or nearby
  // reuses them.
  std::vector<TLevel> chain_;
  // Folders opened before, by their levels joined with "/", each with its parent; checked
  // like the chain's levels whenever they are used again.
  std::unordered_map<std::string, std::shared_ptr<const TFolderHandle>> kept_;
};

}  // namespace zar
