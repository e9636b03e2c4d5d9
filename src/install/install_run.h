#pragma once
// The install run behind the "安装" button, of `setup --silent` and of `zar install`: a
// request in, an outcome out, and a report on the way.

#include <cstdint>
#include <functional>
#include <string>

#include "desktop/desktop.h"
#include "formats/string_grid.h"
#include "formats/text_lines.h"
#include "install/install_report.h"
#include "package/install_types.h"

namespace zar {

inline constexpr char kInstallStoppedLog[] = "安装已中断";
inline constexpr char kInstallFailedLog[] = "安装失败：";
inline constexpr char kInstallFailedCaption[] = "安装未完成";

struct TInstallRequest {
  // The package archive; empty: the one DefaultPackagePath() finds.
  std::string Package = {};
  // The install directory as the user typed it.
  std::string Directory = {};
  TInstallTypes Types = {};
  // The package's settings lines, as start-up loaded them (with their byte-order mark).
  TTextLines Settings = {};
  // The package's file table as start-up loaded it; the run fills its columns 4 and 5
  // (where each row's files went), which files.dcb then keeps. Never null.
  TStringGrid* FileTable = nullptr;
  // Whether the autostart programs are started once at the end; their entries are made
  // either way.
  bool Start = true;
  // Threads that unpack; 0: one per hardware thread; 1: entry by entry on the caller.
  int Jobs = 0;
  // Told, on the calling thread, how many of the package's compressed bytes are unpacked
  // (or passed over), of how many, and the entry at hand.
  std::function<void(int64_t done, int64_t total, const std::string& current)> OnBytes = {};
  // Told after each entry is in place (or passed over), with its index: a hook for tests
  // that need a run to end at a known point.
  std::function<void(size_t entry)> AfterPlaced = {};
};

// The exit codes of the programs that install, the window's and those without one.
inline constexpr int kExitInstalled = 0;  // installed, or ended after an install
inline constexpr int kExitFailed = 1;     // start-up or the install failed
inline constexpr int kExitCancelled = 2;  // ended without installing, or the install stopped

enum class TRunOutcome {
  Installed,
  Refused,  // before the first write: the request cannot be installed as it stands
  Failed,   // ended by an error; what the run made is undone
  Stopped,  // the user stopped it, and what it made is undone
};

struct TInstallOutcome {
  TRunOutcome Kind = TRunOutcome::Refused;
  // What ended the run as the user reads it; empty once installed.
  std::string Message = {};
  // Whether it was an error (a damaged package, a file that could not be written, a
  // request no install can follow) rather than a refusal or a failure the report was
  // told of with Notice: a window shows an error in its error box.
  bool Error = false;
};

// Runs the whole installation. A request the user must correct (no directory, not a full
// path, no type) is refused with a Notice before anything is made. Once the log begins,
// an error is logged as "安装失败：" + its text in Chinese, the status says "安装未完成",
// and everything the run changed is put back (logged "安装前的状态已恢复"). A stop that
// the report requests ends the run between two files, is logged as "安装已中断", and is
// undone the same way. A journal that a killed run left in the install directory is
// undone first, once it proves to be this user's for this folder and names only changes a
// run makes; one that does not is refused before any change.
TInstallOutcome RunInstall(const TInstallRequest& request, IInstallReport& report, IDesktop& desktop);

// kExitInstalled, kExitCancelled for a stop, else kExitFailed.
int ExitCodeOf(const TInstallOutcome& outcome);

}  // namespace zar
