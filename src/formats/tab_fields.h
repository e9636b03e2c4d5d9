#pragma once
// Lines of tab-separated fields, as the install's own text files keep them: a field may
// hold any byte, its tab, line feed, carriage return and backslash escaped.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zar {

std::string EscapeField(std::string_view text);

// std::nullopt for a lone backslash or an escape that EscapeField never writes: an
// edited or damaged line, whose fields cannot be trusted.
std::optional<std::string> UnescapeField(std::string_view text);

// The fields of one line (without its line feed), unescaped; std::nullopt when any of
// them is damaged. An empty line is one empty field.
std::optional<std::vector<std::string>> SplitFields(std::string_view line);

}  // namespace zar
