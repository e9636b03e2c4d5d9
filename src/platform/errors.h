#pragma once
// The generic exception types, and the error of a file or folder, which carries kinds that
// the catalogue (error_catalogue.h) words in the reader's language. Errors of one kind of
// data live beside what throws them (the archive reader's, the grid's).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/error_catalogue.h"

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

// action, path and reason joined by punctuation: the messages about a file or folder that
// are not the file layer's own (the record's, the install directory's) are built here.
std::string InOutMessage(std::string_view action, std::string_view path, std::string_view reason,
                         const TInOutPunctuation& punctuation = kEnglishPunctuation);

// Why a file or folder failed: the system's error code (errno, or a Windows error code),
// kept as a number and worded only when shown, or one of this system's own reasons.
class TInOutReason {
 public:
  static TInOutReason System(int64_t code) { return TInOutReason(code); }
  // detail: the path that the reason names, for the kinds that name one.
  TInOutReason(TOwnReason own, std::string detail = {}) : own_(own), detail_(std::move(detail)) {}

  bool FromSystem() const noexcept { return fromSystem_; }
  int64_t Code() const noexcept { return code_; }
  TOwnReason Own() const noexcept { return own_; }
  // The reason in words: the system's own in the language where it has them.
  std::string Text(TLanguage language) const;

 private:
  explicit TInOutReason(int64_t code) : fromSystem_(true), code_(code) {}
  bool fromSystem_ = false;
  int64_t code_ = 0;
  TOwnReason own_ = TOwnReason::FileChanged;
  std::string detail_;
};

// A file or folder that cannot be opened, read, written, made or removed: the action, the
// path and the reason, worded by the catalogue in the reader's language. what() is the
// English text the vendor's commands print.
class EInOutError : public Exception {
 public:
  EInOutError(TFileAction action, std::string path, TInOutReason reason);
  // The system's reason of errno err.
  static EInOutError FromErrno(TFileAction action, std::string path, int err);

  TFileAction Action() const noexcept { return action_; }
  const std::string& Path() const noexcept { return path_; }
  const TInOutReason& Reason() const noexcept { return reason_; }
  // "<action> \"<path>\": <reason>" in language.
  std::string Text(TLanguage language) const;

 private:
  TFileAction action_;
  std::string path_;
  TInOutReason reason_;
};

// The message of error for a reader of language: a file's or folder's failure worded by the
// catalogue, any other error's text as it is.
std::string ErrorMessage(const std::exception& error, TLanguage language);

}  // namespace zar
