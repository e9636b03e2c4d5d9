#pragma once
// A desktop that records every call instead of touching a real one. Shortcuts succeed
// when their target is a file, as the real ones do; the other results are set by tests.
// Each successful call notes a change it would have made ("<folder>/<name>" for a
// shortcut, the value name for the autostart entry), and Undo records what it is asked
// to put back. Clear() forgets the calls and makes every call succeed again.

#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"

namespace zar::testing {

struct TShortcutCall {
  std::string Target;
  std::string Name;
  std::string Folder;
  bool operator==(const TShortcutCall&) const = default;
};

struct TAutostartCall {
  std::string ValueName;
  std::string Program;
  bool operator==(const TAutostartCall&) const = default;
};

struct TStartCall {
  TWindowHandle Owner;
  std::string Program;
  bool operator==(const TStartCall&) const = default;
};

class TRecordingDesktop final : public IDesktop {
 public:
  bool CreateShortcut(const std::string& target, const std::string& name, const std::string& folder) override {
    Shortcuts.push_back({target, name, folder});
    if (!ShortcutsSucceed || !FileExists(target)) return false;
    Note(TDesktopChange{TDesktopChange::TKind::File, folder + "/" + name, false, "", false});
    return true;
  }
  bool RegisterAutostart(const std::string& valueName, const std::string& programPath) override {
    Autostarts.push_back({valueName, programPath});
    if (AutostartSucceeds) Note(TDesktopChange{TDesktopChange::TKind::Value, valueName, false, "", false});
    return AutostartSucceeds;
  }
  bool Undo(const TDesktopChange& change) override {
    Undone.push_back(change);
    return true;
  }
  bool MayUndo(const TDesktopChange& change) const override {
    (void)change;
    return PlacesOwned;
  }
  bool RemoveShortcut(const std::string& name, const std::string& folder) override {
    RemovedShortcuts.push_back({"", name, folder});
    return true;
  }
  bool RemoveAutostart(const std::string& valueName) override {
    RemovedAutostarts.push_back(valueName);
    return true;
  }
  bool StartProgram(TWindowHandle owner, const std::string& programPath) override {
    Starts.push_back({owner, programPath});
    return StartSucceeds;
  }

  void Clear() {
    Shortcuts.clear();
    Autostarts.clear();
    Starts.clear();
    Undone.clear();
    RemovedShortcuts.clear();
    RemovedAutostarts.clear();
    ShortcutsSucceed = AutostartSucceeds = StartSucceeds = PlacesOwned = true;
  }

  std::vector<TShortcutCall> Shortcuts;
  std::vector<TAutostartCall> Autostarts;
  std::vector<TStartCall> Starts;
  std::vector<TShortcutCall> RemovedShortcuts;
  std::vector<std::string> RemovedAutostarts;
  std::vector<TDesktopChange> Undone;
  bool ShortcutsSucceed = true;
  bool AutostartSucceeds = true;
  bool StartSucceeds = true;
  // What MayUndo answers for every change.
  bool PlacesOwned = true;
};

}  // namespace zar::testing
