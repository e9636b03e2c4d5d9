#pragma once
// Controls as a worker thread sees them: every call runs on the window thread, and the
// worker waits for it. For controls the run touches a few times per run.

#include "wizard/window_calls.h"
#include "wizard/wizard_state.h"

namespace zar::detail {

class TMarshalledMemo final : public IMemo {
 public:
  TMarshalledMemo(IMemo& shown, TWindowCalls& calls) : shown_(shown), calls_(calls) {}

  int32_t Count() const override {
    return calls_.Call([this] { return shown_.Count(); });
  }
  std::string Line(int32_t index) const override {
    return calls_.Call([this, index] { return shown_.Line(index); });
  }
  void Add(const std::string& line) override {
    calls_.Call([this, &line] { shown_.Add(line); });
  }
  void Clear() override {
    calls_.Call([this] { shown_.Clear(); });
  }
  void Assign(const TTextLines& text) override {
    calls_.Call([this, &text] { shown_.Assign(text); });
  }
  TTextLines Text() const override {
    return calls_.Call([this] { return shown_.Text(); });
  }
  void AssignText(std::string_view bytes) override {
    calls_.Call([this, bytes] { shown_.AssignText(bytes); });
  }

 private:
  IMemo& shown_;
  TWindowCalls& calls_;
};

// Position and visibility of a control, through the window thread.
template <class Base>
class TMarshalledControl : public Base {
 public:
  TMarshalledControl(Base& shown, TWindowCalls& calls) : shown_(shown), calls_(calls) {}

  int32_t Left() const override {
    return calls_.Call([this] { return shown_.Left(); });
  }
  void SetLeft(int32_t left) override {
    calls_.Call([this, left] { shown_.SetLeft(left); });
  }
  bool Visible() const override {
    return calls_.Call([this] { return shown_.Visible(); });
  }
  void SetVisible(bool visible) override {
    calls_.Call([this, visible] { shown_.SetVisible(visible); });
  }

 protected:
  Base& shown_;
  TWindowCalls& calls_;
};

class TMarshalledLabel final : public TMarshalledControl<ILabel> {
 public:
  using TMarshalledControl::TMarshalledControl;

  std::string Caption() const override {
    return calls_.Call([this] { return shown_.Caption(); });
  }
  void SetCaption(const std::string& caption) override {
    calls_.Call([this, &caption] { shown_.SetCaption(caption); });
  }
};

// The checked state is read once, when the run starts, and kept: the run asks it for
// every entry, and it installs what was chosen when "安装" was clicked, whatever happens
// to the boxes afterwards (the install page has no way back to them).
class TMarshalledCheckBox final : public TMarshalledControl<ICheckBox> {
 public:
  // Constructed on the window thread.
  TMarshalledCheckBox(ICheckBox& shown, TWindowCalls& calls)
      : TMarshalledControl(shown, calls), checked_(shown.Checked()) {}

  bool Checked() const override { return checked_; }
  void SetChecked(bool checked) override {
    calls_.Call([this, checked] { shown_.SetChecked(checked); });
    checked_ = checked;
  }

 private:
  bool checked_;
};

}  // namespace zar::detail
