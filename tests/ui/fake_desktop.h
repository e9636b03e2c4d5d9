#pragma once
// A desktop that records what the install run asks of it and makes nothing.

#include <string>
#include <vector>

#include "desktop/desktop.h"

namespace zar::testing {

class TRecordingDesktop final : public IDesktop {
 public:
  std::vector<std::string> Calls;

  bool CreateShortcut(const std::string& target, const std::string& name, const std::string& folder) override {
    Calls.push_back("shortcut " + target + " " + name + " " + folder);
    return true;
  }
  bool RegisterAutostart(const std::string& valueName, const std::string& programPath) override {
    Calls.push_back("autostart " + valueName + " " + programPath);
    return true;
  }
  bool StartProgram(TWindowHandle, const std::string& programPath) override {
    Calls.push_back("start " + programPath);
    return true;
  }
};

}  // namespace zar::testing
