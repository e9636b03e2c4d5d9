#pragma once
// The desktop seam: shortcuts, the autostart entry and starting a program. This is the
// only contact of the system with a desktop shell, a registry or process creation.

#include <cstdint>
#include <memory>
#include <string>

namespace zar {

// A native window handle (HWND on Windows), or 0 for none.
using TWindowHandle = uintptr_t;

class IDesktop {
 public:
  virtual ~IDesktop() = default;

  // A shortcut called name to target, on the desktop when folder (trimmed) is empty,
  // else in that folder of the Start-menu programs folder (created when missing).
  // False when target is no file, the name or folder would leave its folder, or the
  // link could not be written.
  virtual bool CreateShortcut(const std::string& target, const std::string& name, const std::string& folder) = 0;
  // Makes programPath start at logon, under valueName (empty: the default entry).
  // False when the entry is not in place afterwards (for example without the rights).
  virtual bool RegisterAutostart(const std::string& valueName, const std::string& programPath) = 0;
  // Starts programPath once, without waiting for it; false when it could not be started.
  virtual bool StartProgram(TWindowHandle owner, const std::string& programPath) = 0;
  // The install directory of the run at hand. A shortcut or autostart entry that exists
  // already is replaced only when it leads into this folder: anything else belongs to
  // another program. Before this is set, no existing one is replaced.
  virtual void SetInstallDirectory(const std::string& dir) { (void)dir; }
};

// The implementation for the platform the program runs on.
std::unique_ptr<IDesktop> MakePlatformDesktop();

}  // namespace zar
