/*
 * Builds the error messages; FromErrno joins the action, the quoted path and the system's text for
 * err.
 */
#include "formats/errors.h"

#include <cstring>

namespace zar {

EReadError::EReadError() : Exception("Stream read error") {}

EListError::EListError(long long index)
    : Exception("List index out of bounds (" + std::to_string(index) + ")") {}

EInOutError EInOutError::FromErrno(const std::string& action, const std::string& path, int err) {
  return EInOutError(action + " \"" + path + "\": " + std::strerror(err));
}

}  // namespace zar
