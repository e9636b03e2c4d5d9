#include "platform/console.h"

// windows.h first: the shell's headers build on it.
#include "platform/win32_text.h"

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

namespace zar {

std::vector<std::string> ProgramArguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> args;
  if (wide == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(win32::Utf8(wide[i]));
  ::LocalFree(wide);
  return args;
}

TConsoleSession::TConsoleSession() {
  // The same bytes as on the other systems, "\n" ending each line: the console shows
  // that as it shows "\r\n", and a script reading a pipe gets no stray "\r".
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  // Standard output gets a buffer of its own: unbuffered, the C runtime hands a line to the
  // system a byte at a time (under Wine one write call per byte), and a console could draw
  // half of a UTF-8 character. Every line the programs print ends with a flush.
  ::setvbuf(stdout, nullptr, _IOFBF, 1 << 14);
  // Not a console (a pipe, a file): the bytes pass unchanged and nothing is to be set.
  if (::GetConsoleWindow() == nullptr) return;
  outputCodePage_ = ::GetConsoleOutputCP();
  ::SetConsoleOutputCP(CP_UTF8);
  DWORD mode = 0;
  HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  if (::GetConsoleMode(err, &mode) && ::SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    errorMode_ = mode;
    restoreErrorMode_ = true;
  }
}

TConsoleSession::~TConsoleSession() {
  if (restoreErrorMode_) ::SetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), errorMode_);
  if (outputCodePage_ != 0) ::SetConsoleOutputCP(outputCodePage_);
}

bool StderrIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

bool StdoutIsWatched() { return ::GetFileType(::GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_DISK; }

}  // namespace zar
