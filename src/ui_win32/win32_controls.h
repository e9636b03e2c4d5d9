#pragma once
// The wizard-state controls over Win32 windows, for the window thread.

#include <optional>
#include <string>
#include <vector>

#include "formats/compact_lines.h"
#include "platform/win32_text.h"
#include "wizard/wizard_state.h"

namespace zar {

// A multi-line EDIT as lines. The control cannot tell one empty line from none, so the
// memo remembers which of the two an empty text stands for.
class TWinMemo final : public IMemo {
 public:
  explicit TWinMemo(HWND edit);
  int32_t Count() const override;
  std::string Line(int32_t index) const override;
  void Add(const std::string& line) override { AddLines({line}); }
  // Several lines in one change of the control (the batched install log).
  void AddLines(const std::vector<std::string>& lines) override;
  void Clear() override;
  void Assign(const TTextLines& text) override;
  void AssignText(std::string_view bytes) override;
  TTextLines Text() const override;

 private:
  std::vector<std::string> Lines() const;
  void Show(TCompactLines lines, bool byteOrderMark);
  // The control lays out all it holds: a huge text is shown in part (see TextForControl)
  // and its lines are held here instead, the control then read-only; nullopt: the
  // control's own text is the lines.
  void Hold(std::optional<TCompactLines> lines);
  HWND edit_;
  const bool readOnly_;  // as the layout made the control
  std::optional<TCompactLines> held_;
  bool emptyIsOneLine_ = false;
  bool byteOrderMark_ = false;
};

// Position and visibility of a child window.
template <class Base>
class TWinControl : public Base {
 public:
  explicit TWinControl(HWND window) : window_(window) {}
  int32_t Left() const override {
    RECT rect{};
    GetWindowRect(window_, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(window_), reinterpret_cast<POINT*>(&rect), 2);
    return rect.left;
  }
  void SetLeft(int32_t left) override {
    RECT rect{};
    GetWindowRect(window_, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(window_), reinterpret_cast<POINT*>(&rect), 2);
    SetWindowPos(window_, nullptr, left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The control's own flag: a control on a page that is not shown still counts as visible.
  bool Visible() const override { return (GetWindowLongW(window_, GWL_STYLE) & WS_VISIBLE) != 0; }
  void SetVisible(bool visible) override { ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE); }

 protected:
  HWND window_;
};

class TWinCheckBox final : public TWinControl<ICheckBox> {
 public:
  using TWinControl::TWinControl;
  bool Checked() const override { return SendMessageW(window_, BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void SetChecked(bool checked) override {
    SendMessageW(window_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
};

class TWinLabel final : public TWinControl<ILabel> {
 public:
  using TWinControl::TWinControl;
  std::string Caption() const override;
  void SetCaption(const std::string& caption) override;
};

class TWinProgressBar final : public IProgressBar {
 public:
  explicit TWinProgressBar(HWND bar) : bar_(bar) {}
  int32_t Max() const override;
  void SetMax(int32_t max) override;
  int32_t Position() const override;
  void SetPosition(int32_t position) override;

 private:
  HWND bar_;
};

// The text of a window, UTF-8.
std::string WindowText(HWND window);
// Makes a label (or a box: extraWidth for the box and its gap) at least as large as its
// text in its font: where a substitute font is taller or wider than the layout's, the
// control grows rather than cut its text.
void GrowToText(HWND label, int extraWidth = 0);

}  // namespace zar
