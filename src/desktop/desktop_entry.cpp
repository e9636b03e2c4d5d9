/*
 * Reads and writes the Desktop Entry text format. Writing quotes an argument list into an Exec
 * line, value-escapes every string and assembles the file. Reading runs the other way: find the
 * raw value, unescape it, then split the Exec line back into arguments.
 */
#include "desktop/desktop_entry.h"

#include "formats/utf8.h"

namespace zar {

namespace {

constexpr std::string_view kGroupHeader = "[Desktop Entry]";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

bool EntryCanCarry(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Control bytes and DEL have no escape, so such text is refused before the UTF-8 check.
    if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F) return false;
  }
  return IsValidUtf8(text);
}

std::string EscapeEntryValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Only spaces before the first other character become \s: "  a b" is written "\s\sa b".
  bool leading = true;
  for (const char c : text) {
    if (c != ' ') leading = false;
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case ' ': out += leading ? "\\s" : " "; break;
      default: out += c;
    }
  }
  return out;
}

std::string UnescapeEntryValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    // A backslash that ends the value has nothing to escape and is kept as it is.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (const char next = value[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      default: out += next;
    }
  }
  return out;
}

std::string QuoteExecArguments(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& arg : args) {
    if (!out.empty()) out += ' ';
    out += '"';
    for (const char c : arg) {
      // An argument a"%b comes out as "a\"%%b" here, before value escaping.
      if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
      if (c == '%') out += '%';
      out += c;
    }
    out += '"';
  }
  return out;
}

std::optional<std::vector<std::string>> SplitExecArguments(std::string_view exec) {
  std::vector<std::string> args;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (c == '%') {
      // Only a doubled percent is literal; anything else is a field code the launcher
      // would replace, so the line does not name a fixed argument list.
      if (i + 1 == exec.size() || exec[i + 1] != '%') return std::nullopt;
      ++i;
      current += '%';
      inArgument = true;
    } else if (c == '"') {
      // A quote marks an argument even when empty, so "" yields one empty argument.
      quoted = !quoted;
      inArgument = true;
    } else if (c == '\\' && i + 1 < exec.size()) {
      current += exec[++i];
      inArgument = true;
    } else if (!quoted && IsBlank(c)) {
      if (inArgument) args.push_back(std::move(current));
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (quoted) return std::nullopt;
  if (inArgument) args.push_back(std::move(current));
  return args;
}

std::optional<std::string> FindEntryValue(std::string_view fileText, std::string_view key) {
  bool inGroup = false;
  while (!fileText.empty()) {
    const size_t end = fileText.find('\n');
    // Blanks are dropped before the comment and header tests, and the CR of a CRLF line is
    // removed.
    std::string_view line = TrimLeft(fileText.substr(0, end));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A last line without "\n" takes the rest of the text, so the loop always ends.
    fileText.remove_prefix(end == std::string_view::npos ? fileText.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Any other header ends the group, and a later [Desktop Entry] starts matching again. The
      // first match wins.
      inGroup = TrimRight(line) == kGroupHeader;
      continue;
    }
    const size_t equals = line.find('=');
    if (!inGroup || equals == std::string_view::npos) continue;
    // Blanks around "=" are not part of key or value; blanks after the value are.
    if (TrimRight(line.substr(0, equals)) == key) return std::string(TrimLeft(line.substr(equals + 1)));
  }
  return std::nullopt;
}

std::string FormatDesktopEntry(const TDesktopEntry& entry) {
  std::string out;
  out += kGroupHeader;
  out += "\nType=Application\nName=" + EscapeEntryValue(entry.Name) + "\n";
  // The argument list is quoted first and escaped second. So the argument a\b becomes "a\\b" and
  // then "a\\\\b" in the file.
  out += "Exec=" + EscapeEntryValue(QuoteExecArguments(entry.Exec)) + "\n";
  if (!entry.Path.empty()) out += "Path=" + EscapeEntryValue(entry.Path) + "\n";
  out += "Terminal=false\n";
  if (entry.Autostart) out += "X-GNOME-Autostart-enabled=true\n";
  return out;
}

}  // namespace zar
