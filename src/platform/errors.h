#pragma once
// Exception types. Every message is the exact text the user reads.

#include <stdexcept>
#include <string>

namespace zar {

// Base of every error the system raises.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The archive reader's error: "ZLibError(" code ") " text. The code is kept so that
// callers can tell a bad table from a damaged entry without reading the text.
class EArchiveError : public Exception {
 public:
  EArchiveError(int code, const std::string& text);
  int Code() const noexcept { return code_; }

 private:
  int code_;
};

// Reading past the end of a stream: always "Stream read error".
class EReadError : public Exception {
 public:
  EReadError();
};

// An index outside a list: "List index out of bounds (" index ")".
class EListError : public Exception {
 public:
  explicit EListError(long long index);
};

// A string grid refusing a value (fixed counts outside their range, absurd sizes).
class EGridError : public Exception {
 public:
  using Exception::Exception;
};

// A file that cannot be opened, read, written or created; the message names the path.
class EInOutError : public Exception {
 public:
  using Exception::Exception;
  // "<action> \"<path>\": <reason>", its parts kept for a caller that words it anew.
  EInOutError(std::string action, std::string path, std::string reason);
  // "<action> \"<path>\": <reason of errno>"
  static EInOutError FromErrno(const std::string& action, const std::string& path, int err);

  // Empty when the error was made from a whole text.
  const std::string& Action() const noexcept { return action_; }
  const std::string& Path() const noexcept { return path_; }
  const std::string& Reason() const noexcept { return reason_; }

 private:
  std::string action_;
  std::string path_;
  std::string reason_;
};

}  // namespace zar
