#include "platform/spawn.h"

#include "platform/win32_text.h"

namespace zar {

bool SpawnDetached(const std::vector<std::string>& args, bool searchPath) {
  if (args.empty() || args.front().empty()) return false;
  std::wstring line = win32::CommandLine(args);
  // With no application name CreateProcessW looks the first word up along PATH.
  const std::wstring program = win32::FilePath(args.front());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // No handles inherited and no console shared: the program lives on its own.
  if (!::CreateProcessW(searchPath ? nullptr : program.c_str(), line.data(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr,
                        &startup, &process))
    return false;
  // Windows keeps no zombies: closing the handles is all the reaping there is.
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

TProgramEnd RunProgram(const std::vector<std::string>& args) {
  TProgramEnd end;
  if (args.empty() || args.front().empty()) {
    end.ReasonCode = ERROR_FILE_NOT_FOUND;
    return end;
  }
  std::wstring line = win32::CommandLine(args);
  const std::wstring program = win32::FilePath(args.front());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The console and the standard handles are shared: the program speaks for this one.
  if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT, nullptr,
                        nullptr, &startup, &process)) {
    end.ReasonCode = ::GetLastError();
    return end;
  }
  ::CloseHandle(process.hThread);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hProcess);
  end.Started = true;
  end.ExitCode = static_cast<int>(code);
  return end;
}

}  // namespace zar
