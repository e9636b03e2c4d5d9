// The uninstaller a package carries as its uninstall.exe, for Windows: a question, a small
// window with a bar while the install is removed by its record, and the result.
//
// A program cannot delete its own file while it runs. Started as the installed
// uninstall.exe, it copies itself into the temporary folder, starts the copy with the
// install directory and returns; the copy waits until the original can be deleted, does
// the work, and leaves its own file to the system's next start
// (MOVEFILE_DELAY_UNTIL_REBOOT; where that is refused it stays in the temporary folder).
//
// Arguments: [/S] (quiet: no question, no window, no result box) [--dir DIR] [--copy].
// Exit codes: 0 removed (or the copy started), 1 an error or files kept, 2 not agreed.

#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "desktop/desktop.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/own_program.h"
#include "platform/paths.h"
#include "platform/spawn.h"
#include "platform/win32_text.h"
#include "installed/uninstall_run.h"

namespace {

constexpr wchar_t kWindowClass[] = L"ZarUninstallWindow";
constexpr wchar_t kCaption[] = L"卸载程序";
constexpr UINT kProgressMessage = WM_APP + 1;
constexpr UINT kDoneMessage = WM_APP + 2;
constexpr int kBarRange = 1000;

struct TOptions {
  bool Quiet = false;
  bool Copy = false;
  std::string Dir;
};

TOptions ParseOptions(const std::vector<std::string>& args) {
  TOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "/S" || args[i] == "/s") {
      options.Quiet = true;
    } else if (args[i] == "--copy") {
      options.Copy = true;
    } else if (args[i] == "--dir" && i + 1 < args.size()) {
      options.Dir = args[++i];
    }
  }
  if (options.Dir.empty()) options.Dir = zar::ParentFolder(zar::OwnProgramPath());
  return options;
}

void ShowBox(HWND owner, const std::string& text, UINT icon) {
  ::MessageBoxW(owner, zar::win32::Wide(text).c_str(), kCaption, MB_OK | icon);
}

// Copies this program into the temporary folder and starts the copy on dir.
bool StartCopy(const TOptions& options) {
  wchar_t folder[MAX_PATH + 1] = {};
  wchar_t file[MAX_PATH + 1] = {};
  if (::GetTempPathW(MAX_PATH + 1, folder) == 0 || ::GetTempFileNameW(folder, L"zun", 0, file) == 0) return false;
  std::wstring copy = file;
  ::DeleteFileW(copy.c_str());
  copy += L".exe";
  const std::string own = zar::OwnProgramPath();
  if (!::CopyFileW(zar::win32::Wide(own).c_str(), copy.c_str(), FALSE)) return false;
  std::vector<std::string> args = {zar::win32::Utf8(copy), "--copy", "--dir", options.Dir};
  if (options.Quiet) args.push_back("/S");
  return zar::SpawnDetached(args, false);
}

// The original uninstall.exe can be deleted once the process that started the copy ended.
void WaitForOriginal(const std::string& dir) {
  const std::wstring original = zar::win32::Wide(zar::JoinPath(dir, "uninstall.exe"));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const HANDLE file = ::CreateFileW(original.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      ::CloseHandle(file);
      return;
    }
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return;
    ::Sleep(100);
  }
}

// The window: one line of text and the bar; the work runs on a thread of its own and
// tells the window by messages.
struct TWindow {
  HWND Frame = nullptr;
  HWND Bar = nullptr;
};

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case kProgressMessage:
      if (self != nullptr) ::SendMessageW(self->Bar, PBM_SETPOS, wParam, 0);
      return 0;
    case kDoneMessage:
      ::DestroyWindow(window);
      return 0;
    case WM_CLOSE:
      return 0;  // the removal is not stopped half-way
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

std::string ResultText(const zar::TUninstallResult& result) {
  if (result.Complete()) return "卸载完成";
  std::string text = "卸载完成，下列文件未删除：";
  for (const std::string& path : result.Kept) text += "\n" + path + "（已被修改）";
  for (const std::string& path : result.Refused) text += "\n" + path + "（路径不安全）";
  for (const std::string& path : result.Failed) text += "\n" + path + "（不能删除）";
  return text;
}

int Uninstall(HINSTANCE instance, const TOptions& options) {
  std::string title;
  try {
    title = zar::InstalledTitle(options.Dir);
  } catch (const std::exception& error) {
    if (!options.Quiet) ShowBox(nullptr, zar::ErrorMessage(error, zar::TLanguage::Chinese), MB_ICONERROR);
    return 1;
  }
  if (!options.Quiet &&
      ::MessageBoxW(nullptr, zar::win32::Wide("确定要卸载\"" + (title.empty() ? options.Dir : title) + "\"吗？").c_str(),
                    kCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return 2;
  WaitForOriginal(options.Dir);

  TWindow window;
  if (!options.Quiet) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    ::RegisterClassExW(&windowClass);
    window.Frame = ::CreateWindowExW(0, kWindowClass, kCaption, WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT,
                                     360, 120, nullptr, nullptr, instance, nullptr);
    ::SetWindowLongPtrW(window.Frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&window));
    const HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    const HWND label = ::CreateWindowExW(0, L"STATIC", L"正在卸载，请稍候…", WS_CHILD | WS_VISIBLE, 12, 12, 320, 20,
                                         window.Frame, nullptr, instance, nullptr);
    ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    window.Bar = ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 12, 40, 320, 20, window.Frame,
                                   nullptr, instance, nullptr);
    ::SendMessageW(window.Bar, PBM_SETRANGE32, 0, kBarRange);
    ::ShowWindow(window.Frame, SW_SHOW);
  }

  zar::TUninstallResult result;
  std::string failure;
  const HWND frame = window.Frame;
  std::thread worker([&] {
    try {
      const std::unique_ptr<zar::IDesktop> desktop = zar::MakePlatformDesktop();
      zar::TUninstallOptions uninstall;
      uninstall.OnProgress = [frame](int done, int total) {
        if (frame != nullptr && total > 0)
          ::PostMessageW(frame, kProgressMessage, static_cast<WPARAM>(done * kBarRange / total), 0);
      };
      result = zar::RunUninstall(options.Dir, *desktop, uninstall);
    } catch (const std::exception& error) {
      failure = zar::ErrorMessage(error, zar::TLanguage::Chinese);
    }
    if (frame != nullptr) ::PostMessageW(frame, kDoneMessage, 0, 0);
  });
  if (frame != nullptr) {
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
  worker.join();
  const bool ok = failure.empty() && result.Complete();
  if (!options.Quiet) ShowBox(nullptr, failure.empty() ? ResultText(result) : failure, ok ? MB_ICONINFORMATION : MB_ICONWARNING);
  return ok ? 0 : 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  const TOptions options = ParseOptions(zar::ProgramArguments(__argc, __argv));
  if (!options.Copy) {
    if (StartCopy(options)) return 0;
    // Without a copy the work is done here; only this program's own file stays behind.
    return Uninstall(instance, options);
  }
  const int code = Uninstall(instance, options);
  ::MoveFileExW(zar::win32::Wide(zar::OwnProgramPath()).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  return code;
}
