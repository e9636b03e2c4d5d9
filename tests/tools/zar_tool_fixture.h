#pragma once
// A private work folder per test and a way to run the built zar binary in it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "support/run_process.h"
#include "support/test_support.h"

namespace zar::testing {

class TZarToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(work_);
    std::filesystem::create_directories(io_);
  }

  // zar with args, run in the work folder. $ZAR_TOOL_UNDER_TEST names another program to
  // run instead of the one built beside the tests: the Windows zar.exe behind a script
  // that starts it under wine, for example.
  TProcessResult Zar(const std::vector<std::string>& args) { return RunProcess(ToolPath(), args, work_, io_); }
  static std::string ToolPath() {
    const char* other = std::getenv("ZAR_TOOL_UNDER_TEST");
    return other != nullptr && *other != '\0' ? other : ZAR_TOOL_PATH;
  }

  std::filesystem::path Work(const std::string& relative) const { return work_ / relative; }
  void Put(const std::string& relative, std::string_view bytes) {
    std::filesystem::create_directories(Work(relative).parent_path());
    WriteFileAtomic(Work(relative).string(), bytes);
  }
  std::string Get(const std::string& relative) const { return ReadFileBytes(Work(relative).string()); }


  TTempDir temp_;
  std::filesystem::path work_ = temp_.Path() / "work";
  std::filesystem::path io_ = temp_.Path() / "io";
};

}  // namespace zar::testing
