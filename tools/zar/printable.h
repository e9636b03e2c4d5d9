#pragma once
// Entry names and paths come from the archive as raw bytes. Before they reach a terminal
// their control bytes are written as "\xNN", so that a name can neither break the
// one-line-per-entry output nor send escape sequences to the terminal.

#include <string>
#include <string_view>

namespace zar {

std::string PrintableText(std::string_view text);

}  // namespace zar
