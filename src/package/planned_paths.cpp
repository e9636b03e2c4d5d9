#include "package/planned_paths.h"

#include <algorithm>
#include <functional>

#include "formats/utf8.h"
#include "platform/errors.h"
#include "platform/name_rules.h"
#include "platform/paths.h"
#include "package/install_dir_guard.h"
#include "package/install_dir_names.h"

namespace zar {

namespace {

constexpr size_t kShownStart = 80;  // code points of a long path that a message names

std::string PathStart(std::string_view path) {
  size_t at = 0;
  for (size_t n = 0; n < kShownStart && at < path.size(); ++n) NextCodePoint(path, at);
  return at < path.size() ? SanitizeUtf8(path.substr(0, at)) + "…" : SanitizeUtf8(path);
}

[[noreturn]] void RefuseSamePlace(const std::string& first, const std::string& second) {
  throw Exception("安装包中的两个名称写到同一个位置：\"" + first + "\"与\"" + second + "\"");
}

// Calls visit(component, last) for every level of relative that leads somewhere.
template <typename TVisit>
void ForEachLevel(std::string_view relative, TVisit visit) {
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = relative.size();
    visit(relative.substr(start, end - start), end == relative.size());
    start = end + 1;
  }
}

// A file's path as given, its levels that lead somewhere joined by "/": two spellings of
// one file are the same entry only when they agree on this.
std::string WrittenAs(std::string_view relative) {
  std::string text;
  ForEachLevel(relative, [&](std::string_view component, bool last) {
    if (last || (!component.empty() && component != ".")) text.append(text.empty() ? "" : "/").append(component);
  });
  return text;
}

}  // namespace

void RefuseLongPath(const std::string& path) {
  if (!PathFitsSystem(path)) throw Exception("路径太长，本系统无法写入：\"" + PathStart(path) + "\"");
}

uint32_t TPlannedPaths::Step(uint32_t parent, std::string_view component, bool file, std::string_view relative,
                             std::string_view name) {
  if (!NameFitsSystem(component)) RefuseUnsafePath(std::string(name));
  if (IsOwnName(component, parent == 0)) RefuseUnsafePath(std::string(name));
  const std::string key = NameKey(component);
  const uint64_t full = std::hash<std::string_view>{}(key) ^ (static_cast<uint64_t>(parent) * 0x9E3779B97F4A7C15ull);
  const auto hash = static_cast<uint32_t>(full ^ (full >> 32));
  const uint32_t found = slots_.Find(hash, [&](uint32_t index) {
    const TNode& node = nodes_[index];
    return node.Parent == parent && NameKey(node.Component()) == key;
  });
  if (found != THashSlots::kNone) {
    const TNode& node = nodes_[found];
    // A folder may be named in several spellings that lead to it; a file must be named
    // the same each time, by one entry, and never stand where a folder goes: a second
    // entry there would silently replace the first.
    if (node.File() != file || (file && (node.Name != name || WrittenAs(node.Text) != WrittenAs(relative))))
      RefuseSamePlace(std::string(node.Name), std::string(name));
    return found;
  }
  const auto index = static_cast<uint32_t>(nodes_.size());
  if (file) {
    const auto start = static_cast<uint32_t>(component.data() - relative.data());
    nodes_.push_back(TNode{relative, name, parent, start | kFileBit});
  } else {
    nodes_.push_back(TNode{component, name, parent, 0});
  }
  slots_.Add(hash, index);
  return index;
}

void TPlannedPaths::Reserve(size_t count) {
  nodes_.reserve(count + 1);
  slots_.Reserve(count);
}

void TPlannedPaths::AddFolder(std::string_view relative, std::string_view name) {
  RefuseLongPath(JoinPath(installDir_, relative));
  uint32_t node = 0;
  ForEachLevel(relative, [&](std::string_view component, bool) {
    if (!component.empty() && component != ".") node = Step(node, component, false, {}, name);
  });
}

void TPlannedPaths::AddFile(std::string_view relative, std::string_view name) {
  RefuseLongPath(JoinPath(installDir_, relative));
  uint32_t node = 0;
  ForEachLevel(relative, [&](std::string_view component, bool last) {
    if (last) {
      node = Step(node, component, true, relative, name);
    } else if (!component.empty() && component != ".") {
      node = Step(node, component, false, {}, name);
    }
  });
}

}  // namespace zar
