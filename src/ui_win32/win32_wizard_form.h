#pragma once
// The wizard window on Windows: TFrmsetupWin32 built from the layout table with Win32
// controls. It is the wizard state that start-up and the install run see, and its
// handlers are the wizard's own; the install run works on a worker thread.

#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "desktop/desktop.h"
#include "wizard/wizard_form_base.h"
#include "wizard/controlled_window.h"
#include "ui_win32/win32_controls.h"
#include "ui_win32/wizard_layout.h"

namespace zar {

class TWin32Prompts;
class TWin32WindowThread;

class TFrmsetupWin32 final : public TWizardFormBase, private IWizardWindow {
 public:
  // Creates the window (not yet shown) and runs start-up. desktop outlives the form.
  explicit TFrmsetupWin32(IDesktop& desktop);
  ~TFrmsetupWin32() override;
  TFrmsetupWin32(const TFrmsetupWin32&) = delete;
  TFrmsetupWin32& operator=(const TFrmsetupWin32&) = delete;

  // Registers the window classes; once per program.
  static void RegisterClasses(HINSTANCE instance);
  // Shows the window and runs the message loop until the program ends; the exit code
  // (TWizardController::ExitCode).
  int Run();
  bool Terminated() const { return terminated_; }
  HWND Window() const { return window_; }

  // IWizardState, besides what the base hands out.
  std::string Edit1Text() const override;
  void SetEdit1Text(const std::string& text) override;
  int32_t PageIndex() const override { return page_; }
  void SetPageIndex(int32_t page) override;
  std::string Caption() const override;
  void SetCaption(const std::string& caption) override;
  void ProcessMessages() override;
  void Terminate() override;
  TWindowHandle WindowHandle() const override { return reinterpret_cast<TWindowHandle>(window_); }

 private:
  struct TAdapters;
  struct TGdiDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
  };
  using TGdiObject = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, TGdiDeleter>;

  static LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  // The layout's pixels at the window's DPI.
  int Scale(int pixels) const;
  SIZE FrameSize() const;
  void MakeFonts();
  // Gives a control its font and lets its caption grow it where needed.
  void FitControl(const layout::TControlRow& row);
  // Places every control for the new DPI (dpi_), from oldDpi.
  void ApplyDpi(UINT oldDpi);
  void Command(int id, int code);
  LRESULT ControlColour(HDC dc, HWND control);
  // Gives the focus back to the control that had it, or to the first control of the shown
  // page in tab order.
  void FocusPage();
  HWND PageWindow(int32_t page) const;
  // IWizardWindow
  bool LicenceAccepted() const override;
  void EnableAccept() override { EnableWindow(controls_[layout::BitBtn1], TRUE); }
  void DisableFinish() override { EnableWindow(controls_[layout::BitBtn7], FALSE); }
  void EnableFinish(std::chrono::milliseconds delay) override;
  std::chrono::milliseconds DoubleClickTime() const override { return std::chrono::milliseconds(GetDoubleClickTime()); }
  void CloseWindow() override { ShowWindow(window_, SW_HIDE); }
  IWindowThread& WindowThread() override;

  HWND window_ = nullptr;
  HWND focus_ = nullptr;
  UINT dpi_ = 96;  // the control with the focus while the form is not active
  std::array<HWND, layout::kControlCount> controls_{};
  TGdiObject normalFont_;
  TGdiObject titleFont_;
  TGdiObject acceptBrush_;
  std::unique_ptr<TAdapters> adapters_;
  std::unique_ptr<TWin32Prompts> prompts_;
  std::unique_ptr<TWin32WindowThread> windowThread_;
  int32_t page_ = kLicencePage;
  bool terminated_ = false;
};

}  // namespace zar
