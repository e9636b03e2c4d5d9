#include "ui/memo_lines.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include "formats/shown_text.h"
#include "platform/errors.h"

namespace zar {

namespace {

// The widget lays out every block it holds: a huge text is given in a shape it can lay
// out (long lines in pieces, the tail left out), and can then no longer be edited, as
// the widget no longer holds the lines themselves.
QString ForDisplay(const std::vector<std::string>& lines, bool& exact) {
  const TShownText shown = TextForControl(lines, "\n");
  exact = exact && shown.Exact;
  return QString::fromStdString(shown.Text);
}

}  // namespace

TMemoLines::TMemoLines(QPlainTextEdit* edit) : edit_(edit), editable_(!edit->isReadOnly()) {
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
  edit_->appendPlainText(ForDisplay(lines, exact_));
  edit_->setReadOnly(!editable_ || !exact_);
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
  exact_ = true;
  edit_->setPlainText(ForDisplay(text_.Lines, exact_));
  edit_->setReadOnly(!editable_ || !exact_);
  updating_ = false;
}

}  // namespace zar
