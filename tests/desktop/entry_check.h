#pragma once
// Checks on written desktop entries: the freedesktop validator, and reading an entry back.

#include <string>

#include "desktop/desktop_entry.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "support/run_process.h"
#include "support/test_support.h"

namespace zar::testing {

// desktop-file-validate's verdict on path: empty when the entry is valid, else what it
// printed (or its exit status when it printed nothing).
inline std::string ValidatorComplaints(const std::string& path) {
  const TTempDir io;
  const TProcessResult result = RunProcess("/usr/bin/desktop-file-validate", {path}, io.Path(), io.Path());
  const std::string output = result.Out + result.Err;
  if (result.ExitCode == 0 && output.empty()) return {};
  return output.empty() ? "exit status " + std::to_string(result.ExitCode) : output;
}

#define EXPECT_VALID_ENTRY(path) EXPECT_EQ(::zar::testing::ValidatorComplaints(path), "") << (path)

// The entry in the file at path, read back through its keys.
inline TDesktopEntry ReadEntry(const std::string& path) {
  const std::string text = ReadFileBytes(path);
  TDesktopEntry entry;
  entry.Name = UnescapeEntryValue(FindEntryValue(text, "Name").value_or(""));
  entry.Exec = SplitExecArguments(UnescapeEntryValue(FindEntryValue(text, "Exec").value_or(""))).value_or(
      std::vector<std::string>{"<unreadable Exec>"});
  entry.Path = UnescapeEntryValue(FindEntryValue(text, "Path").value_or(""));
  entry.Autostart = FindEntryValue(text, "X-GNOME-Autostart-enabled") == "true";
  return entry;
}

}  // namespace zar::testing
