#include "ui_win32/win32_wizard_form.h"

// After windows.h, which win32_wizard_form.h brings.
#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "formats/string_grid.h"
#include "wizard/memory_wizard_state.h"
#include "ui_win32/win32_prompts.h"
#include "ui_win32/win32_window_thread.h"

namespace zar {

namespace {

constexpr wchar_t kFormClass[] = L"TFrmsetup";
constexpr wchar_t kPanelClass[] = L"TPanel";
// Gives "完成" back once the double-click time after "安装" has passed; the window
// thread's own timer is 1.
constexpr UINT_PTR kFinishTimer = 2;
// Control ids: the layout row plus this, so that no control gets id 0.
constexpr int kIdBase = 1000;
constexpr COLORREF kBlue = RGB(0, 0, 255);
// What a TPanel window draws: pages nothing, panels the raised edge, bevels the etched
// line along their top edge.
constexpr LONG_PTR kRaisedEdge = 1;
constexpr LONG_PTR kTopLine = 2;
// A control's WM_COMMAND as its panel hands it to the form. The form's own WM_COMMAND
// comes from the dialog keys (IDOK for Enter, IDCANCEL for Esc, a click for the focused
// button) and is dropped: no key presses a button but Space.
constexpr UINT kControlCommand = WM_APP + 16;

using layout::TControlId;
using layout::TControlRow;
using layout::TKind;

// The frame: fixed, a close box, no minimise or maximise box.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
// The layout table's pixels are those of a 96 DPI screen.
constexpr UINT kLayoutDpi = 96;

HFONT MakeFont(const char* face, int height, bool title) {
  return CreateFontW(-height, 0, 0, 0, title ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     static_cast<BYTE>((title ? FIXED_PITCH : DEFAULT_PITCH) | FF_DONTCARE), win32::Wide(face).c_str());
}

// Whether a window can take the focus as the dialog keys see it: shown and enabled. A
// page that is not shown hides its controls from Tab even where their own flag says
// visible.
bool TakesFocus(HWND window) {
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  return (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

// The first control that Tab reaches inside container: children in window order (the
// layout's tab order), into panels, past hidden and disabled windows, as the dialog keys
// walk them; nullptr where none takes the focus.
HWND FirstTabStop(HWND container) {
  for (HWND child = GetWindow(container, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!TakesFocus(child)) continue;
    if ((GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0) {
      if (const HWND inner = FirstTabStop(child); inner != nullptr) return inner;
    } else if ((GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP) != 0) {
      return child;
    }
  }
  return nullptr;
}

// A multi-line edit asks for every key, so Tab would stay inside it and Esc would reach
// it, which then closes its parent. Tab and Esc are left to the dialog keys: Tab moves
// on, Esc presses nothing.
LRESULT CALLBACK MemoKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  if (message == WM_GETDLGCODE) {
    LRESULT code = DefSubclassProc(window, message, wParam, lParam);
    const auto* key = reinterpret_cast<const MSG*>(lParam);
    if (key != nullptr && (key->message == WM_KEYDOWN || key->message == WM_CHAR) &&
        (key->wParam == VK_TAB || key->wParam == VK_ESCAPE)) {
      code &= ~(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_WANTTAB);
    }
    return code & ~DLGC_WANTTAB;
  }
  if ((message == WM_KEYDOWN || message == WM_CHAR) && wParam == VK_ESCAPE) return 0;
  return DefSubclassProc(window, message, wParam, lParam);
}

// No button is a default button: the dialog keys would otherwise make the focused one the
// default, drawn as such and pressed by Enter.
LRESULT CALLBACK ButtonKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  if (message == WM_GETDLGCODE) {
    LRESULT code = DefSubclassProc(window, message, wParam, lParam);
    if ((code & DLGC_DEFPUSHBUTTON) != 0) code = (code & ~DLGC_DEFPUSHBUTTON) | DLGC_UNDEFPUSHBUTTON;
    return code;
  }
  if (message == BM_SETSTYLE && (wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
    wParam = (wParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_PUSHBUTTON;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

// The multi-line text of a memo, with the line breaks an edit control shows.
std::wstring MemoText(const char* text) {
  std::wstring wide;
  for (const wchar_t c : win32::Wide(text)) {
    if (c == L'\n') wide += L'\r';
    wide += c;
  }
  return wide;
}

}  // namespace

struct TFrmsetupWin32::TAdapters {
  explicit TAdapters(const std::array<HWND, layout::kControlCount>& c)
      : Memo2(c[layout::Memo2]),
        Memo3(c[layout::Memo3]),
        rbtn1(c[layout::rbtn1]),
        rbtn2(c[layout::rbtn2]),
        rbtn3(c[layout::rbtn3]),
        Label6(c[layout::Label6]),
        Label8(c[layout::Label8]),
        pbar(c[layout::pbar]) {}

  TWinMemo Memo2;
  TWinMemo Memo3;
  // The data page is never shown: its settings lines and file table have no window.
  TMemoryMemo Memo4{{"Memo4"}};
  TStringGrid SGrid1;
  TWinCheckBox rbtn1;
  TWinCheckBox rbtn2;
  TWinCheckBox rbtn3;
  TWinLabel Label6;
  TWinLabel Label8;
  TWinProgressBar pbar;
};

void TFrmsetupWin32::RegisterClasses(HINSTANCE instance) {
  WNDCLASSEXW form{};
  form.cbSize = sizeof(form);
  form.lpfnWndProc = &TFrmsetupWin32::FormProc;
  form.hInstance = instance;
  form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  form.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  // The program's own icon, resource 1 (cmake/windows_program.cmake).
  form.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  form.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  form.lpszClassName = kFormClass;
  RegisterClassExW(&form);
  WNDCLASSEXW panel = form;
  panel.lpfnWndProc = &TFrmsetupWin32::PanelProc;
  panel.hIcon = nullptr;
  panel.hIconSm = nullptr;
  panel.lpszClassName = kPanelClass;
  RegisterClassExW(&panel);
}

TFrmsetupWin32::TFrmsetupWin32(IDesktop& desktop) {
  acceptBrush_.reset(CreateSolidBrush(GetSysColor(COLOR_GRADIENTACTIVECAPTION)));
  // Made first, at the layout's own size, to learn the DPI of the screen it is on; then
  // the layout is scaled to that DPI.
  window_ = CreateWindowExW(kFormExStyle, kFormClass, win32::Wide(layout::kFormCaption).c_str(), kFormStyle,
                            CW_USEDEFAULT, CW_USEDEFAULT, layout::kClientWidth, layout::kClientHeight, nullptr,
                            nullptr, GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) throw win32::Win32Error(TFileAction::MakeWindow, "", GetLastError());
  dpi_ = GetDpiForWindow(window_);
  if (dpi_ == 0) dpi_ = kLayoutDpi;
  MakeFonts();
  // Centred on the screen's work area.
  const SIZE frame = FrameSize();
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  SetWindowPos(window_, nullptr, work.left + (work.right - work.left - frame.cx) / 2,
               work.top + (work.bottom - work.top - frame.cy) / 2, frame.cx, frame.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
  CreateControls();
  adapters_ = std::make_unique<TAdapters>(controls_);
  prompts_ = std::make_unique<TWin32Prompts>(window_);
  windowThread_ = std::make_unique<TWin32WindowThread>(window_);
  Bind({adapters_->Memo2, adapters_->Memo3, adapters_->Memo4, adapters_->SGrid1, adapters_->rbtn1, adapters_->rbtn2,
        adapters_->rbtn3, adapters_->Label6, adapters_->Label8, adapters_->pbar},
       *this, *prompts_, desktop);
  FormCreate();
}

TFrmsetupWin32::~TFrmsetupWin32() {
  // A run still going stops before anything else of the form goes.
  Unbind();
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

int TFrmsetupWin32::Scale(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi_), kLayoutDpi); }

SIZE TFrmsetupWin32::FrameSize() const {
  RECT frame{0, 0, Scale(layout::kClientWidth), Scale(layout::kClientHeight)};
  AdjustWindowRectExForDpi(&frame, kFormStyle, FALSE, kFormExStyle, dpi_);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

void TFrmsetupWin32::MakeFonts() {
  normalFont_.reset(MakeFont(layout::kNormalFace, Scale(layout::kNormalHeight), false));
  titleFont_.reset(MakeFont(layout::kTitleFace, Scale(layout::kTitleHeight), true));
}

void TFrmsetupWin32::FitControl(const TControlRow& row) {
  const HWND control = controls_[row.Id];
  const HFONT font = static_cast<HFONT>(row.Font == layout::TFont::Title ? titleFont_.get() : normalFont_.get());
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  // A substitute font may be larger than the layout's: the caption grows its control
  // rather than lose a glyph. A box's caption starts right of the box and its gap.
  if (row.Kind == TKind::Label) GrowToText(control);
  if (row.Kind == TKind::CheckBox) GrowToText(control, Scale(20));
}

void TFrmsetupWin32::ApplyDpi(UINT oldDpi) {
  for (const TControlRow& row : layout::kControls) {
    const HWND control = controls_[row.Id];
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    // A control that start-up moved keeps its place, in proportion.
    const int left = place.left == MulDiv(row.X, static_cast<int>(oldDpi), kLayoutDpi)
                         ? Scale(row.X)
                         : MulDiv(place.left, static_cast<int>(dpi_), static_cast<int>(oldDpi));
    SetWindowPos(control, nullptr, left, Scale(row.Y), Scale(row.W), Scale(row.H), SWP_NOZORDER | SWP_NOACTIVATE);
    FitControl(row);
  }
}

void TFrmsetupWin32::CreateControls() {
  // Rows come in tab order within each parent: windows are created in that order, which
  // is the order Tab walks.
  std::array<const TControlRow*, layout::kControlCount> ordered{};
  for (size_t i = 0; i < ordered.size(); ++i) ordered[i] = &layout::kControls[i];
  std::stable_sort(ordered.begin(), ordered.end(), [](const TControlRow* a, const TControlRow* b) {
    // Parents before children (their ids are smaller), then by tab order.
    const bool aContainer = a->Kind == TKind::Page || a->Kind == TKind::Panel;
    const bool bContainer = b->Kind == TKind::Page || b->Kind == TKind::Panel;
    if (aContainer != bContainer) return aContainer;
    if (aContainer) return a->Id < b->Id;
    return a->TabOrder < b->TabOrder;
  });
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  for (const TControlRow* row : ordered) {
    const HWND parent = row->Parent == layout::kNone ? window_ : controls_[row->Parent];
    DWORD style = WS_CHILD | (row->Visible ? WS_VISIBLE : 0) | (row->Enabled ? 0 : WS_DISABLED);
    DWORD exStyle = 0;
    const wchar_t* windowClass = L"STATIC";
    switch (row->Kind) {
      case TKind::Page:
      case TKind::Panel:
        windowClass = kPanelClass;
        style |= WS_CLIPSIBLINGS;
        exStyle |= WS_EX_CONTROLPARENT;
        break;
      case TKind::Label:
        style |= SS_LEFT | SS_NOPREFIX;
        break;
      case TKind::Bevel:
        // Below its siblings and clipped by them: the line never paints over a button.
        windowClass = kPanelClass;
        style |= WS_CLIPSIBLINGS;
        break;
      case TKind::CheckBox:
        windowClass = L"BUTTON";
        style |= BS_AUTOCHECKBOX | WS_TABSTOP;
        break;
      case TKind::Button:
        windowClass = L"BUTTON";
        style |= BS_PUSHBUTTON | WS_TABSTOP;
        break;
      case TKind::Edit:
        windowClass = L"EDIT";
        style |= ES_AUTOHSCROLL | WS_TABSTOP;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
      case TKind::Memo:
        windowClass = L"EDIT";
        style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
      case TKind::Progress:
        windowClass = PROGRESS_CLASSW;
        break;
    }
    const HWND control =
        CreateWindowExW(exStyle, windowClass, nullptr, style, Scale(row->X), Scale(row->Y), Scale(row->W),
                        Scale(row->H), parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdBase + row->Id)), instance, nullptr);
    if (control == nullptr) throw win32::Win32Error(TFileAction::MakeWindow, row->Name, GetLastError());
    controls_[row->Id] = control;
    if (row->Kind == TKind::Panel) SetWindowLongPtrW(control, GWLP_USERDATA, kRaisedEdge);
    if (row->Kind == TKind::Bevel) {
      SetWindowLongPtrW(control, GWLP_USERDATA, kTopLine);
      SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (row->Kind == TKind::Button) SetWindowSubclass(control, &ButtonKeys, 0, 0);
    if (row->Kind == TKind::Memo) {
      SetWindowSubclass(control, &MemoKeys, 0, 0);
      SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
      SetWindowTextW(control, MemoText(row->Caption).c_str());
    } else if (row->Caption != nullptr) {
      SetWindowTextW(control, win32::Wide(row->Caption).c_str());
    }
    FitControl(*row);
    // The acceptance box keeps its colours under visual styles, which would ignore them.
    if (row->Id == layout::CheckBox1) SetWindowTheme(control, L"", L"");
  }
}

// Window procedures

LRESULT CALLBACK TFrmsetupWin32::FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* form = reinterpret_cast<TFrmsetupWin32*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr || form->window_ != window) return DefWindowProcW(window, message, wParam, lParam);
  return form->Handle(message, wParam, lParam);
}

LRESULT CALLBACK TFrmsetupWin32::PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The controls tell their parent; the form handles them all.
    case WM_COMMAND:
      return SendMessageW(GetAncestor(window, GA_ROOT), kControlCommand, wParam, lParam);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      return SendMessageW(GetAncestor(window, GA_ROOT), message, wParam, lParam);
    // A page or panel lives as long as the form: nothing, a key least of all, closes one.
    case WM_CLOSE:
      return 0;
    case WM_PAINT: {
      const LONG_PTR look = GetWindowLongPtrW(window, GWLP_USERDATA);
      if (look != kRaisedEdge && look != kTopLine) break;
      PAINTSTRUCT paint;
      const HDC dc = BeginPaint(window, &paint);
      RECT rect{};
      GetClientRect(window, &rect);
      if (look == kRaisedEdge) {
        DrawEdge(dc, &rect, BDR_RAISEDINNER, BF_RECT);
      } else {
        DrawEdge(dc, &rect, EDGE_ETCHED, BF_TOP);
      }
      EndPaint(window, &paint);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TFrmsetupWin32::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (windowThread_ != nullptr && windowThread_->Handle(message, wParam, lParam)) return 0;
  switch (message) {
    case kControlCommand:
      if (lParam != 0) Command(LOWORD(wParam) - kIdBase, HIWORD(wParam));
      return 0;
    case WM_COMMAND:
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return ControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CLOSE:
      if (windowThread_ != nullptr && CloseBox()) CloseWindow();
      return 0;
    case WM_ACTIVATE:
      // The form is no dialog: it keeps its focus across a message box itself.
      if (LOWORD(wParam) == WA_INACTIVE) {
        if (const HWND focus = GetFocus(); focus != nullptr && IsChild(window_, focus)) focus_ = focus;
      } else {
        FocusPage();
      }
      return 0;
    case WM_DPICHANGED: {
      // Moved to a screen of another DPI, or its DPI changed: the layout and the fonts
      // follow; the old fonts go once no control uses them.
      const UINT oldDpi = dpi_;
      dpi_ = HIWORD(wParam);
      const TGdiObject oldNormal = std::move(normalFont_);
      const TGdiObject oldTitle = std::move(titleFont_);
      MakeFonts();
      ApplyDpi(oldDpi);
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      const SIZE frame = FrameSize();
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_TIMER:
      if (wParam == kFinishTimer) {
        KillTimer(window_, kFinishTimer);
        EnableWindow(controls_[layout::BitBtn7], TRUE);
      }
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

LRESULT TFrmsetupWin32::ControlColour(HDC dc, HWND control) {
  const int id = GetDlgCtrlID(control) - kIdBase;
  if (id < 0 || id >= layout::kControlCount) return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  const TControlRow& row = layout::kControls[static_cast<size_t>(id)];
  SetTextColor(dc, row.Colour == layout::TColour::Blue ? kBlue : RGB(0, 0, 0));
  if (row.Id == layout::CheckBox1) {
    SetBkColor(dc, GetSysColor(COLOR_GRADIENTACTIVECAPTION));
    return reinterpret_cast<LRESULT>(acceptBrush_.get());
  }
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void TFrmsetupWin32::Command(int id, int code) {
  if (code != BN_CLICKED) return;
  switch (id) {
    case layout::CheckBox1:
      CheckBox1Change();
      break;
    case layout::BitBtn1:
      BitBtn1Click();
      break;
    case layout::BitBtn6:
      BitBtn6Click();
      break;
    case layout::BitBtn5:
      BitBtn5Click();
      break;
    case layout::BitBtn3:
      BitBtn3Click();
      break;
    case layout::BitBtn4:
      BitBtn4Click();
      break;
    case layout::Btnclose:
    case layout::BitBtn7:
    case layout::BitBtn8:
      BtncloseClick();
      break;
    default:
      break;
  }
}

void TFrmsetupWin32::FocusPage() {
  // The control that had the focus keeps it while it can; else the page's first.
  if (focus_ == nullptr || !IsWindowVisible(focus_) || !IsWindowEnabled(focus_)) {
    const HWND page = PageWindow(page_);
    focus_ = page == nullptr ? nullptr : FirstTabStop(page);
  }
  if (focus_ != nullptr) SetFocus(focus_);
}

HWND TFrmsetupWin32::PageWindow(int32_t page) const {
  const std::array<HWND, 3> pages{controls_[layout::TabSheet1], controls_[layout::TabSheet2],
                                  controls_[layout::TabSheet3]};
  return page >= 0 && page < static_cast<int32_t>(pages.size()) ? pages[static_cast<size_t>(page)] : nullptr;
}

int TFrmsetupWin32::Run() {
  ShowWindow(window_, SW_SHOWNORMAL);
  // The focus mark shows from the start, not only after the first key.
  SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  focus_ = nullptr;
  FocusPage();
  UpdateWindow(window_);
  MSG message;
  while (!terminated_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return ExitCode();
}

// IWizardWindow

bool TFrmsetupWin32::LicenceAccepted() const {
  return SendMessageW(controls_[layout::CheckBox1], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TFrmsetupWin32::EnableFinish(std::chrono::milliseconds delay) {
  if (delay.count() <= 0) {
    EnableWindow(controls_[layout::BitBtn7], TRUE);
    return;
  }
  SetTimer(window_, kFinishTimer, static_cast<UINT>(delay.count()), nullptr);
}

IWindowThread& TFrmsetupWin32::WindowThread() { return *windowThread_; }

// IWizardState

std::string TFrmsetupWin32::Edit1Text() const { return WindowText(controls_[layout::Edit1]); }
void TFrmsetupWin32::SetEdit1Text(const std::string& text) {
  SetWindowTextW(controls_[layout::Edit1], win32::Wide(text).c_str());
}

void TFrmsetupWin32::SetPageIndex(int32_t page) {
  page_ = page;
  // The data page has no window: asking for it shows no page.
  for (int32_t i = 0; i < 3; ++i) {
    if (i != page) ShowWindow(PageWindow(i), SW_HIDE);
  }
  if (const HWND shown = PageWindow(page); shown != nullptr) ShowWindow(shown, SW_SHOW);
  // A new page starts at its first control: the focus never stays on a hidden one.
  focus_ = nullptr;
  if (GetActiveWindow() == window_) FocusPage();
}

std::string TFrmsetupWin32::Caption() const { return WindowText(window_); }
void TFrmsetupWin32::SetCaption(const std::string& caption) { SetWindowTextW(window_, win32::Wide(caption).c_str()); }

void TFrmsetupWin32::ProcessMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void TFrmsetupWin32::Terminate() {
  terminated_ = true;
  PostQuitMessage(0);
}

}  // namespace zar
