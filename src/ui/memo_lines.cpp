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
QString ForDisplay(const TShownText& shown, bool& exact) {
  exact = exact && shown.Exact;
  return QString::fromStdString(shown.Text);
}

}  // namespace

TMemoLines::TMemoLines(QPlainTextEdit* edit) : edit_(edit), editable_(!edit->isReadOnly()) {
  lines_ = TCompactLines::Parse(edit_->toPlainText().toStdString(), bom_);
  connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
    if (!updating_) edited_ = true;
  });
}

int32_t TMemoLines::Count() const {
  Sync();
  return static_cast<int32_t>(lines_.Size());
}

std::string TMemoLines::Line(int32_t index) const {
  Sync();
  if (index < 0 || index >= static_cast<int32_t>(lines_.Size())) throw EListError(index);
  return std::string(lines_[static_cast<size_t>(index)]);
}

void TMemoLines::Add(const std::string& line) { AddLines({line}); }

void TMemoLines::AddLines(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  Sync();
  lines_.Add(lines);
  // An empty document cannot tell no lines from one empty line; appending to it would
  // drop that empty line from the display.
  if (edit_->document()->isEmpty()) {
    Show();
    return;
  }
  updating_ = true;
  edit_->appendPlainText(ForDisplay(TextForControl(lines, "\n"), exact_));
  edit_->setReadOnly(!editable_ || !exact_);
  updating_ = false;
}

void TMemoLines::Clear() {
  edited_ = false;
  lines_.Clear();
  bom_ = false;
  Show();
}

void TMemoLines::Assign(const TTextLines& text) {
  edited_ = false;
  lines_ = TCompactLines(text.Lines);
  bom_ = text.Bom;
  Show();
}

void TMemoLines::AssignText(std::string_view bytes) {
  edited_ = false;
  lines_ = TCompactLines::Parse(bytes, bom_);
  Show();
}

TTextLines TMemoLines::Text() const {
  Sync();
  return {lines_.ToVector(), bom_};
}

void TMemoLines::Sync() const {
  if (!edited_) return;
  edited_ = false;
  bool bom = false;
  lines_ = TCompactLines::Parse(edit_->toPlainText().toStdString(), bom);
}

void TMemoLines::Show() {
  updating_ = true;
  exact_ = true;
  edit_->setPlainText(ForDisplay(CompactTextForControl(lines_, "\n"), exact_));
  edit_->setReadOnly(!editable_ || !exact_);
  updating_ = false;
}

}  // namespace zar
