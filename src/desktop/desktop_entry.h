#pragma once
// The freedesktop Desktop Entry text format: value escaping, Exec quoting, and the few
// keys the shortcuts and autostart entries carry.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zar {

// What one written entry says. Exec is the argument list, program first.
struct TDesktopEntry {
  std::string Name;
  std::vector<std::string> Exec;
  std::string Path;        // working directory; the key is left out when empty
  bool Autostart = false;  // adds X-GNOME-Autostart-enabled=true

  bool operator==(const TDesktopEntry&) const = default;
};

// Whether text can be written into an entry at all: valid UTF-8 without control
// characters other than tab, line feed and carriage return (those have escapes).
bool EntryCanCarry(std::string_view text);

// A string value as the file holds it: "\" "\n" "\t" "\r" become \\ \n \t \r, and leading
// blanks \s, since readers drop blanks after the "=".
std::string EscapeEntryValue(std::string_view text);
// The reverse of EscapeEntryValue; an unknown escape keeps its character.
std::string UnescapeEntryValue(std::string_view value);

// The Exec command line before value escaping: every argument quoted whole, with ", `, $
// and \ escaped by a backslash and % doubled, so a path is never split or expanded.
std::string QuoteExecArguments(const std::vector<std::string>& args);
// The arguments of an Exec command line (after value unescaping), quoted or bare;
// nullopt when a quote is left open or a field code such as %f stands in it.
std::optional<std::vector<std::string>> SplitExecArguments(std::string_view exec);

// The raw value of key in the "Desktop Entry" group of fileText (blanks around "="
// dropped, not unescaped); nullopt when the group or key is missing.
std::optional<std::string> FindEntryValue(std::string_view fileText, std::string_view key);

// The whole file text of an application entry, lines ending in "\n".
std::string FormatDesktopEntry(const TDesktopEntry& entry);

}  // namespace zar
