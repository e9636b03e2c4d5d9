#pragma once
// What an install run tells whoever started it while it runs: the window adapts it to its
// controls, a front end without a window to its log and console.

#include <cstdint>
#include <string>

#include "desktop/desktop.h"
#include "installed/run_log.h"

namespace zar {

class IProgressBar {
 public:
  virtual ~IProgressBar() = default;
  virtual int32_t Max() const = 0;
  virtual void SetMax(int32_t max) = 0;
  virtual int32_t Position() const = 0;
  virtual void SetPosition(int32_t position) = 0;
};

class IInstallReport {
 public:
  virtual ~IInstallReport() = default;
  // The run has passed its checks of the request and starts its log: earlier lines go.
  virtual void Begin() = 0;
  // The install log; the install directory keeps a copy of it.
  virtual IRunLog& Log() = 0;
  // The run's state in a few words ("程序己安装成功，请点击完成按纽", "安装未完成").
  virtual void Status(const std::string& caption) = 0;
  // What the user must read before the run goes on or ends: a refusal, a folder that
  // cannot be made. Returns once read (a window's box) or at once.
  virtual void Notice(const std::string& text) = 0;
  virtual IProgressBar& Bar() = 0;
  // Lets a window repaint before a step that may take long.
  virtual void Repaint() {}
  // Whether the user asked the run to stop; asked between two units of work, perhaps from
  // another thread than the other calls.
  virtual bool StopRequested() const { return false; }
  // The window that owns the programs the run starts (0 for none).
  virtual TWindowHandle Owner() const { return 0; }
};

}  // namespace zar
