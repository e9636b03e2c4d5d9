#pragma once
// The check of a package before the first write: every entry inflated and its digest
// compared, as `zar test` reads them, nothing written.

#include <cstdint>
#include <functional>
#include <string>

namespace zar {

struct TEntryCheckReport {
  // Told the compressed bytes read so far, of how many.
  std::function<void(int64_t done, int64_t total)> Progress = {};
  // Asked between entries and while one is read: true ends the check early, without error.
  std::function<bool()> StopRequested = {};
};

// Reads every entry of package. A damaged or cut entry raises an Exception with the
// install run's own text for it, in Chinese and naming the entry.
void CheckPackageEntries(const std::string& package, const TEntryCheckReport& report = {});

}  // namespace zar
