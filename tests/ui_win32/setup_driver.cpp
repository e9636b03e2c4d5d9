// Drives setup.exe as a user would: starts it in the current folder, checks the window
// against the layout table, goes through the licence and parameters pages, installs with
// the offered network types, answers the quit question with No once, takes a screenshot
// of each page and ends with 完成. Prints one "ok: …" or "FAILED: …" line per check and
// the install log; exits with the number of failed checks.
//
// Usage: setup_driver <folder for the screenshots, as Windows sees it> [<DPI>]
// With a DPI (the screen's, as the prefix sets it) the driver checks the window against
// the layout scaled to it, keeps screenshots of the licence and parameters pages named
// with the scale (windows-licence-150.png) and ends the wizard with 取消.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32_text.h"
#include "ui_win32/driver_support.h"
#include "ui_win32/png_file.h"
#include "ui_win32/wizard_layout.h"

namespace {

namespace layout = zar::layout;
using namespace zar::driver;
using zar::win32::Utf8;
using zar::win32::Wide;

constexpr int kIdBase = 1000;
// The DPI the window is expected at; the layout's pixels are those of 96 DPI.
int dpi = 96;

int Scaled(int pixels) { return MulDiv(pixels, dpi, 96); }

// The width a caption needs in the font the layout names, at the expected DPI.
int CaptionWidth(const layout::TControlRow& row) {
  const bool title = row.Font == layout::TFont::Title;
  const HFONT font = CreateFontW(-Scaled(title ? layout::kTitleHeight : layout::kNormalHeight), 0, 0, 0,
                                 title ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                 Wide(title ? layout::kTitleFace : layout::kNormalFace).c_str());
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font);
  const std::wstring text = Wide(row.Caption);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(font);
  // A box's caption starts right of the box.
  return extent.cx + (row.Kind == layout::TKind::CheckBox ? Scaled(13) : 0);
}

struct TControls {
  HWND Form = nullptr;
  std::vector<HWND> ById = std::vector<HWND>(layout::kControlCount);
};

TControls FindControls(HWND form) {
  TControls controls;
  controls.Form = form;
  EnumChildWindows(
      form,
      [](HWND child, LPARAM param) -> BOOL {
        auto& c = *reinterpret_cast<TControls*>(param);
        const int id = GetDlgCtrlID(child) - kIdBase;
        if (id >= 0 && id < layout::kControlCount) c.ById[static_cast<size_t>(id)] = child;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&controls));
  return controls;
}

RECT PlaceInParent(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool Shown(HWND control) { return (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

void Screenshot(HWND form, const std::string& path) {
  SetForegroundWindow(form);
  RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(700);
  // The client area: without a window manager the frame is not drawn.
  RECT rect{};
  GetClientRect(form, &rect);
  MapWindowPoints(form, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  GdiFlush();
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  std::vector<uint8_t> rgb;
  for (int y = 0; y < height; ++y) {
    const auto* row = static_cast<const uint8_t*>(bits) + stride * static_cast<size_t>(y);
    for (int x = 0; x < width; ++x) rgb.insert(rgb.end(), {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]});
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  zar::test::WritePng(path, width, height, rgb);
  Print("screenshot: " + path);
}

void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

// One string of a program's version resource, in one language block ("080404b0").
std::string VersionString(const std::vector<char>& info, const std::wstring& block, const std::wstring& name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = L"\\StringFileInfo\\" + block + L"\\" + name;
  if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) return {};
  return Utf8(std::wstring_view(static_cast<const wchar_t*>(value), length - 1));
}

// A program of the system carries the system's icon in every size and a version
// resource in English and in Chinese.
void CheckResources(const std::wstring& file, const std::string& english, const std::string& chinese) {
  const std::string name = Utf8(file);
  const HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) {
    Check(false, "cannot open " + name);
    return;
  }
  std::vector<int> sizes;
  if (const HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON); group != nullptr) {
    // The icon group: a 6-byte head, then 14 bytes an image whose first byte is its
    // width (0 for 256).
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(module, group)));
    const int count = bytes[4] | (bytes[5] << 8);
    for (int i = 0; i < count; ++i) sizes.push_back(bytes[6 + 14 * i] == 0 ? 256 : bytes[6 + 14 * i]);
  }
  std::sort(sizes.begin(), sizes.end());
  const HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0));
  Check(sizes == std::vector<int>{16, 24, 32, 48, 256} && icon != nullptr, name + " carries its icon in 16 to 256 pixels");
  if (icon != nullptr) DestroyIcon(icon);
  FreeLibrary(module);

  std::vector<char> info(GetFileVersionInfoSizeW(file.c_str(), nullptr));
  if (info.empty() || !GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(info.size()), info.data())) {
    Check(false, name + " has a version resource");
    return;
  }
  const WORD* translations = nullptr;
  UINT length = 0;
  std::vector<WORD> languages;
  if (VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(const_cast<WORD**>(&translations)),
                     &length)) {
    for (UINT i = 0; i + 1 < length / sizeof(WORD); i += 2) languages.push_back(translations[i]);
  }
  Check(languages == std::vector<WORD>{0x0409, 0x0804}, name + " names English and Chinese versions");
  Check(VersionString(info, L"040904b0", L"FileDescription") == english &&
            VersionString(info, L"080404b0", L"FileDescription") == chinese &&
            VersionString(info, L"080404b0", L"FileVersion") == VersionString(info, L"040904b0", L"FileVersion") &&
            !VersionString(info, L"080404b0", L"FileVersion").empty(),
        name + " version resource reads back: " + VersionString(info, L"080404b0", L"FileDescription") + " " +
            VersionString(info, L"080404b0", L"FileVersion"));
}

// Keys as a user types them: real input to the foreground window, the wizard's.
struct TKeyboard {
  HANDLE Process;
  DWORD Thread;
  HWND Form;

  void Press(WORD key, bool shift = false) const {
    SetForegroundWindow(Form);
    std::vector<INPUT> inputs;
    const auto add = [&](WORD vk, bool up) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = vk;
      input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
      input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      inputs.push_back(input);
    };
    if (shift) add(VK_SHIFT, false);
    add(key, false);
    add(key, true);
    if (shift) add(VK_SHIFT, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    WaitForInputIdle(Process, 2000);
    Sleep(150);
  }

  HWND Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(Thread, &info) ? info.hwndFocus : nullptr;
  }

  // Tab (or Shift+Tab) until target has the focus; every stop on the way must be a
  // shown control.
  bool TabTo(HWND target, bool back = false) const {
    for (int step = 0; step < 24; ++step) {
      const HWND focus = Focus();
      if (focus == target) return true;
      if (focus != nullptr && !IsWindowVisible(focus)) {
        Check(false, "the focus is on a hidden control (id " + std::to_string(GetDlgCtrlID(focus) - kIdBase) + ")");
        return false;
      }
      Press(VK_TAB, back);
    }
    return Focus() == target;
  }
};

// Every control of the layout is still there, the page still shows, no question came up.
bool AllControlsStand(DWORD processId, const std::vector<HWND>& controls, HWND page) {
  for (const layout::TControlRow& row : layout::kControls) {
    const HWND control = controls[row.Id];
    if (!IsWindow(control)) return false;
    if (row.Parent != layout::kNone && GetParent(control) != controls[row.Parent]) return false;
  }
  return IsWindowVisible(page) && FindTopLevel(processId, L"#32770") == nullptr;
}

// Esc, then Enter, in a text of the shown page: the page stays whole, no button is pressed.
void EscIn(const TKeyboard& keys, DWORD processId, const std::vector<HWND>& controls, layout::TControlId text,
           layout::TControlId page) {
  const std::string name = layout::kControls[text].Name;
  if (!keys.TabTo(controls[text])) {
    Check(false, "Tab reaches " + name);
    return;
  }
  keys.Press(VK_ESCAPE);
  Check(AllControlsStand(processId, controls, controls[page]) && keys.Focus() == controls[text],
        "Esc in " + name + " leaves every control in place");
  keys.Press(VK_TAB);
  Check(keys.Focus() != controls[text] && IsWindowVisible(keys.Focus()), "Tab moves on from " + name);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2 && argc != 3) {
    Print("usage: setup_driver <screenshot folder> [<DPI>]");
    return 2;
  }
  const std::string shots = Utf8(argv[1]);
  const bool scaledRun = argc == 3;
  if (scaledRun) dpi = std::stoi(argv[2]);
  const std::string scale = std::to_string(dpi * 100 / 96);
  // The driver sees physical pixels, as the wizard (aware of every monitor's DPI) does.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  PROCESS_INFORMATION process{};
  const HWND form = StartSetup(process);
  if (form == nullptr) return 1;
  const TControls c = FindControls(form);
  if (!scaledRun) {
    CheckResources(L"setup.exe", "zarsetup wizard", "zarsetup 安装向导");
    CheckResources(L"zar.exe", "zar package archive tool", "zar 安装包归档工具");
  }

  // The window and the layout.
  Check(!Text(form).empty() && Text(form) != layout::kFormCaption, "window title: " + Text(form));
  RECT client{};
  GetClientRect(form, &client);
  Check(client.right == Scaled(layout::kClientWidth) && client.bottom == Scaled(layout::kClientHeight),
        "client size at " + scale + " %: " + std::to_string(client.right) + "x" + std::to_string(client.bottom));
  const LONG style = GetWindowLongW(form, GWL_STYLE);
  Check((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)) == 0 && (style & WS_SYSMENU) != 0,
        "fixed frame with a close box only");
  int misplaced = 0;
  for (const layout::TControlRow& row : layout::kControls) {
    const HWND control = c.ById[row.Id];
    if (control == nullptr) {
      Check(false, std::string("control ") + row.Name + " exists");
      continue;
    }
    const RECT place = PlaceInParent(control);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    bool placed = place.left == Scaled(row.X) && place.top == Scaled(row.Y);
    if (row.Id == layout::Label6) placed = place.top == Scaled(row.Y);  // start-up may move it
    if (row.Kind == layout::TKind::Label || row.Kind == layout::TKind::CheckBox) {
      // Captions grow their control where the substitute font is larger.
      placed = placed && width >= Scaled(row.W) && height >= Scaled(row.H);
      if (row.Caption != nullptr && row.Id != layout::Label6 && width < CaptionWidth(row))
        Check(false, std::string(row.Name) + " holds its caption: " + std::to_string(width) + " < " +
                         std::to_string(CaptionWidth(row)));
    } else {
      placed = placed && width == Scaled(row.W) && height == Scaled(row.H);
    }
    if (!placed) {
      Check(false, std::string(row.Name) + " at its place and size: " + std::to_string(place.left) + "," +
                       std::to_string(place.top) + " " + std::to_string(width) + "x" + std::to_string(height));
      ++misplaced;
    }
    const bool titled = row.Kind == layout::TKind::Label || row.Kind == layout::TKind::Button ||
                        (row.Kind == layout::TKind::CheckBox && row.Id != layout::rbtn1);
    if (titled && row.Id != layout::Label6 && Text(control) != row.Caption)
      Check(false, std::string(row.Name) + " caption " + Text(control));
  }
  Check(misplaced == 0, "every control of the layout at its place and size");
  // Tab walks the children of each parent in window order: the layout's tab order.
  for (const layout::TControlRow& parent : layout::kControls) {
    std::vector<std::pair<int, std::string>> expected;
    for (const layout::TControlRow& row : layout::kControls) {
      const bool stop = row.Kind == layout::TKind::Button || row.Kind == layout::TKind::CheckBox ||
                        row.Kind == layout::TKind::Edit || row.Kind == layout::TKind::Memo;
      if (row.Parent == parent.Id && stop) expected.emplace_back(row.TabOrder, row.Name);
    }
    if (expected.empty()) continue;
    std::sort(expected.begin(), expected.end());
    std::string want;
    for (const auto& [order, name] : expected) want += name + " ";
    std::string got;
    for (HWND child = GetWindow(c.ById[parent.Id], GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      if ((GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP) == 0) continue;
      const int id = GetDlgCtrlID(child) - kIdBase;
      if (id >= 0 && id < layout::kControlCount) got += std::string(layout::kControls[static_cast<size_t>(id)].Name) + " ";
    }
    Check(got == want, std::string("tab order in ") + parent.Name + ": " + got);
  }
  Check(Shown(c.ById[layout::TabSheet1]) && !Shown(c.ById[layout::TabSheet2]) && !Shown(c.ById[layout::TabSheet3]),
        "the licence page shows");
  Check(!IsWindowEnabled(c.ById[layout::BitBtn1]), "我接受 starts disabled");
  const TKeyboard keys{process.hProcess, process.dwThreadId, form};
  Check(keys.Focus() == c.ById[layout::Btnclose], "the licence page starts at its first enabled control, 取消");
  Check((SendMessageW(c.ById[layout::Btnclose], WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0,
        "the focused control shows its focus mark");
  Screenshot(form, shots + "\\windows-licence" + (scaledRun ? "-" + scale : "") + ".png");
  if (scaledRun) {
    SendMessageW(c.ById[layout::CheckBox1], BM_CLICK, 0, 0);
    SendMessageW(c.ById[layout::BitBtn1], BM_CLICK, 0, 0);
    Check(Shown(c.ById[layout::TabSheet2]), "我接受 shows the parameters page");
    Screenshot(form, shots + "\\windows-parameters-" + scale + ".png");
    Click(c.ById[layout::BitBtn4]);
    HWND box = nullptr;
    Check(WaitFor([&] { return (box = FindTopLevel(process.dwProcessId, L"#32770")) != nullptr; }, 10000),
          "取消 asks first");
    if (box != nullptr) Click(GetDlgItem(box, IDYES));
    DWORD code = 0;
    Check(WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0 && GetExitCodeProcess(process.hProcess, &code) &&
              code == 2,
          "Yes ends the program with exit code 2");
    return Failures();
  }

  // Licence page: ticking enables the button, unticking keeps it enabled and it does nothing.
  SendMessageW(c.ById[layout::CheckBox1], BM_CLICK, 0, 0);
  Check(IsWindowEnabled(c.ById[layout::BitBtn1]) != FALSE, "ticking the licence box enables 我接受");
  SendMessageW(c.ById[layout::CheckBox1], BM_CLICK, 0, 0);
  SendMessageW(c.ById[layout::BitBtn1], BM_CLICK, 0, 0);
  Check(IsWindowEnabled(c.ById[layout::BitBtn1]) && Shown(c.ById[layout::TabSheet1]),
        "unticked: 我接受 stays enabled and does nothing");
  Check(SendMessageW(c.ById[layout::CheckBox1], BM_GETCHECK, 0, 0) == BST_UNCHECKED, "the licence box is unticked again");

  // From here on the keyboard alone: Tab, Shift+Tab and Space.
  EscIn(keys, process.dwProcessId, c.ById, layout::Memo1, layout::TabSheet1);
  Check(keys.TabTo(c.ById[layout::CheckBox1]), "Tab reaches the licence box");
  keys.Press(VK_SPACE);
  Check(SendMessageW(c.ById[layout::CheckBox1], BM_GETCHECK, 0, 0) == BST_CHECKED, "Space ticks the licence box");
  Check(keys.TabTo(c.ById[layout::BitBtn1], true), "Shift+Tab reaches 我接受");
  keys.Press(VK_RETURN);
  keys.Press(VK_ESCAPE);
  Check(Shown(c.ById[layout::TabSheet1]) && FindTopLevel(process.dwProcessId, L"#32770") == nullptr,
        "Enter and Esc press no button");
  keys.Press(VK_SPACE);
  Check(Shown(c.ById[layout::TabSheet2]) && !Shown(c.ById[layout::TabSheet1]), "我接受 shows the parameters page");
  const HWND firstType = Shown(c.ById[layout::rbtn1]) ? c.ById[layout::rbtn1] : c.ById[layout::rbtn2];
  Check(keys.Focus() == firstType, "the parameters page starts at its first shown control");

  // Parameters page: the offered types, the directory, the quit question answered No.
  Print("Edit1: " + Text(c.ById[layout::Edit1]));
  Check(!Text(c.ById[layout::Edit1]).empty() && Text(c.ById[layout::Edit1]) != "Edit1",
        "start-up proposed an install directory");
  for (const layout::TControlId box : {layout::rbtn2, layout::rbtn3}) {
    if (!Shown(c.ById[box])) continue;
    Check(keys.TabTo(c.ById[box]), std::string("Tab reaches ") + layout::kControls[box].Name);
    keys.Press(VK_SPACE);
    Check(SendMessageW(c.ById[box], BM_GETCHECK, 0, 0) == BST_CHECKED,
          std::string("Space ticks ") + layout::kControls[box].Name);
  }
  EscIn(keys, process.dwProcessId, c.ById, layout::Edit1, layout::TabSheet2);
  EscIn(keys, process.dwProcessId, c.ById, layout::Memo2, layout::TabSheet2);
  Check(Shown(c.ById[layout::rbtn2]) && Shown(c.ById[layout::rbtn3]) && !Shown(c.ById[layout::rbtn1]),
        "the network types are offered, the single-machine type is not");
  Click(c.ById[layout::BitBtn4]);
  HWND box = nullptr;
  Check(WaitFor([&] { return (box = FindTopLevel(process.dwProcessId, L"#32770")) != nullptr; }, 10000),
        "取消 asks first");
  if (box != nullptr) {
    Check(Text(box) == "提示" && Text(GetDlgItem(box, 0xFFFF)) == "您确实要退出安装程序吗？" &&
              GetDlgItem(box, IDYES) != nullptr && GetDlgItem(box, IDNO) != nullptr,
          "the question: " + Text(GetDlgItem(box, 0xFFFF)));
    Click(GetDlgItem(box, IDNO));
    Check(WaitFor([&] { return FindTopLevel(process.dwProcessId, L"#32770") == nullptr; }, 10000) &&
              Shown(c.ById[layout::TabSheet2]),
          "No leaves the parameters page as it was");
  }
  Screenshot(form, shots + "\\windows-parameters.png");

  // The install run.
  Check(keys.TabTo(c.ById[layout::BitBtn3], true), "Shift+Tab reaches 安装");
  keys.Press(VK_SPACE);
  Check(WaitFor([&] { return Shown(c.ById[layout::TabSheet3]); }), "安装 shows the install page");
  Check(WaitFor([&] { return Text(c.ById[layout::Label8]) != "程序安装过程中，请不要随意中断。"; }, 60000),
        "the run ends");
  Check(WaitFor([&] { return IsWindowEnabled(c.ById[layout::BitBtn7]) != FALSE; }), "完成 is enabled after the run");
  Check(Text(c.ById[layout::Label8]) == "程序己安装成功，请点击完成按纽", "the run succeeded: " + Text(c.ById[layout::Label8]));
  Print("log:");
  Print(Text(c.ById[layout::Memo3]));
  Print("end of log");
  Screenshot(form, shots + "\\windows-install.png");

  // The line below the buttons paints under them: the top edge of 关闭 stays a button's
  // edge, not the face colour the line's window fills itself with.
  RedrawWindow(c.ById[layout::Bevel4], nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  Sleep(300);
  RECT close{};
  GetWindowRect(c.ById[layout::BitBtn8], &close);
  const HDC screen = GetDC(nullptr);
  const COLORREF edge = GetPixel(screen, (close.left + close.right) / 2, close.top);
  ReleaseDC(nullptr, screen);
  Check(edge != GetSysColor(COLOR_BTNFACE), "the line of Bevel4 leaves the top edge of 关闭 whole");

  EscIn(keys, process.dwProcessId, c.ById, layout::Memo3, layout::TabSheet3);
  Check(keys.TabTo(c.ById[layout::BitBtn7]), "Tab reaches 完成");
  keys.Press(VK_SPACE);
  DWORD code = 1;
  Check(WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0 && GetExitCodeProcess(process.hProcess, &code) &&
            code == 0,
        "完成 ends the program with exit code 0");
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return Failures();
}
