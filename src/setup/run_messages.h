#pragma once
// The install run's failures as the window and the install log show them: in Chinese,
// naming the file, folder or entry, with the system's own reason.

#include <exception>
#include <string>

namespace zar {

// The text for error: an entry that could not be unpacked, a file or folder that could
// not be read, written or made, each worded anew; any other error's text as it is.
std::string RunFailureText(const std::exception& error);

}  // namespace zar
