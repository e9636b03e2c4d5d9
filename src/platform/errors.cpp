#include "platform/errors.h"

#include <cstring>

namespace zar {

EReadError::EReadError() : Exception("Stream read error") {}

EListError::EListError(long long index)
    : Exception("List index out of bounds (" + std::to_string(index) + ")") {}

std::string InOutMessage(std::string_view action, std::string_view path, std::string_view reason,
                         const TInOutPunctuation& punctuation) {
  std::string message(action);
  message.append(punctuation.BeforePath).append(path).append(punctuation.AfterPath).append(reason);
  return message;
}

EInOutError::EInOutError(std::string action, std::string path, std::string reason)
    : Exception(InOutMessage(action, path, reason)), action_(std::move(action)), path_(std::move(path)),
      reason_(std::move(reason)) {}

EInOutError EInOutError::FromErrno(const std::string& action, const std::string& path, int err) {
  return EInOutError(action, path, std::strerror(err));
}

}  // namespace zar
