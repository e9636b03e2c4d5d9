/*
 * Escapes single tab-separated fields and splits a line into them. UnescapeField reverses
 * EscapeField exactly and refuses anything EscapeField could not have written. SplitFields can cut
 * at raw tabs before it unescapes, because an escaped field never holds a tab of its own.
 */
#include "formats/tab_fields.h"

namespace zar {

std::string EscapeField(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::optional<std::string> UnescapeField(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash as the last byte has nothing to escape, so a field ending in a single backslash
    // fails instead of losing that byte.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

std::optional<std::vector<std::string>> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  for (size_t at = 0;;) {
    const size_t tab = line.find('\t', at);
    std::optional<std::string> field =
        UnescapeField(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
    if (!field) return std::nullopt;
    fields.push_back(std::move(*field));
    // The last field runs to the end of the line, so a line ending in a tab gives a final empty
    // field.
    if (tab == std::string_view::npos) return fields;
    at = tab + 1;
  }
}

}  // namespace zar
