#include "platform/errors.h"

#include <cstring>

namespace zar {

EArchiveError::EArchiveError(int code, const std::string& text)
    : Exception("ZLibError(" + std::to_string(code) + ") " + text), code_(code) {}

EReadError::EReadError() : Exception("Stream read error") {}

EListError::EListError(long long index)
    : Exception("List index out of bounds (" + std::to_string(index) + ")") {}

EInOutError::EInOutError(std::string action, std::string path, std::string reason)
    : Exception(action + " \"" + path + "\": " + reason), action_(std::move(action)), path_(std::move(path)),
      reason_(std::move(reason)) {}

EInOutError EInOutError::FromErrno(const std::string& action, const std::string& path, int err) {
  return EInOutError(action, path, std::strerror(err));
}

}  // namespace zar
