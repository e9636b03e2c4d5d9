#pragma once
// An install without a window, as `setup --silent` and `zar install` run it: the package's
// setup data, the directory and types from the command line, the install run, and the
// exit code, on one path for both.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "install/install_run.h"

namespace zar {

inline constexpr char kTypeNotOffered[] = "安装包不提供此安装类型：";

struct THeadlessInstall {
  // The package archive, found by the front end.
  std::string Package = {};
  // The install directory; empty: the one the package proposes (refused when the package
  // proposes a folder outside the base folder: nobody is there to choose another).
  std::string Dir = {};
  // "single", "client", "server"; none: the types start-up ticks (a package that offers
  // only the single machine).
  std::vector<std::string> Types = {};
  // Whether every entry is tested before the first write, as the window does. Without,
  // a damaged entry ends the run, which is then undone: the same end, one read less.
  bool CheckFirst = true;
  bool Start = true;
  int Jobs = 0;
  // Asked between two files (and while the package is tested).
  std::function<bool()> StopRequested = {};
  std::function<void(int64_t done, int64_t total, const std::string& current)> OnBytes = {};
};

// Where the lines of a run without a window go.
struct THeadlessOutput {
  // Each line of the install log, as the window's log shows it.
  std::function<void(const std::string&)> Line = {};
  // What a window would show in a box: a refusal the user must correct.
  std::function<void(const std::string&)> Notice = {};
  // The run is about to begin, once the package is read and the request stands: the
  // project's name and version (each "" when the settings lines give none) and the
  // install directory.
  std::function<void(const std::string& project, const std::string& version, const std::string& dir)> Begun = {};
  // An error that ended the run: the package damaged, a type the package does not offer,
  // a file that could not be written. logged: the install log has it already ("安装失败：…").
  std::function<void(const std::string& text, bool logged)> Error = {};
};

// Runs it all and returns how it ended; every message has gone to output by then.
TInstallOutcome RunHeadlessInstall(const THeadlessInstall& install, IDesktop& desktop, const THeadlessOutput& output);

}  // namespace zar
