#pragma once
// The wizard window on Windows: TFrmsetup built from the layout table with Win32
// controls. It is the wizard state that start-up and the install run see, and its
// handlers are the wizard's own; the install run works on a worker thread.

#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "desktop/desktop.h"
#include "setup/wizard_state.h"
#include "setup/wizard_window.h"
#include "ui_win32/win32_controls.h"
#include "ui_win32/wizard_layout.h"

namespace zar {

class TWin32Prompts;
class TWin32WindowThread;
class TWizardController;

class TFrmsetup final : public IWizardState, private IWizardWindow {
 public:
  // Creates the window (not yet shown) and runs start-up. desktop outlives the form.
  explicit TFrmsetup(IDesktop& desktop);
  ~TFrmsetup() override;
  TFrmsetup(const TFrmsetup&) = delete;
  TFrmsetup& operator=(const TFrmsetup&) = delete;

  // Registers the window classes; once per program.
  static void RegisterClasses(HINSTANCE instance);
  // Shows the window and runs the message loop until the program ends; the exit code.
  int Run();
  bool Terminated() const { return terminated_; }
  HWND Window() const { return window_; }

  // Handlers, each wired to its control; TWizardController holds their bodies and routes
  // their errors to the error report.
  void FormCreate();
  void CheckBox1Change();
  void BitBtn1Click();
  void BitBtn6Click();
  void BitBtn5Click();
  void BitBtn3Click();
  void BitBtn4Click();
  void BtncloseClick();

  // IWizardState.
  IMemo& Memo2() override;
  IMemo& Memo3() override;
  IMemo& Memo4() override;
  TStringGrid& SGrid1() override;
  std::string Edit1Text() const override;
  void SetEdit1Text(const std::string& text) override;
  ICheckBox& rbtn1() override;
  ICheckBox& rbtn2() override;
  ICheckBox& rbtn3() override;
  ILabel& Label6() override;
  ILabel& Label8() override;
  IProgressBar& pbar() override;
  int32_t PageIndex() const override { return page_; }
  void SetPageIndex(int32_t page) override;
  std::string Caption() const override;
  void SetCaption(const std::string& caption) override;
  void ShowMessage(const std::string& text) override;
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
  void Command(int id, int code);
  LRESULT ControlColour(HDC dc, HWND control);
  // IWizardWindow
  bool LicenceAccepted() const override;
  void EnableAccept() override;
  void DisableFinish() override;
  void EnableFinish(std::chrono::milliseconds delay) override;
  std::chrono::milliseconds DoubleClickTime() const override;
  void CloseWindow() override;
  IWindowThread& WindowThread() override;

  HWND window_ = nullptr;
  std::array<HWND, layout::kControlCount> controls_{};
  TGdiObject normalFont_;
  TGdiObject titleFont_;
  TGdiObject acceptBrush_;
  std::unique_ptr<TAdapters> adapters_;
  std::unique_ptr<TWin32Prompts> prompts_;
  std::unique_ptr<TWin32WindowThread> windowThread_;
  std::unique_ptr<TWizardController> controller_;  // after what it uses: its run ends first
  int32_t page_ = kLicencePage;
  bool terminated_ = false;
};

}  // namespace zar
