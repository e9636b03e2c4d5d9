#include "package/install_dir_names.h"

#include <cstdio>

#include "platform/name_rules.h"

namespace zar {

namespace {

constexpr const char* kTopNames[] = {kSettingsCopyName, kFileTableCopyName, kInstallRecordName,
                                     kInstallLogName,   kJournalName,       kLockName};

bool HasScratchPrefix(std::string_view name) {
  const std::string prefix = NameKey(kScratchPrefix);
  return NameKey(name).starts_with(prefix);
}

}  // namespace

bool IsOwnName(std::string_view name, bool top) {
  if (HasScratchPrefix(name)) return true;
  if (!top) return false;
  const std::string key = NameKey(name);
  for (const char* own : kTopNames)
    if (key == NameKey(own)) return true;
  return false;
}

std::string AsideName(uint32_t run, uint64_t count) {
  char start[16];
  std::snprintf(start, sizeof start, "%08x", static_cast<unsigned>(run));
  return kScratchPrefix + std::string(start) + "-" + std::to_string(count) + ".old";
}

bool IsAsideName(std::string_view name) {
  const std::string_view prefix = kScratchPrefix;
  constexpr std::string_view kEnd = ".old";
  if (!name.starts_with(prefix) || !name.ends_with(kEnd)) return false;
  name = name.substr(prefix.size(), name.size() - prefix.size() - kEnd.size());
  // Eight hex digits, a dash, a count of one to twenty digits without a leading zero.
  if (name.size() < 10 || name.size() > 29 || name[8] != '-' || name[9] == '0') return false;
  for (size_t at = 0; at < name.size(); ++at) {
    const char c = name[at];
    const bool digit = c >= '0' && c <= '9';
    if (at < 8 ? !(digit || (c >= 'a' && c <= 'f')) : at > 8 && !digit) return false;
  }
  return true;
}

bool IsJournalledOwnName(std::string_view name) {
  const std::string key = NameKey(name);
  for (const char* own : {kSettingsCopyName, kFileTableCopyName, kInstallRecordName, kInstallLogName})
    if (key == NameKey(own)) return true;
  return false;
}

}  // namespace zar
