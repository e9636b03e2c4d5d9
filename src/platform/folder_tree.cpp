#include "platform/folder_tree.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/paths.h"

namespace zar {

namespace {

// The key a level is known under: its levels below the root joined by "/", as Walk makes it.
std::string KeyOf(std::string_view relative) {
  std::string key;
  size_t start = 0;
  for (size_t at = 0; at <= relative.size(); ++at) {
    if (at < relative.size() && !IsPathDelim(relative[at])) continue;
    if (at > start) {
      if (!key.empty()) key += '/';
      key += relative.substr(start, at - start);
    }
    start = at + 1;
  }
  return key;
}

}  // namespace

TFolderTree::TFolderTree(std::string root)
    : root_(std::make_shared<const TFolderHandle>(TFolderHandle::Open(root))), openLimit_(TFolderHandle::HoldLimit()) {}

std::shared_ptr<const TFolderHandle> TFolderTree::Folder(std::string_view relative, bool make, bool check) {
  return Walk(relative, make, check, nullptr);
}

std::shared_ptr<const TFolderHandle> TFolderTree::Existing(std::string_view relative, TFound& found) {
  found = TFound::Folder;
  return Walk(relative, false, true, &found);
}

std::shared_ptr<const TFolderHandle> TFolderTree::Walk(std::string_view relative, bool make, bool check, TFound* found) {
  std::shared_ptr<const TFolderHandle> parent = root_;
  std::string key;
  std::string name;
  size_t start = 0;
  for (size_t at = 0; at <= relative.size(); ++at) {
    if (at < relative.size() && !IsPathDelim(relative[at])) continue;
    if (at == start) {
      start = at + 1;
      continue;
    }
    name.assign(relative.substr(start, at - start));
    start = at + 1;
    if (!key.empty()) key += '/';
    key += name;
    const auto known = levels_.find(key);
    if (known != levels_.end()) {
      // A level known from before may have been swapped since.
      if (found == nullptr) {
        parent = Reach(key, known->second, *parent, name, check);
        continue;
      }
      try {
        parent = Reach(key, known->second, *parent, name, check);
      } catch (const EInOutError&) {
        *found = TFound::NotFolder;
        return nullptr;
      }
      continue;
    }
    if (found != nullptr) {
      // Asked first, so that only a folder is opened: what is missing or no folder ends the walk.
      const TFolderHandle::TChildKind kind = parent->KindOf(name);
      if (kind != TFolderHandle::TChildKind::Folder) {
        *found = kind == TFolderHandle::TChildKind::Missing ? TFound::Missing : TFound::NotFolder;
        return nullptr;
      }
    }
    std::shared_ptr<const TFolderHandle> handle;
    try {
      handle = std::make_shared<const TFolderHandle>(parent->OpenChild(name, make));
    } catch (const EInOutError&) {
      // Swapped between the question and the open: no folder of its own after all.
      if (found == nullptr || parent->KindOf(name) == TFolderHandle::TChildKind::Folder) throw;
      *found = TFound::NotFolder;
      return nullptr;
    }
    TLevel& level = levels_[key];
    level.Identity = handle->Identity();
    level.Handle = handle;
    open_.push_front(key);
    level.Used = open_.begin();
    if (open_.size() > openLimit_) LetGoOldest();
    parent = std::move(handle);
  }
  return parent;
}

std::shared_ptr<const TFolderHandle> TFolderTree::Reach(const std::string& key, TLevel& level,
                                                         const TFolderHandle& parent, const std::string& name,
                                                         bool check) {
  if (level.Handle != nullptr) {
    // An open level is looked up again in its parent: one question to the system.
    if (check && !parent.Holds(name, *level.Handle))
      throw EInOutError(TFileAction::WriteIntoFolder, level.Handle->Path(), TOwnReason::FolderReplaced);
    Touch(level);
    return level.Handle;
  }
  // One let go is opened again from its parent, never through a link, and must be the
  // folder it was.
  std::shared_ptr<const TFolderHandle> again;
  try {
    again = std::make_shared<const TFolderHandle>(parent.OpenChild(name, false));
  } catch (const EInOutError&) {
    throw EInOutError(TFileAction::WriteIntoFolder, parent.PathOf(name), TOwnReason::FolderReplaced);
  }
  if (again->Identity() != level.Identity)
    throw EInOutError(TFileAction::WriteIntoFolder, again->Path(), TOwnReason::FolderReplaced);
  level.Handle = again;
  open_.push_front(key);
  level.Used = open_.begin();
  if (open_.size() > openLimit_) LetGoOldest();
  return again;
}

bool TFolderTree::RemoveFolder(std::string_view relative) {
  const std::string key = KeyOf(relative);
  if (key.empty()) return false;
  const size_t cut = key.rfind('/');
  const std::string name = cut == std::string::npos ? key : key.substr(cut + 1);
  TFound found = TFound::Folder;
  const std::shared_ptr<const TFolderHandle> parent =
      cut == std::string::npos ? root_ : Existing(std::string_view(key).substr(0, cut), found);
  if (parent == nullptr) return false;
  // The folder and everything below it are let go: their keys begin with its own.
  for (auto it = levels_.begin(); it != levels_.end();) {
    const std::string& other = it->first;
    if (other == key || (other.size() > key.size() && other.starts_with(key) && other[key.size()] == '/')) {
      if (it->second.Handle != nullptr) open_.erase(it->second.Used);
      it = levels_.erase(it);
    } else {
      ++it;
    }
  }
  return parent->RemoveFolder(name);
}

void TFolderTree::Touch(TLevel& level) {
  if (level.Used != open_.begin()) open_.splice(open_.begin(), open_, level.Used);
}

void TFolderTree::LetGoOldest() {
  TLevel& oldest = levels_.at(open_.back());
  oldest.Handle.reset();
  open_.pop_back();
}

void TFolderTree::CheckAll() {
  // A parent's key is the start of its children's, so it sorts before them: every level is
  // asked for from a parent already found where it was.
  std::vector<std::pair<const std::string, TLevel>*> levels;
  levels.reserve(levels_.size());
  for (auto& level : levels_) levels.push_back(&level);
  std::sort(levels.begin(), levels.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
  for (auto* const level : levels) {
    const std::string& key = level->first;
    const size_t cut = key.rfind('/');
    const std::string name = cut == std::string::npos ? key : key.substr(cut + 1);
    std::shared_ptr<const TFolderHandle> parent = root_;
    if (cut != std::string::npos) {
      // The parent held open is taken as it is: it was found in its place just before. Only
      // one let go is reached from the root again, each level compared as it is reopened.
      const std::string_view up = std::string_view(key).substr(0, cut);
      parent = levels_.at(std::string(up)).Handle;
      if (parent == nullptr) parent = Folder(up, false, false);
    }
    Reach(key, level->second, *parent, name, true);
  }
}

}  // namespace zar
