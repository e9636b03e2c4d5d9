#pragma once
// What the Windows files of every layer share: UTF-8 inside, UTF-16 at each call, the
// extended-length form for long paths, and error texts that read as on the other
// systems. Only *_win32.cpp files (and Windows tests) include this: it brings windows.h.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace zar::win32 {

// UTF-16 of a UTF-8 text; a byte that is no UTF-8 becomes U+FFFD.
std::wstring Wide(std::string_view utf8);
// UTF-8 of a UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf8(std::wstring_view wide);

// The path as the wide file calls want it: "/" written as "\", and a path too long for
// the classic limit made absolute in the extended-length form ("\\?\C:\…" or
// "\\?\UNC\server\share\…"), which knows no such limit.
std::wstring FilePath(std::string_view utf8);

// A command line for CreateProcessW: each argument as the C runtime of the started program
// splits it back, in quotes when it is empty or holds blanks or quotes, backslashes
// doubled only before a quote.
std::wstring CommandLine(const std::vector<std::string>& args);

// The English reason for a Windows error code, worded as the C library words it elsewhere
// where there is such a wording ("No such file or directory"), else the system's own text.
std::string ErrorText(DWORD code);
// The error of action on path for the Windows error code, kept as a number: the catalogue
// words it in the reader's language.
EInOutError Win32Error(TFileAction action, const std::string& path, DWORD code);

}  // namespace zar::win32
