/*
 * Recognises names the installer itself keeps in the install directory. The scratch prefix counts
 * at any level, and the fixed names of the list only at the top. Each side of a comparison goes
 * through NameKey.
 */
#include "setup/install_dir_names.h"

#include "platform/name_rules.h"

namespace zar {

namespace {

// These names are compared only when IsOwnName is asked about the top level.
constexpr const char* kTopNames[] = {kSettingsCopyName, kFileTableCopyName, kInstallRecordName,
                                     kInstallLogName,   kJournalName,       kLockName};

bool HasScratchPrefix(std::string_view name) {
  // The prefix is keyed the same way as the name, so both sides are compared in one form.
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

bool IsLeftoverScratchName(std::string_view name) {
  if (!HasScratchPrefix(name)) return false;
  const std::string key = NameKey(name);
  // A leftover must carry the scratch prefix and end in ".tmp" or ".old", each compared by key.
  return key.ends_with(NameKey(".tmp")) || key.ends_with(NameKey(".old"));
}

}  // namespace zar
