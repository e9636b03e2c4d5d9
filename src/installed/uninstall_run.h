#pragma once
// Removing an install by its record, headless: the uninstall command and the uninstaller
// programs run this and show its log.
//
// Exactly what the record lists and is unchanged goes: files whose size and MD5 still
// match (a file the user changed is kept and named), the shortcuts and the autostart
// entry while they still lead into this install, the folders once empty, the record last
// (the install directory too when nothing is left in it). Every recorded path is checked
// again as the run checks a package's: one that would lead out of the install directory,
// through a link, to one of the install's own files, or to a shortcut place the run would
// not have used, removes nothing. Files and folders are reached through the install
// directory's folder handles, never through a link, and each file is removed by name in
// the folder its digest was taken in.

#include <functional>
#include <string>
#include <vector>

#include "desktop/desktop.h"

namespace zar {

struct TUninstallResult {
  std::vector<std::string> Kept;     // files left because they changed since the install
  std::vector<std::string> Refused;  // recorded paths that lead elsewhere, left untouched
  std::vector<std::string> Failed;   // what could not be removed
  bool Complete() const { return Kept.empty() && Refused.empty() && Failed.empty(); }
};

struct TUninstallOptions {
  // Each log line as it happens (Chinese, as the install log words them).
  std::function<void(const std::string&)> OnLog = {};
  // Steps done of steps in all, for a bar.
  std::function<void(int done, int total)> OnProgress = {};
  // Threads for the digests; 0: one per core.
  int Jobs = 0;
  // Called with the recorded path of each file found unchanged, just before it is removed,
  // on the thread that checked it: where tests disturb the run between the check and the
  // removal.
  std::function<void(const std::string& recorded)> BeforeRemoval = {};
};

// The record's title in installDir, for the question before the uninstall. Exceptions as
// RunUninstall's for a missing or damaged record.
std::string InstalledTitle(const std::string& installDir);

// Removes the install in installDir. Exception "此目录中没有安装记录：…" without a record,
// the record's own for a damaged one, "另一个安装正在进行…" while a run holds the folder.
TUninstallResult RunUninstall(const std::string& installDir, IDesktop& desktop, const TUninstallOptions& options = {});

}  // namespace zar
