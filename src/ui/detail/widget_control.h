#pragma once
// The position and visibility part shared by the control adapters.

#include <QWidget>

#include "wizard/wizard_state.h"

namespace zar::detail {

// Base is ICheckBox or ILabel; the widget must outlive the adapter.
template <class Base, class Widget>
class TWidgetControl : public Base {
 public:
  explicit TWidgetControl(Widget* widget) : widget_(widget) {}

  int32_t Left() const override { return widget_->x(); }
  void SetLeft(int32_t left) override { widget_->move(left, widget_->y()); }
  // The control's own flag: a control on a page that is not shown still counts as visible.
  bool Visible() const override { return !widget_->isHidden(); }
  void SetVisible(bool visible) override { widget_->setVisible(visible); }

 protected:
  Widget* widget_;
};

}  // namespace zar::detail
