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
  // "<action> \"<path>\": <reason of errno>"
  static EInOutError FromErrno(const std::string& action, const std::string& path, int err);
};

}  // namespace zar
