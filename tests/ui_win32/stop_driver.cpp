// Stops a running install of setup.exe as a user would: starts it in the current folder,
// accepts the licence, clicks 安装, waits until files are being written, clicks 关闭 and
// answers the stop question with 是. Prints one "ok: …" or "FAILED: …" line per check and
// the install log; exits with the number of failed checks. What the machine looks like
// afterwards is for the caller to compare.

#include <string>
#include <vector>

#include "platform/win32_text.h"
#include "ui_win32/driver_support.h"
#include "ui_win32/wizard_layout.h"

namespace {

namespace layout = zar::layout;
using namespace zar::driver;
using zar::win32::Utf8;

constexpr int kIdBase = 1000;

std::vector<HWND> FindControls(HWND form) {
  std::vector<HWND> byId(layout::kControlCount);
  EnumChildWindows(
      form,
      [](HWND child, LPARAM param) -> BOOL {
        auto& found = *reinterpret_cast<std::vector<HWND>*>(param);
        const int id = GetDlgCtrlID(child) - kIdBase;
        if (id >= 0 && id < layout::kControlCount) found[static_cast<size_t>(id)] = child;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&byId));
  return byId;
}

bool Shown(HWND control) { return (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

}  // namespace

int wmain() {
  PROCESS_INFORMATION process{};
  const HWND form = StartSetup(process);
  if (form == nullptr) return 1;
  const std::vector<HWND> c = FindControls(form);
  SendMessageW(c[layout::CheckBox1], BM_CLICK, 0, 0);
  SendMessageW(c[layout::BitBtn1], BM_CLICK, 0, 0);
  Check(Shown(c[layout::TabSheet2]), "the parameters page shows");
  PostMessageW(c[layout::BitBtn3], BM_CLICK, 0, 0);
  // Two files in place, the run going on: the package is large enough that it is not
  // over before the question is answered.
  Check(WaitFor([&] { return Count(Text(c[layout::Memo3]), "己生成") >= 2; }, 120000), "files are being written");
  PostMessageW(c[layout::BitBtn8], BM_CLICK, 0, 0);
  HWND box = nullptr;
  Check(WaitFor([&] { return (box = FindTopLevel(process.dwProcessId, L"#32770")) != nullptr; }, 10000),
        "关闭 asks first");
  if (box != nullptr) {
    Check(Text(GetDlgItem(box, 0xFFFF)) == "安装尚未完成，确定要中断安装吗？",
          "the question: " + Text(GetDlgItem(box, 0xFFFF)));
    PostMessageW(GetDlgItem(box, IDYES), BM_CLICK, 0, 0);
  }
  std::string log;
  DWORD code = 1;
  // The log as last read before the window went (its very last lines may come after).
  const bool ended = WaitFor(
      [&] {
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) return true;
        if (std::string shown = IsWindow(c[layout::Memo3]) ? Text(c[layout::Memo3]) : ""; !shown.empty()) log = shown;
        return false;
      },
      60000);
  const bool exited = ended && GetExitCodeProcess(process.hProcess, &code);
  Check(exited && code == 2, "是 stops the run and ends the program with exit code 2 (was " + std::to_string(code) + ")");
  Print("log:");
  Print(log);
  Print("end of log");
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return Failures();
}
