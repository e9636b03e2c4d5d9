#pragma once
// A check box as the setup flow sees it.

#include <QCheckBox>

#include "ui/detail/widget_control.h"

namespace zar {

class TCheckBoxControl final : public detail::TWidgetControl<ICheckBox, QCheckBox> {
 public:
  using TWidgetControl::TWidgetControl;

  bool Checked() const override { return widget_->isChecked(); }
  void SetChecked(bool checked) override { widget_->setChecked(checked); }
};

}  // namespace zar
