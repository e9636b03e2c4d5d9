#pragma once
// The wizard's state as the setup flow sees it: the controls of the wizard form. The Qt
// window, the console front end and the tests each provide an implementation, so the
// start-up and the install run never know which front end drives them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktop.h"
#include "formats/string_grid.h"
#include "formats/text_lines.h"
#include "install/install_report.h"
#include "installed/run_log.h"

namespace zar {

// A multi-line text box; lines are UTF-8.
class IMemo : public IRunLog {
 public:
  virtual int32_t Count() const = 0;
  virtual std::string Line(int32_t index) const = 0;
  // Several lines in one go; a shown memo makes that one change of its control.
  virtual void AddLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) Add(line);
  }
  virtual void Clear() = 0;
  // Replaces all lines, as loading them from a file does; remembers the byte-order mark.
  virtual void Assign(const TTextLines& text) = 0;
  // All lines, with the byte-order mark of the last Assign (for saving them again).
  virtual TTextLines Text() const = 0;
  // Assign with the lines of a file's bytes. A memo that keeps its lines compact splits
  // them itself, without a string a line on the way (a 4 MiB text of line breaks).
  virtual void AssignText(std::string_view bytes) { Assign(ParseTextLines(bytes)); }
  // Visits every line in order. A memo that keeps its lines compact hands them out one by
  // one, without a string a line for all of them at once (a log of many files).
  void ForEachLine(const std::function<void(std::string_view line)>& visit) const override {
    for (const std::string& line : Text().Lines) visit(line);
  }
};

// A control with a horizontal position and a visibility.
class IControl {
 public:
  virtual ~IControl() = default;
  virtual int32_t Left() const = 0;
  virtual void SetLeft(int32_t left) = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool visible) = 0;
};

class ICheckBox : public IControl {
 public:
  virtual bool Checked() const = 0;
  virtual void SetChecked(bool checked) = 0;
};

class ILabel : public IControl {
 public:
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
};

inline constexpr int32_t kLicencePage = 0;
inline constexpr int32_t kParametersPage = 1;
inline constexpr int32_t kInstallPage = 2;
inline constexpr int32_t kDataPage = 3;

class IWizardState {
 public:
  virtual ~IWizardState() = default;

  virtual IMemo& Memo2() = 0;  // notes text (parameters page)
  virtual IMemo& Memo3() = 0;  // install log (install page)
  virtual IMemo& Memo4() = 0;  // settings lines (data page)
  virtual TStringGrid& SGrid1() = 0;  // file table (data page)

  virtual std::string Edit1Text() const = 0;  // install directory as typed
  virtual void SetEdit1Text(const std::string& text) = 0;

  virtual ICheckBox& rbtn1() = 0;  // 单机版
  virtual ICheckBox& rbtn2() = 0;  // 网络版客户端
  virtual ICheckBox& rbtn3() = 0;  // 网络版服务端
  virtual ILabel& Label6() = 0;    // "安装类型："
  virtual ILabel& Label8() = 0;    // install page subtitle
  virtual IProgressBar& pbar() = 0;

  virtual int32_t PageIndex() const = 0;
  virtual void SetPageIndex(int32_t page) = 0;
  virtual std::string Caption() const = 0;  // window title
  virtual void SetCaption(const std::string& caption) = 0;

  // Modal box with caption "提示", the information icon and OK; returns once closed.
  virtual void ShowMessage(const std::string& text) = 0;
  // Lets the front end handle queued events (painting included) before returning.
  virtual void ProcessMessages() = 0;
  // Asks the front end to end the program; returns at once.
  virtual void Terminate() = 0;
  // The window that owns programs started from the install run (0 for none).
  virtual TWindowHandle WindowHandle() const = 0;
  // Whether the user has asked the running install to stop. The run asks between two
  // units of work, so that each unit is whole or not begun; a front end that offers no
  // way to stop keeps the default. May be asked from another thread than the one that
  // answers the other calls.
  virtual bool StopRequested() const { return false; }
};

}  // namespace zar
