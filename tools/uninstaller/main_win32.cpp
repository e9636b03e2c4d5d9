// The uninstaller a package carries as its uninstall.exe, for Windows: a question, a small
// window with a bar while the install is removed by its record, and the result.
//
// A program cannot delete its own file while it runs. Started as the installed
// uninstall.exe, it copies itself into the temporary folder, starts the copy with the
// install directory, a pipe and its own process handle, and waits: the copy does the
// work, writes its exit code into the pipe, and the original ends with that code, so a
// script that runs `uninstall.exe /S` learns the outcome when the removal is done. The
// original's own file, which cannot go while the original runs, is the one thing the copy
// removes after it: the copy waits for the original's end, removes its file and the install
// directory when that is then empty, and leaves its own file to the system's next start
// (MOVEFILE_DELAY_UNTIL_REBOOT; where that is refused it stays in the temporary folder).
//
// Arguments: [/S] (quiet: no question, no window, no result box) [--dir DIR]; the copy's
// own: --copy --report PIPE --original PROCESS --original-file PATH (inherited handles).
// Exit codes: 0 removed, 1 an error or files kept, 2 not agreed.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop/desktop.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/folder_handle.h"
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
// How long the copy waits for the original to end once it has its exit code.
constexpr DWORD kOriginalEndWait = 60000;

struct TOptions {
  bool Quiet = false;
  bool Copy = false;
  std::string Dir;
  // The copy's: the pipe for its exit code, the original's process, the original's file.
  HANDLE Report = nullptr;
  HANDLE Original = nullptr;
  std::string OriginalFile;
};

HANDLE HandleArgument(const std::string& text) {
  return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::strtoull(text.c_str(), nullptr, 10)));
}

std::string HandleText(HANDLE handle) { return std::to_string(reinterpret_cast<uintptr_t>(handle)); }

TOptions ParseOptions(const std::vector<std::string>& args) {
  TOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "/S" || args[i] == "/s") {
      options.Quiet = true;
    } else if (args[i] == "--copy") {
      options.Copy = true;
    } else if (args[i] == "--dir" && i + 1 < args.size()) {
      options.Dir = args[++i];
    } else if (args[i] == "--report" && i + 1 < args.size()) {
      options.Report = HandleArgument(args[++i]);
    } else if (args[i] == "--original" && i + 1 < args.size()) {
      options.Original = HandleArgument(args[++i]);
    } else if (args[i] == "--original-file" && i + 1 < args.size()) {
      options.OriginalFile = args[++i];
    }
  }
  if (options.Dir.empty()) options.Dir = zar::ParentFolder(zar::OwnProgramPath());
  return options;
}

void ShowBox(HWND owner, const std::string& text, UINT icon) {
  ::MessageBoxW(owner, zar::win32::Wide(text).c_str(), kCaption, MB_OK | icon);
}

// A handle closed at the end of its scope.
class THandle {
 public:
  explicit THandle(HANDLE handle = nullptr) : handle_(handle) {}
  ~THandle() { Close(); }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  HANDLE Get() const { return handle_; }
  HANDLE* Out() { return &handle_; }
  void Close() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_;
};

// Copies this program into the temporary folder, starts the copy on dir and waits for the
// exit code it reports when the removal is done. nullopt when no copy could be started.
std::optional<int> RunCopy(const TOptions& options) {
  wchar_t folder[MAX_PATH + 1] = {};
  wchar_t file[MAX_PATH + 1] = {};
  if (::GetTempPathW(MAX_PATH + 1, folder) == 0 || ::GetTempFileNameW(folder, L"zun", 0, file) == 0) return std::nullopt;
  std::wstring copy = file;
  ::DeleteFileW(copy.c_str());
  copy += L".exe";
  const std::string own = zar::OwnProgramPath();
  if (!::CopyFileW(zar::win32::Wide(own).c_str(), copy.c_str(), FALSE)) return std::nullopt;

  // The pipe's write end and this process's handle go to the copy, and nothing else.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  THandle reportRead;
  THandle reportWrite;
  THandle self;
  if (!::CreatePipe(reportRead.Out(), reportWrite.Out(), &inherit, 0) ||
      !::SetHandleInformation(reportRead.Get(), HANDLE_FLAG_INHERIT, 0) ||
      !::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentProcess(), ::GetCurrentProcess(), self.Out(), SYNCHRONIZE,
                         TRUE, 0))
    return std::nullopt;
  HANDLE inherited[] = {reportWrite.Get(), self.Get()};
  SIZE_T size = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> attributeBytes(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeBytes.data());
  if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &size)) return std::nullopt;
  const bool listed = ::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                  sizeof inherited, nullptr, nullptr);
  std::vector<std::string> args = {zar::win32::Utf8(copy), "--copy",     "--dir",         options.Dir,
                                   "--report",              HandleText(reportWrite.Get()), "--original",
                                   HandleText(self.Get()),  "--original-file",             own};
  if (options.Quiet) args.push_back("/S");
  std::wstring line = zar::win32::CommandLine(args);
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.lpAttributeList = attributes;
  PROCESS_INFORMATION process{};
  // The copy works from the temporary folder: a process whose current folder is the
  // install directory would keep the directory from going.
  const bool started = listed && ::CreateProcessW(copy.c_str(), line.data(), nullptr, nullptr, TRUE,
                                                  EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT, nullptr,
                                                  folder, &startup.StartupInfo, &process);
  ::DeleteProcThreadAttributeList(attributes);
  if (!started) return std::nullopt;
  THandle copyProcess(process.hProcess);
  ::CloseHandle(process.hThread);
  // Only the copy holds the write end now: the pipe ends when the copy does.
  reportWrite.Close();
  uint8_t code = 0;
  DWORD got = 0;
  if (::ReadFile(reportRead.Get(), &code, 1, &got, nullptr) && got == 1) return code;
  // The copy ended without a word: its own exit code, or a failure.
  ::WaitForSingleObject(copyProcess.Get(), INFINITE);
  DWORD exitCode = 1;
  ::GetExitCodeProcess(copyProcess.Get(), &exitCode);
  return exitCode == 0 ? 1 : static_cast<int>(exitCode);
}

// The original's file, found unchanged by the removal, inside the folder it lies in
// (opened without following a reparse point), and then the install directory when
// nothing is left in it, as the removal itself leaves it.
void RemoveOriginal(const TOptions& options) {
  try {
    const zar::TFolderHandle folder = zar::TFolderHandle::Open(zar::ParentFolder(options.OriginalFile));
    folder.RemoveFile(zar::BaseName(options.OriginalFile));
  } catch (const std::exception&) {
    return;
  }
  if (!zar::IsSymbolicLink(options.Dir) && zar::FolderNames(options.Dir).empty()) zar::RemovePath(options.Dir);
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

// Whether two paths name one file as Windows compares names: "/" and "\\" alike, letter
// case ignored.
bool SamePath(std::string a, std::string b) {
  std::replace(a.begin(), a.end(), '/', '\\');
  std::replace(b.begin(), b.end(), '/', '\\');
  const std::wstring wa = zar::win32::Wide(a);
  const std::wstring wb = zar::win32::Wide(b);
  return ::CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(), static_cast<int>(wb.size()), TRUE) ==
         CSTR_EQUAL;
}

// originalLeft: set when the original's file, unchanged, could not go because the
// original still runs; the copy removes it once the original ended.
int Uninstall(HINSTANCE instance, const TOptions& options, bool* originalLeft) {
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
  if (!options.OriginalFile.empty()) {
    const auto running = std::find_if(result.Failed.begin(), result.Failed.end(),
                                      [&](const std::string& path) { return SamePath(path, options.OriginalFile); });
    if (running != result.Failed.end()) {
      result.Failed.erase(running);
      *originalLeft = true;
    }
  }
  const bool ok = failure.empty() && result.Complete();
  if (!options.Quiet) ShowBox(nullptr, failure.empty() ? ResultText(result) : failure, ok ? MB_ICONINFORMATION : MB_ICONWARNING);
  return ok ? 0 : 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  const TOptions options = ParseOptions(zar::ProgramArguments(__argc, __argv));
  bool originalLeft = false;
  if (!options.Copy) {
    if (const std::optional<int> code = RunCopy(options)) return *code;
    // Without a copy the work is done here; only this program's own file stays behind.
    return Uninstall(instance, options, &originalLeft);
  }
  const int code = Uninstall(instance, options, &originalLeft);
  // The original ends with this code as soon as it reads it.
  if (options.Report != nullptr) {
    const auto byte = static_cast<uint8_t>(code);
    DWORD written = 0;
    ::WriteFile(options.Report, &byte, 1, &written, nullptr);
    ::CloseHandle(options.Report);
  }
  if (options.Original != nullptr) {
    ::WaitForSingleObject(options.Original, kOriginalEndWait);
    ::CloseHandle(options.Original);
  }
  if (originalLeft) RemoveOriginal(options);
  ::MoveFileExW(zar::win32::Wide(zar::OwnProgramPath()).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  return code;
}
