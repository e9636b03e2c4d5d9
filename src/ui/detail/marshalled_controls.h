#pragma once
// Controls as a worker thread sees them: every call runs on the GUI thread, and the
// worker waits for it. For controls the run touches a few times per run.

#include "setup/wizard_state.h"
#include "ui/gui_calls.h"

namespace zar::detail {

class TMarshalledMemo final : public IMemo {
 public:
  TMarshalledMemo(IMemo& shown, TGuiCalls& gui) : shown_(shown), gui_(gui) {}

  int32_t Count() const override {
    return gui_.Call([this] { return shown_.Count(); });
  }
  std::string Line(int32_t index) const override {
    return gui_.Call([this, index] { return shown_.Line(index); });
  }
  void Add(const std::string& line) override {
    gui_.Call([this, &line] { shown_.Add(line); });
  }
  void Clear() override {
    gui_.Call([this] { shown_.Clear(); });
  }
  void Assign(const TTextLines& text) override {
    gui_.Call([this, &text] { shown_.Assign(text); });
  }
  TTextLines Text() const override {
    return gui_.Call([this] { return shown_.Text(); });
  }

 private:
  IMemo& shown_;
  TGuiCalls& gui_;
};

// Position and visibility of a control, through the GUI thread.
template <class Base>
class TMarshalledControl : public Base {
 public:
  TMarshalledControl(Base& shown, TGuiCalls& gui) : shown_(shown), gui_(gui) {}

  int32_t Left() const override {
    return gui_.Call([this] { return shown_.Left(); });
  }
  void SetLeft(int32_t left) override {
    gui_.Call([this, left] { shown_.SetLeft(left); });
  }
  bool Visible() const override {
    return gui_.Call([this] { return shown_.Visible(); });
  }
  void SetVisible(bool visible) override {
    gui_.Call([this, visible] { shown_.SetVisible(visible); });
  }

 protected:
  Base& shown_;
  TGuiCalls& gui_;
};

class TMarshalledLabel final : public TMarshalledControl<ILabel> {
 public:
  using TMarshalledControl::TMarshalledControl;

  std::string Caption() const override {
    return gui_.Call([this] { return shown_.Caption(); });
  }
  void SetCaption(const std::string& caption) override {
    gui_.Call([this, &caption] { shown_.SetCaption(caption); });
  }
};

// The checked state is read once, when the run starts, and kept: the run asks it for
// every entry, and it installs what was chosen when "安装" was clicked, whatever happens
// to the boxes afterwards (the install page has no way back to them).
class TMarshalledCheckBox final : public TMarshalledControl<ICheckBox> {
 public:
  // Constructed on the GUI thread.
  TMarshalledCheckBox(ICheckBox& shown, TGuiCalls& gui) : TMarshalledControl(shown, gui), checked_(shown.Checked()) {}

  bool Checked() const override { return checked_; }
  void SetChecked(bool checked) override {
    gui_.Call([this, checked] { shown_.SetChecked(checked); });
    checked_ = checked;
  }

 private:
  bool checked_;
};

}  // namespace zar::detail
