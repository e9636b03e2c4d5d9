#pragma once
// The wizard window as its controller sees it: the few things the handlers do besides
// reading and changing the wizard state. One implementation per window; a fake in the
// tests.

#include <chrono>

#include "wizard/window_thread.h"

namespace zar {

class IWizardWindow {
 public:
  virtual ~IWizardWindow() = default;

  // Whether the licence box (CheckBox1) is ticked.
  virtual bool LicenceAccepted() const = 0;
  // Enables "我接受" (BitBtn1).
  virtual void EnableAccept() = 0;
  // Disables "完成" (BitBtn7) at once.
  virtual void DisableFinish() = 0;
  // Enables "完成" once delay has passed (at once for zero); the window's thread keeps
  // answering meanwhile.
  virtual void EnableFinish(std::chrono::milliseconds delay) = 0;
  // The longest time between the two clicks of a double click.
  virtual std::chrono::milliseconds DoubleClickTime() const = 0;
  // Takes the window off the screen; ending the program is the wizard state's Terminate.
  virtual void CloseWindow() = 0;
  // The thread a run reports to (starting the run).
  virtual IWindowThread& WindowThread() = 0;
};

}  // namespace zar
