#pragma once
// The setup program's command line: none opens the window; the silent switches install
// without one. Linux reads `--silent --type T --log F --dir D`; Windows reads the raw
// command line as Windows installers do: `/S /TYPE=T /LOG=F /D=DIR`, where /D= comes last
// and takes everything after it, blanks included, so that a folder needs no quotes.

#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace zar {

// A command line the program cannot follow; the text says why, in the window's language.
class ESetupUsage : public Exception {
 public:
  using Exception::Exception;
};

enum class TSetupMode { Window, Silent, Help };

struct TSetupArguments {
  TSetupMode Mode = TSetupMode::Window;
  // "single", "client" or "server", in the order given; none: the types the package ticks.
  std::vector<std::string> Types;
  std::string Log;  // the log file; empty: none
  std::string Dir;  // the install directory; empty: the one the package proposes
};

// The arguments after the program's name, Linux style. ESetupUsage when they do not parse.
TSetupArguments ParseSetupArguments(const std::vector<std::string>& args);
// The command line after the program's name, as Windows hands it over (UTF-8), Windows
// style. ESetupUsage when it does not parse.
TSetupArguments ParseSetupCommandLine(std::string_view commandLine);

// The help text, for each style.
std::string SetupUsageText();
std::string SetupUsageTextWindows();

}  // namespace zar
