// The Windows demo package's uninstaller. It removes nothing by itself: it says what the
// installation made, so that the user can remove it knowingly.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t self[32768];
  const DWORD length = ::GetModuleFileNameW(nullptr, self, 32768);
  std::wstring folder = length > 0 && length < 32768 ? std::wstring(self, length) : std::wstring(L"?");
  folder.erase(folder.find_last_of(L'\\'));
  const std::wstring text = L"要卸载演示软件，请删除下列文件和文件夹：\n"
                            L"  安装文件夹：" + folder + L"\n"
                            L"  桌面快捷方式：演示程序.lnk\n"
                            L"  开始菜单文件夹：演示软件\n"
                            L"  自启动项：HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run 下的 demo";
  ::MessageBoxW(nullptr, text.c_str(), L"提示", MB_OK | MB_ICONINFORMATION);
  return 0;
}
