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
  // A level kept from before may have been swapped since: an open one is looked up again in
  // its parent, one question to the system; one let go is opened again from its parent,
  // never through a link, and must be the folder it was.
  std::shared_ptr<const TFolderHandle> parent = root_;
  for (size_t k = 0; k < chain_.size(); ++k) {
    TLevel& level = chain_[k];
    if (level.Handle != nullptr) {
      if (!parent->Holds(level.Name, *level.Handle))
        throw EInOutError("Cannot write into folder", level.Handle->Path(), kFolderReplacedReason);
      parent = level.Handle;
      continue;
    }
    std::shared_ptr<const TFolderHandle> again;
    try {
      again = std::make_shared<const TFolderHandle>(parent->OpenChild(level.Name, false));
    } catch (const EInOutError&) {
      throw EInOutError("Cannot write into folder", parent->PathOf(level.Name), kFolderReplacedReason);
    }
    if (again->Identity() != level.Identity)
      throw EInOutError("Cannot write into folder", again->Path(), kFolderReplacedReason);
    if (k + kOpenLevels >= levels.size()) level.Handle = again;
    parent = std::move(again);
  }
  std::string key;
  for (size_t k = 0; k < kept; ++k) key.append(levels[k]).push_back('/');
  for (size_t k = kept; k < levels.size(); ++k) {
    const std::string name(levels[k]);
    key.append(name).push_back('/');
    std::shared_ptr<const TFolderHandle> handle;
    if (const auto known = kept_.find(key); known != kept_.end()) {
      handle = known->second;
      if (!parent->Holds(name, *handle))
        throw EInOutError("Cannot write into folder", handle->Path(), kFolderReplacedReason);
    } else {
      handle = std::make_shared<const TFolderHandle>(parent->OpenChild(name, make));
      Keep(key, key.size() - name.size() - 1, handle);
    }
    chain_.push_back({name, handle->Identity(), handle});
    if (chain_.size() > kOpenLevels) chain_[chain_.size() - 1 - kOpenLevels].Handle.reset();
    parent = std::move(handle);
  }
  return parent;
}

void TFolderTree::Keep(const std::string& key, size_t parentLength, std::shared_ptr<const TFolderHandle> handle) {
  if (kept_.size() >= kKeptFolders) {
    // All let go at once, the levels the chain holds above this one kept again.
    kept_.clear();
    std::string above;
    for (const TLevel& level : chain_) {
      if (level.Handle == nullptr) break;
      above.append(level.Name).push_back('/');
      kept_.emplace(above, level.Handle);
    }
  }
  // Only below a kept parent: a kept folder never outlives the handles on the levels above
  // it, which keep it where it was.
  if (parentLength > 0 && !kept_.contains(key.substr(0, parentLength))) return;
  kept_.emplace(key, std::move(handle));
}

void TFolderTree::CheckStill(std::string_view relative, const TFolderHandle& folder) {
  const std::shared_ptr<const TFolderHandle> now = Folder(relative, false);
  if (!now->SameFolder(folder)) throw EInOutError("Cannot write into folder", folder.Path(), kFolderReplacedReason);
}

}  // namespace zar
