#include "platform/errors.h"

#include <cstring>

namespace zar {

EArchiveError::EArchiveError(int code, const std::string& text)
    : Exception("ZLibError(" + std::to_string(code) + ") " + text), code_(code) {}

EReadError::EReadError() : Exception("Stream read error") {}

EListError::EListError(long long index)
    : Exception("List index out of bounds (" + std::to_string(index) + ")") {}

EInOutError EInOutError::FromErrno(const std::string& action, const std::string& path, int err) {
  return EInOutError(action + " \"" + path + "\": " + std::strerror(err));
}

}  // namespace zar
