#pragma once
// A multi-line text box as the setup flow sees it. The loaded lines are the source of
// truth: lines come back byte for byte as they were assigned (with the byte-order-mark
// flag), even where the widget could not show them exactly. Only once the user edits the
// box do its lines follow the widget's text.

#include <QObject>
#include <string>
#include <vector>

#include "formats/compact_lines.h"
#include "formats/text_lines.h"
#include "wizard/wizard_state.h"

class QPlainTextEdit;

namespace zar {

class TMemoLines final : public QObject, public IMemo {
  Q_OBJECT

 public:
  // Starts from the text the layout gave the widget. The widget must outlive this.
  explicit TMemoLines(QPlainTextEdit* edit);

  int32_t Count() const override;
  // EListError outside 0 .. Count()-1.
  std::string Line(int32_t index) const override;
  void Add(const std::string& line) override;
  // Adds lines at the end as Add does one by one, in one change of the widget.
  void AddLines(const std::vector<std::string>& lines) override;
  void Clear() override;
  void Assign(const TTextLines& text) override;
  void AssignText(std::string_view bytes) override;
  TTextLines Text() const override;

 private:
  // Takes the lines back from the widget after the user has edited it.
  void Sync() const;
  // Shows the lines in the widget, a huge text in part and then read-only.
  void Show();

  QPlainTextEdit* edit_;
  const bool editable_;  // as the layout made the widget
  bool exact_ = true;    // the widget shows the lines as they are
  mutable TCompactLines lines_;
  bool bom_ = false;
  mutable bool edited_ = false;
  bool updating_ = false;
};

}  // namespace zar
