#include "ui_win32/win32_prompts.h"

#include <shlobj.h>

#include <memory>

#include "formats/shown_text.h"
#include "ui_win32/win32_controls.h"

namespace zar {

int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
  // A long message would make the box taller than the screen, its button out of reach.
  return MessageBoxW(owner, win32::Wide(TextForMessageBox(text)).c_str(), win32::Wide(caption).c_str(), flags);
}

std::string SelectDirectory(HWND owner) {
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (chosen == nullptr) return {};
  const std::unique_ptr<ITEMIDLIST, decltype(&CoTaskMemFree)> owned(chosen, &CoTaskMemFree);
  std::wstring path(32768, L'\0');
  if (!SHGetPathFromIDListEx(chosen, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT)) return {};
  path.resize(wcslen(path.c_str()));
  return win32::Utf8(path);
}

namespace {

constexpr wchar_t kGoOn[] = L"继续";
constexpr wchar_t kEndProgram[] = L"退出程序";

thread_local HHOOK errorBoxHook = nullptr;

// Names the buttons of the error box for what they do, as the box opens.
LRESULT CALLBACK NameErrorButtons(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    const HWND box = reinterpret_cast<HWND>(wParam);
    SetDlgItemTextW(box, IDYES, kGoOn);
    SetDlgItemTextW(box, IDNO, kEndProgram);
    UnhookWindowsHookEx(errorBoxHook);
    errorBoxHook = nullptr;
    return 0;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

bool ReportError(HWND owner, const std::string& message) {
  const std::string caption = owner != nullptr ? WindowText(owner) : std::string();
  errorBoxHook = SetWindowsHookExW(WH_CBT, &NameErrorButtons, nullptr, GetCurrentThreadId());
  // Two buttons and no close box: the user makes the choice.
  const int answer = ShowMessageBox(owner, message, caption, MB_YESNO | MB_ICONERROR);
  if (errorBoxHook != nullptr) {
    UnhookWindowsHookEx(errorBoxHook);
    errorBoxHook = nullptr;
  }
  return answer != IDNO;
}

void TWin32Prompts::Message(const std::string& text) {
  ShowMessageBox(owner_, text, kMessageCaption, MB_OK | MB_ICONINFORMATION);
}

bool TWin32Prompts::Ask(const std::string& question) {
  return ShowMessageBox(owner_, question, kMessageCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace zar
