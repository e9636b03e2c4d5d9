#include "platform/own_program.h"

#include <windows.h>

#include <vector>

#include "platform/win32_text.h"

namespace zar {

std::string OwnProgramPath() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A path that filled the buffer may have been cut.
    if (length < path.size()) return win32::Utf8(std::wstring(path.data(), length));
    path.resize(path.size() * 2);
  }
}

}  // namespace zar
