#pragma once
// A separator drawn as a lowered line along the top edge of its rectangle, so that it
// can keep the size the layout gives it.

#include <QWidget>

namespace zar {

class TBevel final : public QWidget {
  Q_OBJECT

 public:
  explicit TBevel(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace zar
