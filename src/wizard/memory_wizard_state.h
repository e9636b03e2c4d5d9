#pragma once
// The wizard state held in plain memory, with the layout's initial values. The console
// front end builds on it, and the tests observe message boxes, event processing and
// termination through its hooks.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/prefix_lines.h"
#include "formats/string_grid.h"
#include "formats/text_lines.h"
#include "wizard/wizard_state.h"

namespace zar {

class TMemoryMemo final : public IMemo {
 public:
  explicit TMemoryMemo(const std::vector<std::string>& lines = {}) {
    for (const std::string& line : lines) lines_.Add(line);
  }

  int32_t Count() const override { return static_cast<int32_t>(lines_.Size()); }
  // EListError outside 0 .. Count()-1.
  std::string Line(int32_t index) const override;
  void Add(const std::string& line) override;
  void Clear() override;
  void Assign(const TTextLines& text) override;
  void AssignText(std::string_view bytes) override;
  TTextLines Text() const override { return {lines_.ToVector(), bom_}; }
  void ForEachLine(const std::function<void(std::string_view line)>& visit) const override;
  // Whether one of the lines is line, looked up without copying them.
  bool HasLine(std::string_view line) const;

  // Told of every added line, after it has been added.
  std::function<void(const std::string&)> OnAdd;

 private:
  // Kept as what each line adds to the one before: the log names every file by its
  // full path.
  TPrefixLines lines_;
  bool bom_ = false;
};

class TMemoryCheckBox final : public ICheckBox {
 public:
  explicit TMemoryCheckBox(int32_t left) : left_(left) {}
  int32_t Left() const override { return left_; }
  void SetLeft(int32_t left) override { left_ = left; }
  bool Visible() const override { return visible_; }
  void SetVisible(bool visible) override { visible_ = visible; }
  bool Checked() const override { return checked_; }
  void SetChecked(bool checked) override { checked_ = checked; }

 private:
  int32_t left_;
  bool visible_ = false;
  bool checked_ = false;
};

class TMemoryLabel final : public ILabel {
 public:
  TMemoryLabel(int32_t left, std::string caption) : left_(left), caption_(std::move(caption)) {}
  int32_t Left() const override { return left_; }
  void SetLeft(int32_t left) override { left_ = left; }
  bool Visible() const override { return visible_; }
  void SetVisible(bool visible) override { visible_ = visible; }
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& caption) override { caption_ = caption; }

 private:
  int32_t left_;
  std::string caption_;
  bool visible_ = true;
};

class TMemoryWizardState : public IWizardState {
 public:
  TMemoryWizardState();

  IMemo& Memo2() override { return memo2_; }
  IMemo& Memo3() override { return memo3_; }
  IMemo& Memo4() override { return memo4_; }
  TStringGrid& SGrid1() override { return grid_; }
  // The concrete memos, for hooking their OnAdd.
  TMemoryMemo& Memo2Lines() { return memo2_; }
  TMemoryMemo& Memo3Lines() { return memo3_; }
  TMemoryMemo& Memo4Lines() { return memo4_; }
  const TMemoryMemo& Memo2Lines() const { return memo2_; }
  const TMemoryMemo& Memo3Lines() const { return memo3_; }
  const TMemoryMemo& Memo4Lines() const { return memo4_; }

  std::string Edit1Text() const override { return edit1_; }
  void SetEdit1Text(const std::string& text) override { edit1_ = text; }

  ICheckBox& rbtn1() override { return rbtn1_; }
  ICheckBox& rbtn2() override { return rbtn2_; }
  ICheckBox& rbtn3() override { return rbtn3_; }
  ILabel& Label6() override { return label6_; }
  ILabel& Label8() override { return label8_; }
  IProgressBar& pbar() override { return pbar_; }

  int32_t PageIndex() const override { return page_; }
  void SetPageIndex(int32_t page) override { page_ = page; }
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& caption) override { caption_ = caption; }

  // Records the text, then calls OnShowMessage.
  void ShowMessage(const std::string& text) override;
  // Counts the call, then calls OnProcessMessages.
  void ProcessMessages() override;
  // Records the request, then calls OnTerminate.
  void Terminate() override;
  TWindowHandle WindowHandle() const override { return window_; }
  void SetWindowHandle(TWindowHandle window) { window_ = window; }
  bool StopRequested() const override { return stopRequested_; }
  // Asks the run to stop at its next check.
  void RequestStop() { stopRequested_ = true; }

  const std::vector<std::string>& Messages() const { return messages_; }
  int ProcessMessagesCount() const { return processMessagesCount_; }
  bool Terminated() const { return terminated_; }

  std::function<void(const std::string&)> OnShowMessage;
  std::function<void()> OnProcessMessages;
  std::function<void()> OnTerminate;

 private:
  TMemoryMemo memo2_;
  TMemoryMemo memo3_;
  TMemoryMemo memo4_;
  TStringGrid grid_;
  std::string edit1_ = "Edit1";
  TMemoryCheckBox rbtn1_{124};
  TMemoryCheckBox rbtn2_{204};
  TMemoryCheckBox rbtn3_{324};
  TMemoryLabel label6_{44, "安装类型："};
  TMemoryLabel label8_{41, "程序安装过程中，请不要随意中断。"};
  TMemoryProgressBar pbar_;
  int32_t page_ = kLicencePage;
  std::string caption_ = "Frmsetup";
  TWindowHandle window_ = 0;
  std::vector<std::string> messages_;
  int processMessagesCount_ = 0;
  bool terminated_ = false;
  bool stopRequested_ = false;
};

}  // namespace zar
