/*
 * Paints a dark line on row 0 over a light line on row 1.
 */
#include "ui/bevel.h"

#include <QPainter>

namespace zar {

TBevel::TBevel(QWidget* parent) : QWidget(parent) {}

void TBevel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The last pixel column, so lines span the full width.
  const int right = width() - 1;
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawLine(0, 0, right, 0);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(0, 1, right, 1);
}

}  // namespace zar
