#pragma once
// An earlier install for the tests of what comes after it (an update, an uninstall): its
// files below the install directory, each as the run wrote it or as the user left it since,
// and the record that lists them with the folders they lie in.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/stream_digest.h"
#include "platform/atomic_file.h"
#include "installed/install_record.h"

namespace zar::testing {

struct TEarlierFile {
  std::string Path;                  // relative, "/"-separated
  std::string Written;               // what the earlier run wrote, as recorded
  std::optional<std::string> Now{};  // what stands there now; nullopt: what was written
};

// Writes the files below dir (made when missing) and the record listing them.
inline void WriteEarlierInstall(const std::string& dir, const std::vector<TEarlierFile>& files) {
  TInstallRecord record;
  record.Title = "earlier";
  record.Time = "2026-12-15T13:40:00Z";
  for (const TEarlierFile& file : files) {
    const std::filesystem::path path = std::filesystem::path(dir) / file.Path;
    std::filesystem::create_directories(path.parent_path());
    WriteFileAtomic(path.string(), file.Now.value_or(file.Written));
    // The folders it lies in, parents first, each once.
    std::string folder;
    for (const auto& level : std::filesystem::path(file.Path).parent_path()) {
      folder += (folder.empty() ? "" : "/") + level.string();
      if (std::find(record.Folders.begin(), record.Folders.end(), folder) == record.Folders.end())
        record.Folders.push_back(folder);
    }
    record.Files.push_back({file.Path, static_cast<int64_t>(file.Written.size()), DigestToHex(BytesDigest(file.Written))});
  }
  WriteFileAtomic(InstallRecordPath(dir), FormatInstallRecord(record));
}

}  // namespace zar::testing
