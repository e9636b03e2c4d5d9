#pragma once
// The install run behind the "安装" button.

#include <cstdint>
#include <functional>
#include <string>

#include "desktop/desktop.h"
#include "wizard/wizard_state.h"

namespace zar {

inline constexpr char kInstallStoppedLog[] = "安装已中断";
inline constexpr char kInstallFailedLog[] = "安装失败：";
inline constexpr char kInstallFailedCaption[] = "安装未完成";

struct TInstallOptions {
  // The package archive; empty: myzib.dat in the current directory.
  std::string Package = {};
  // Whether the autostart program is started once; its entry is made either way.
  bool StartAutostart = true;
  // Threads that unpack; 0: one per hardware thread; 1: entry by entry on the caller.
  int Jobs = 0;
  // Told, on the calling thread, how many of the package's compressed bytes are unpacked
  // (or passed over), of how many, and the entry at hand.
  std::function<void(int64_t done, int64_t total, const std::string& current)> OnBytes = {};
  // Told after each entry is in place (or passed over), with its index: a hook for tests
  // that need a run to end at a known point.
  std::function<void(size_t entry)> AfterPlaced = {};
};

// How a run ended, when no error ended it.
enum class TRunOutcome {
  Installed,
  Refused,  // before the first write, with a message box for what the user must correct
  Failed,   // a folder could not be made: shown, and what the run made is undone
  Stopped,  // the user stopped it, and what it made is undone
};

// Runs the whole installation from the wizard state. Ends early with a message box for
// what the user must correct. Once the install page shows, an error is logged as
// "安装失败：" + its text in Chinese, Label8 says "安装未完成", everything the run changed
// is put back (logged "安装前的状态已恢复"), and an Exception with that text propagates.
// A stop that the state requests ends the run between two files, is logged as
// "安装已中断", and is undone the same way. A journal that a killed run left in the
// install directory is undone first, once it proves to be this user's for this folder and
// names only changes a run makes; one that does not is refused before any change. Nothing
// is made before a refusal.
TRunOutcome RunInstall(IWizardState& form, IDesktop& desktop, const TInstallOptions& options = {});

}  // namespace zar
