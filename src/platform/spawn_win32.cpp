#include "platform/spawn.h"

#include "platform/win32_text.h"

namespace zar {

namespace {

// One argument as the C runtime of the started program splits it back: in quotes when
// it is empty or holds blanks or quotes; backslashes doubled only before a quote.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

}  // namespace

bool SpawnDetached(const std::vector<std::string>& args, bool searchPath) {
  if (args.empty() || args.front().empty()) return false;
  std::wstring line;
  for (const std::string& arg : args) {
    if (!line.empty()) line += L' ';
    AppendQuoted(line, win32::Wide(arg));
  }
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

}  // namespace zar
