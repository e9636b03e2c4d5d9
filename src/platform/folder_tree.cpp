#include "platform/folder_tree.h"

#include "platform/errors.h"
#include "platform/paths.h"

namespace zar {

namespace {

std::vector<std::string_view> Levels(std::string_view relative) {
  std::vector<std::string_view> levels;
  size_t start = 0;
  for (size_t at = 0; at <= relative.size(); ++at) {
    if (at < relative.size() && !IsPathDelim(relative[at])) continue;
    if (at > start) levels.push_back(relative.substr(start, at - start));
    start = at + 1;
  }
  return levels;
}

}  // namespace

TFolderTree::TFolderTree(std::string root)
    : root_(std::make_shared<const TFolderHandle>(TFolderHandle::Open(root))) {}

std::shared_ptr<const TFolderHandle> TFolderTree::Folder(std::string_view relative, bool make) {
  const std::vector<std::string_view> levels = Levels(relative);
  size_t kept = 0;
  while (kept < chain_.size() && kept < levels.size() && chain_[kept].Name == levels[kept]) ++kept;
  chain_.resize(kept);
  // A level kept from before may have been swapped since: each is looked up again in its
  // parent, which costs one question to the system per level and no path walk.
  const TFolderHandle* parent = root_.get();
  for (const TLevel& level : chain_) {
    if (!parent->Holds(level.Name, *level.Handle))
      throw EInOutError("Cannot write into folder", level.Handle->Path(), kFolderReplacedReason);
    parent = level.Handle.get();
  }
  for (size_t k = kept; k < levels.size(); ++k) {
    const std::string name(levels[k]);
    auto handle = std::make_shared<const TFolderHandle>(parent->OpenChild(name, make));
    chain_.push_back({name, std::move(handle)});
    parent = chain_.back().Handle.get();
  }
  return chain_.empty() ? root_ : chain_.back().Handle;
}

void TFolderTree::CheckStill(std::string_view relative, const TFolderHandle& folder) {
  const std::shared_ptr<const TFolderHandle> now = Folder(relative, false);
  if (!now->SameFolder(folder)) throw EInOutError("Cannot write into folder", folder.Path(), kFolderReplacedReason);
}

}  // namespace zar
