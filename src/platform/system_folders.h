#pragma once
// The folders a program learns from the system: home, current and temporary.

#include <string>

namespace zar {

// $HOME, else the account database's home of the user; "" when neither knows one.
std::string HomeDirectory();
// The process's current working directory. EInOutError when it is gone.
std::string CurrentDirectory();
// A temporary folder that belongs to the user alone, ending in the separator: $TMPDIR
// when set, else a folder of the user's own below /tmp, made with mode 0700. EInOutError
// naming it when it exists but is a link or belongs to someone else.
std::string UserTempDirectory();

}  // namespace zar
