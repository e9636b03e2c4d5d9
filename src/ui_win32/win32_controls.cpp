/*
 * Wraps Win32 windows as the wizard's memo, label and progress-bar controls, with UTF-8 text on
 * the program side and UTF-16 at the window API. TWinMemo treats a multi-line EDIT as lines. When
 * the text for the control is not exact (see TextForControl), it keeps the full lines in held_ and
 * serves every read from there, leaving the control read-only. emptyIsOneLine_ records whether an
 * empty control stands for one empty line or none. Labels grow to fit their text through
 * GrowToText.
 */
#include "ui_win32/win32_controls.h"

// After windows.h, which win32_controls.h brings.
#include <commctrl.h>

#include <algorithm>

#include "formats/shown_text.h"
#include "platform/errors.h"

namespace zar {

std::string WindowText(HWND window) {
  // The buffer has one extra slot for the terminating null; it is then cut to the count
  // GetWindowTextW actually copied.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return win32::Utf8(text);
}

void GrowToText(HWND label, int extraWidth) {
  const std::wstring text = win32::Wide(WindowText(label));
  const HDC dc = GetDC(label);
  // Measures with the font the label draws with; the old font goes back into the DC before it is
  // released.
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  RECT rect{};
  GetWindowRect(label, &rect);
  // Only grows: a 100-pixel label whose text measures 120 with extraWidth 20 becomes 140 wide, and
  // one already 150 wide stays 150.
  const int width = std::max<int>(rect.right - rect.left, extent.cx + extraWidth);
  const int height = std::max<int>(rect.bottom - rect.top, metrics.tmHeight);
  SetWindowPos(label, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TWinMemo::TWinMemo(HWND edit)
    : edit_(edit), readOnly_((GetWindowLongW(edit, GWL_STYLE) & ES_READONLY) != 0) {
  // The default limit of an edit control would cut a long install log.
  SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
}

void TWinMemo::Hold(std::optional<TCompactLines> lines) {
  held_ = std::move(lines);
  // Held lines make the control read-only, because an edit to the partial text shown would never
  // reach them.
  SendMessageW(edit_, EM_SETREADONLY, readOnly_ || held_.has_value(), 0);
}

int32_t TWinMemo::Count() const { return static_cast<int32_t>(held_ ? held_->Size() : Lines().size()); }

std::vector<std::string> TWinMemo::Lines() const {
  if (held_) return held_->ToVector();
  const std::string text = WindowText(edit_);
  std::vector<std::string> lines;
  // An empty control gives no lines, unless the last assignment was a single empty line.
  if (text.empty()) {
    if (emptyIsOneLine_) lines.emplace_back();
    return lines;
  }
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Splits on LF and drops a trailing CR, so "a\r\nb" gives "a" and "b", and a text ending in a
    // break gives a final empty line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

std::string TWinMemo::Line(int32_t index) const {
  // A held text is read in place: the install run reads a memo line by line.
  if (held_) {
    if (index < 0 || static_cast<size_t>(index) >= held_->Size()) throw EListError(index);
    return std::string((*held_)[static_cast<size_t>(index)]);
  }
  const std::vector<std::string> lines = Lines();
  if (index < 0 || index >= static_cast<int32_t>(lines.size())) throw EListError(index);
  return lines[static_cast<size_t>(index)];
}

void TWinMemo::AddLines(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  // Tested before any change, to choose between replacing the text and appending to it.
  const bool empty = GetWindowTextLengthW(edit_) == 0;
  TShownText shown = TextForControl(lines, "\r\n");
  if (held_) {
    held_->Add(lines);
  } else if (!shown.Exact) {
    TCompactLines all(Lines());
    all.Add(lines);
    Hold(std::move(all));
  }
  std::string text = std::move(shown.Text);
  // An empty control that stands for no line takes the text as is, with no leading break. If that
  // text is itself empty, the empty control now stands for one line.
  if (empty && !emptyIsOneLine_) {
    SetWindowTextW(edit_, win32::Wide(text).c_str());
    emptyIsOneLine_ = GetWindowTextLengthW(edit_) == 0;
    SendMessageW(edit_, EM_SETSEL, -1, -1);
    SendMessageW(edit_, EM_SCROLLCARET, 0, 0);
    return;
  }
  // Otherwise the batch goes after a break at the end through the selection, so the existing text
  // is never set again.
  text.insert(0, "\r\n");
  const int end = GetWindowTextLengthW(edit_);
  SendMessageW(edit_, EM_SETSEL, end, end);
  SendMessageW(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(win32::Wide(text).c_str()));
  SendMessageW(edit_, EM_SCROLLCARET, 0, 0);
}

void TWinMemo::Clear() {
  SetWindowTextW(edit_, L"");
  Hold(std::nullopt);
  emptyIsOneLine_ = false;
  byteOrderMark_ = false;
}

void TWinMemo::Assign(const TTextLines& text) { Show(TCompactLines(text.Lines), text.Bom); }

void TWinMemo::AssignText(std::string_view bytes) {
  bool byteOrderMark = false;
  TCompactLines lines = TCompactLines::Parse(bytes, byteOrderMark);
  Show(std::move(lines), byteOrderMark);
}

void TWinMemo::Show(TCompactLines lines, bool byteOrderMark) {
  const TShownText shown = CompactTextForControl(lines, "\r\n");
  SetWindowTextW(edit_, win32::Wide(shown.Text).c_str());
  // Lets Lines tell this one empty line apart from an empty text.
  emptyIsOneLine_ = lines.Size() == 1 && lines[0].empty();
  Hold(shown.Exact ? std::nullopt : std::optional(std::move(lines)));
  byteOrderMark_ = byteOrderMark;
}

TTextLines TWinMemo::Text() const {
  TTextLines text;
  text.Lines = Lines();
  text.Bom = byteOrderMark_;
  return text;
}

std::string TWinLabel::Caption() const { return WindowText(window_); }

void TWinLabel::SetCaption(const std::string& caption) {
  SetWindowTextW(window_, win32::Wide(caption).c_str());
  GrowToText(window_);
  // A transparent label leaves its old text behind unless the parent paints below it.
  RECT rect{};
  GetWindowRect(window_, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(window_), reinterpret_cast<POINT*>(&rect), 2);
  InvalidateRect(GetParent(window_), &rect, TRUE);
}

int32_t TWinProgressBar::Max() const { return static_cast<int32_t>(SendMessageW(bar_, PBM_GETRANGE, FALSE, 0)); }

void TWinProgressBar::SetMax(int32_t max) {
  const int32_t position = Position();
  SendMessageW(bar_, PBM_SETRANGE32, 0, max);
  // Keeps the old position inside the new range: position 80 with a new max of 50 becomes 50, and
  // a negative max puts it at 0.
  SendMessageW(bar_, PBM_SETPOS, std::clamp(position, 0, std::max(max, 0)), 0);
}

int32_t TWinProgressBar::Position() const { return static_cast<int32_t>(SendMessageW(bar_, PBM_GETPOS, 0, 0)); }

void TWinProgressBar::SetPosition(int32_t position) { SendMessageW(bar_, PBM_SETPOS, position, 0); }

}  // namespace zar
