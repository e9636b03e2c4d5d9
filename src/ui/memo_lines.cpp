#include "ui/memo_lines.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include "platform/errors.h"

namespace zar {

namespace {

QString JoinForDisplay(const std::vector<std::string>& lines) {
  QString text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += QLatin1Char('\n');
    text += QString::fromStdString(lines[i]);
  }
  return text;
}

}  // namespace

TMemoLines::TMemoLines(QPlainTextEdit* edit) : edit_(edit) {
  text_ = ParseTextLines(edit_->toPlainText().toStdString());
  connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
    if (!updating_) edited_ = true;
  });
}

int32_t TMemoLines::Count() const {
  Sync();
  return static_cast<int32_t>(text_.Lines.size());
}

std::string TMemoLines::Line(int32_t index) const {
  Sync();
  if (index < 0 || index >= static_cast<int32_t>(text_.Lines.size())) throw EListError(index);
  return text_.Lines[static_cast<size_t>(index)];
}

void TMemoLines::Add(const std::string& line) { AddLines({line}); }

void TMemoLines::AddLines(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  Sync();
  text_.Lines.insert(text_.Lines.end(), lines.begin(), lines.end());
  // An empty document cannot tell no lines from one empty line; appending to it would
  // drop that empty line from the display.
  if (edit_->document()->isEmpty()) {
    Show();
    return;
  }
  updating_ = true;
  edit_->appendPlainText(JoinForDisplay(lines));
  updating_ = false;
}

void TMemoLines::Clear() {
  edited_ = false;
  text_ = {};
  Show();
}

void TMemoLines::Assign(const TTextLines& text) {
  edited_ = false;
  text_ = text;
  Show();
}

TTextLines TMemoLines::Text() const {
  Sync();
  return text_;
}

void TMemoLines::Sync() const {
  if (!edited_) return;
  edited_ = false;
  text_.Lines = ParseTextLines(edit_->toPlainText().toStdString()).Lines;
}

void TMemoLines::Show() {
  updating_ = true;
  edit_->setPlainText(JoinForDisplay(text_.Lines));
  updating_ = false;
}

}  // namespace zar
