#pragma once
// A label as the setup flow sees it; captions are UTF-8.

#include <QLabel>

#include "ui/detail/widget_control.h"

namespace zar {

class TLabelControl final : public detail::TWidgetControl<ILabel, QLabel> {
 public:
  using TWidgetControl::TWidgetControl;

  std::string Caption() const override { return widget_->text().toStdString(); }
  void SetCaption(const std::string& caption) override { widget_->setText(QString::fromStdString(caption)); }
};

}  // namespace zar
