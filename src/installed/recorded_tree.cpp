#include "installed/recorded_tree.h"

#include <algorithm>

#include "formats/stream_digest.h"
#include "platform/errors.h"
#include "platform/file_size.h"

namespace zar {

namespace {

// The recorded path's folder (its levels above the last, "" at the top) and its last level.
std::pair<std::string_view, std::string> SplitRecorded(std::string_view recorded) {
  const size_t cut = recorded.rfind('/');
  if (cut == std::string_view::npos) return {std::string_view(), std::string(recorded)};
  return {recorded.substr(0, cut), std::string(recorded.substr(cut + 1))};
}

}  // namespace

bool HoldsRecordedBytes(const TFileHandle& file, const std::string& path, int64_t size, std::string_view md5,
                        std::vector<char>& buffer) {
  if (FileSize(file, path) != size) return false;
  const auto piece = static_cast<int64_t>(buffer.size());
  TMd5 digest;
  for (int64_t at = 0; at < size; at += piece) {
    const int64_t count = std::min(piece, size - at);
    // Shrunk since its size was asked: not the file recorded.
    if (!file.ReadAt(at, buffer.data(), count, path)) return false;
    digest.Update(buffer.data(), static_cast<size_t>(count));
  }
  return DigestToHex(digest.Final()) == md5;
}

TRecordedTree::TRecordedTree(std::string installDir) : installDir_(std::move(installDir)), tree_(installDir_) {}

std::shared_ptr<const TFolderHandle> TRecordedTree::FolderOf(std::string_view recorded, std::string& name) {
  if (!InstalledPath(installDir_, recorded)) return nullptr;
  const auto [folder, last] = SplitRecorded(recorded);
  name = last;
  TFolderTree::TFound found = TFolderTree::TFound::Folder;
  const std::lock_guard<std::mutex> lock(mutex_);
  return tree_.Existing(folder, found);
}

TRecordedTree::TReached TRecordedTree::Check(const TRecordedFile& file, std::vector<char>& buffer) {
  TReached reached;
  if (!InstalledPath(installDir_, file.Path)) {
    reached.State = TFileState::Unsafe;
    return reached;
  }
  const auto [folder, name] = SplitRecorded(file.Path);
  reached.Name = name;
  TFolderTree::TFound found = TFolderTree::TFound::Folder;
  try {
    const std::lock_guard<std::mutex> lock(mutex_);
    reached.Folder = tree_.Existing(folder, found);
  } catch (const EInOutError&) {
    // A folder that cannot be opened holds nothing that can be shown to be the install's.
    reached.State = TFileState::Changed;
    return reached;
  }
  if (reached.Folder == nullptr) {
    reached.State = found == TFolderTree::TFound::Missing ? TFileState::Missing : TFileState::Unsafe;
    return reached;
  }
  const std::string path = reached.Folder->PathOf(reached.Name);
  try {
    bool missing = false;
    // Never a link nor a folder: either is refused here and counts as changed.
    const TFileHandle opened = reached.Folder->OpenFile(reached.Name, &missing);
    if (missing) {
      reached.State = TFileState::Missing;
    } else {
      reached.State = HoldsRecordedBytes(opened, path, file.Size, file.Md5, buffer) ? TFileState::Unchanged
                                                                                      : TFileState::Changed;
    }
  } catch (const EInOutError&) {
    // What cannot be read cannot be shown to be the file the install wrote.
    reached.State = TFileState::Changed;
  }
  return reached;
}

TRecordedTree::TFolderRemoval TRecordedTree::RemoveFolder(std::string_view recorded) {
  if (!InstalledPath(installDir_, recorded)) return TFolderRemoval::Unsafe;
  const std::string_view parent = SplitRecorded(recorded).first;
  TFolderTree::TFound found = TFolderTree::TFound::Folder;
  const std::lock_guard<std::mutex> lock(mutex_);
  try {
    if (tree_.Existing(parent, found) == nullptr)
      return found == TFolderTree::TFound::Missing ? TFolderRemoval::Left : TFolderRemoval::Unsafe;
  } catch (const EInOutError&) {
    return TFolderRemoval::Left;
  }
  return tree_.RemoveFolder(recorded) ? TFolderRemoval::Removed : TFolderRemoval::Left;
}

std::shared_ptr<const TFolderHandle> TRecordedTree::Top() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return tree_.Folder("", false);
}

}  // namespace zar
