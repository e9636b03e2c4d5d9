#pragma once
// The generic exception types, and the one form of a message about a file or folder.
// Every message is the exact text the user reads. Errors of one kind of data live beside
// what throws them (the archive reader's, the grid's).

#include <stdexcept>
#include <string>
#include <string_view>

namespace zar {

// Base of every error the system raises.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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

// What sets the path of an I/O message apart from the action before it and the reason
// after it, in the language of the reader.
struct TInOutPunctuation {
  std::string_view BeforePath;
  std::string_view AfterPath;
};
// Cannot read file "a.txt": reason
inline constexpr TInOutPunctuation kEnglishPunctuation{" \"", "\": "};

// action, path and reason joined by punctuation: every message that names what failed on
// which file or folder, and why, is built here, whatever its language.
std::string InOutMessage(std::string_view action, std::string_view path, std::string_view reason,
                         const TInOutPunctuation& punctuation = kEnglishPunctuation);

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
