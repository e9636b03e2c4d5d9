// Uninstalls as a user would: starts the given uninstall.exe without /S, answers its
// question by clicking 是 or 否, and after 是 checks the result box, which names the file
// the user changed, and closes it. Prints one "ok: …" or "FAILED: …" line per check and
// exits with the number of failed checks. What is left on the machine is for the caller
// to compare.
//
// Arguments: yes|no UNINSTALL_EXE [CHANGED_FILE] (the path the result box names).
//
// The installed uninstall.exe hands the work to a copy of itself in the temporary folder
// and waits for it: the boxes belong to another process, found by class and caption, and
// the original ends with the copy's exit code.

#include <string>

#include "platform/win32_text.h"
#include "ui_win32/driver_support.h"

namespace {

using namespace zar::driver;
using zar::win32::Utf8;

constexpr wchar_t kBoxClass[] = L"#32770";
constexpr wchar_t kCaption[] = L"卸载程序";
constexpr int kBoxText = 0xFFFF;
constexpr char kQuestion[] = "确定要卸载\"演示软件\"吗？";
constexpr char kKeptHeading[] = "卸载完成，下列文件未删除：";

// The process of a window, opened to wait for its end and read its exit code.
HANDLE OpenOwner(HWND window) {
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  return OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
}

bool Ended(HANDLE process, int milliseconds) {
  return WaitForSingleObject(process, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
}

DWORD ExitCode(HANDLE process) {
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process, &code);
  return code;
}

void Click(HWND box, int button) {
  const HWND control = GetDlgItem(box, button);
  if (control != nullptr) {
    PostMessageW(control, BM_CLICK, 0, 0);
  } else {
    PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::string answer = argc >= 3 ? Utf8(argv[1]) : "";
  if (answer != "yes" && answer != "no") {
    Print("FAILED: usage: uninstall_driver yes|no UNINSTALL_EXE [CHANGED_FILE]");
    return 1;
  }
  const bool agree = answer == "yes";
  const std::string changed = argc >= 4 ? Utf8(argv[3]) : "";

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  std::wstring command = L"\"" + std::wstring(argv[2]) + L"\"";
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    Print("FAILED: cannot start " + Utf8(argv[2]));
    return 1;
  }
  CloseHandle(started.hThread);
  const HANDLE original = started.hProcess;

  HWND question = nullptr;
  Check(WaitFor([&] { return (question = FindTopLevel(kBoxClass, kCaption)) != nullptr; }), "the question opens");
  if (question == nullptr) return Failures();
  Check(!Ended(original, 0), "uninstall.exe waits while its copy asks");
  const std::string asked = Text(GetDlgItem(question, kBoxText));
  Check(asked == kQuestion, "the question: " + asked);
  const HANDLE copy = OpenOwner(question);
  Check(copy != nullptr, "the copy's process can be watched");
  Click(question, agree ? IDYES : IDNO);

  if (agree) {
    HWND result = nullptr;
    const auto resultShown = [&] {
      result = FindTopLevel(kBoxClass, kCaption);
      return result != nullptr && result != question;
    };
    Check(WaitFor(resultShown, 120000), "the result box opens");
    if (result != nullptr && result != question) {
      const std::string told = Text(GetDlgItem(result, kBoxText));
      Check(told.rfind(kKeptHeading, 0) == 0, "the result says the removal is done with files kept: " + told);
      Check(!changed.empty() && told.find("\n" + changed + "（已被修改）") != std::string::npos,
            "the result names the changed file " + changed);
      Click(result, IDOK);
    }
  }
  if (copy != nullptr) {
    const bool ended = Ended(copy, 60000);
    const DWORD code = ExitCode(copy);
    // Files kept: the removal was not complete (1); not agreed: 2.
    const DWORD expected = agree ? 1 : 2;
    Check(ended && code == expected, "the copy ends with exit code " + std::to_string(expected) + " (was " +
                                         (ended ? std::to_string(code) : std::string("still running")) + ")");
    CloseHandle(copy);
  }
  const bool originalEnded = Ended(original, 60000);
  const DWORD originalCode = ExitCode(original);
  const DWORD expected = agree ? 1 : 2;
  Check(originalEnded && originalCode == expected,
        "uninstall.exe ends with its copy's exit code " + std::to_string(expected) + " (was " +
            (originalEnded ? std::to_string(originalCode) : std::string("still running")) + ")");
  CloseHandle(original);
  return Failures();
}
