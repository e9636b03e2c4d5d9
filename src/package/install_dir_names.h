#pragma once
// The names that the install keeps for itself inside an install directory. They are
// spelled here once: the plan refuses a package that would write one, the vendor's check
// reports it, the record and verify leave them out, the journal and the undo find their
// leftovers by them. A package that could write the journal or the record would steer
// what a later undo, update or uninstall does.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/directory_lock.h"

namespace zar {

// At the top of the install directory.
inline constexpr char kSettingsCopyName[] = "install.txt";
inline constexpr char kFileTableCopyName[] = "files.dcb";
inline constexpr char kInstallRecordName[] = "install-record.txt";
inline constexpr char kInstallLogName[] = "install-log.txt";
inline constexpr char kJournalName[] = ".zar-install.journal";
inline constexpr const char* kLockName = kDirectoryLockName;

// Every name beginning so, at any level, is the install's own: the journal, the lock, the
// writers' temporary files (".zar-XXXXXXXX.tmp") and the old files kept aside while a run
// replaces them (".zar-RUN-N.old").
inline constexpr char kScratchPrefix[] = ".zar-";

// Whether a package entry or row may not be called name: one of the top-level names
// above when top is set, a scratch name at any level. Compared as this system compares
// names (letter case ignored where the system ignores it).
bool IsOwnName(std::string_view name, bool top);

// The name under which a run (known by its number) keeps the count-th old file aside
// beside its place: ".zar-RUN-N.old", RUN eight hex digits.
std::string AsideName(uint32_t run, uint64_t count);
// Whether name is one that AsideName gives.
bool IsAsideName(std::string_view name);
// Whether a run writes the top-level file name itself and notes it in its journal: the
// copies of the settings and the table, the record and the log, never the journal or the lock.
bool IsJournalledOwnName(std::string_view name);

}  // namespace zar
