/*
 * Collects the files that zar create will pack from its command-line operands. A TCollector is
 * built once with the base folder and the archive path, both turned into absolute, lexically
 * resolved components. Each operand is mapped to its components below the base and refused if it
 * leaves the base; it is then either walked as a folder or added as one file. The archive being
 * written is matched by its resolved path and skipped, so it is not packed into itself, and Take
 * moves the gathered list out at the end.
 */
#include "pack_sources.h"

#include <algorithm>

#include "platform/directory_listing.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/read_only_file.h"
#include "platform/system_folders.h"

namespace zar {

namespace {

using TComponents = std::vector<std::string>;

// The components of path, "." and empty ones dropped; ".." kept for the caller to judge.
TComponents Split(std::string_view path) {
  TComponents parts;
  size_t start = 0;
  // The <= bound also visits the piece after the last delimiter. For "a//b/" the pieces are "a",
  // "", "b" and "", and the empty ones are dropped; an empty path gives no parts.
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsPathDelim(path[end])) ++end;
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

// The absolute components of path, ".." taken back lexically as far as they go.
TComponents AbsoluteComponents(const std::string& path) {
  TComponents resolved;
  // Relative paths are resolved against the current folder first. A ".." with nothing left to
  // remove is dropped rather than failing, so "/../x" gives ["x"].
  for (std::string& part : Split(IsAbsolutePath(path) ? path : JoinPath(CurrentDirectory(), path))) {
    if (part != "..") {
      resolved.push_back(std::move(part));
    } else if (!resolved.empty()) {
      resolved.pop_back();
    }
  }
  return resolved;
}

std::string Joined(const TComponents& parts, char separator) {
  std::string out;
  // Joined(["a","b"], '/') gives "a/b" with no leading separator, and an empty list gives "".
  for (const std::string& part : parts) out += (out.empty() ? "" : std::string(1, separator)) + part;
  return out;
}

class TCollector {
 public:
  TCollector(const std::string& base, const std::string& archive)
      : base_(base), baseParts_(AbsoluteComponents(base.empty() ? "." : base)),
        archive_(Joined(AbsoluteComponents(archive), '/')) {}

  void AddOperand(const std::string& operand) {
    const TComponents relative = Relative(operand);
    const std::string path = Joined(relative, '/');
    // Opened as the user wrote it, so that a message names the operand as typed.
    std::string file = operand;
    // A relative operand is opened below base when -C was given; an absolute one, or any operand
    // with an empty base, is opened as given.
    if (!IsAbsolutePath(operand) && !base_.empty()) file = JoinPath(base_, operand);
    if (DirectoryExists(file)) {
      Walk(file, path);
    } else if (!IsArchive(file)) {
      // A lone file's entry name is its base name after any trailing delimiter is removed, and its
      // size comes from opening the file.
      sources_.push_back({BaseName(WithoutTrailingDelim(operand)), path, file, TReadOnlyFile(file).Size()});
    }
  }

  std::vector<TPackSource> Take() { return std::move(sources_); }

 private:
  // The operand's components below the base folder.
  TComponents Relative(const std::string& operand) const {
    TComponents parts;
    if (IsAbsolutePath(operand)) {
      const TComponents absolute = AbsoluteComponents(operand);
      // An absolute operand must begin with every base component: base /a/b with operand /a/b/c/d
      // gives ["c","d"], and /a/x is refused. The base itself gives no components, so its entries
      // get paths relative to it.
      if (absolute.size() >= baseParts_.size() && std::equal(baseParts_.begin(), baseParts_.end(), absolute.begin()))
        parts.assign(absolute.begin() + static_cast<ptrdiff_t>(baseParts_.size()), absolute.end());
      else
        Refuse(operand);
    } else {
      parts = Split(operand);
      // A relative operand is checked before any resolving, so any ".." is refused, even in
      // "a/../b", which stays inside.
      if (std::find(parts.begin(), parts.end(), "..") != parts.end()) Refuse(operand);
    }
    return parts;
  }

  [[noreturn]] void Refuse(const std::string& operand) const {
    throw Exception(InOutMessage("Cannot pack", operand,
                                 "its path leads out of the folder \"" + (base_.empty() ? std::string(".") : base_) +
                                     "\"; name a folder that holds it with -C"));
  }

  bool IsArchive(const std::string& file) const { return Joined(AbsoluteComponents(file), '/') == archive_; }

  void Walk(const std::string& folder, const std::string& path) {
    std::vector<TDirectoryEntry> entries = ListDirectory(folder);
    // The listing's own order is not relied on; std::string compares bytes.
    std::sort(entries.begin(), entries.end(),
              [](const TDirectoryEntry& a, const TDirectoryEntry& b) { return a.Name < b.Name; });
    for (const TDirectoryEntry& entry : entries) {
      const std::string file = JoinPath(folder, entry.Name);
      const std::string entryPath = path.empty() ? entry.Name : path + "/" + entry.Name;
      if (entry.IsDirectory) {
        // A link to a folder is refused rather than followed, so the walk never enters one; a link
        // to a file falls through to the file branch below.
        if (entry.IsLink) throw Exception(InOutMessage("Cannot pack", file, "it is a link to a folder"));
        Walk(file, entryPath);
      } else if (!IsArchive(file)) {
        // Walked files take their size from the listing, whereas lone operands get theirs by
        // opening the file.
        sources_.push_back({entry.Name, entryPath, file, entry.Size});
      }
    }
  }

  std::string base_;
  TComponents baseParts_;
  std::string archive_;
  std::vector<TPackSource> sources_;
};

}  // namespace

std::vector<TPackSource> CollectPackSources(const std::string& base, const std::vector<std::string>& operands,
                                            const std::string& archive) {
  TCollector collector(base, archive);
  // Operands are handled in command-line order, and a file named twice is added twice.
  for (const std::string& operand : operands) collector.AddOperand(operand);
  return collector.Take();
}

}  // namespace zar
