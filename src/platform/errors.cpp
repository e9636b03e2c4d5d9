/*
 * Builds the messages of the generic errors and of the file error. TInOutReason words itself
 * either from the system's text for its code or from the catalogue's own reason with its detail.
 * EInOutError fixes its English text as what() when it is built, and can reword action, path and
 * reason in any language later. ErrorMessage uses that for file errors and passes other
 * exceptions' what() through unchanged.
 */
#include "platform/errors.h"

#include "platform/system_reason.h"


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

std::string TInOutReason::Text(TLanguage language) const {
  return fromSystem_ ? SystemReasonText(code_, language) : OwnReasonText(own_, detail_, language);
}

// The base is initialized before the members, so reason is read for the English text before it is
// moved into reason_.
EInOutError::EInOutError(TFileAction action, std::string path, TInOutReason reason)
    : Exception(InOutText(action, path, reason.Text(TLanguage::English), TLanguage::English)), action_(action),
      path_(std::move(path)), reason_(std::move(reason)) {}

EInOutError EInOutError::FromErrno(TFileAction action, std::string path, int err) {
  return EInOutError(action, std::move(path), TInOutReason::System(err));
}

std::string EInOutError::Text(TLanguage language) const {
  return InOutText(action_, path_, reason_.Text(language), language);
}

std::string ErrorMessage(const std::exception& error, TLanguage language) {
  if (const auto* io = dynamic_cast<const EInOutError*>(&error)) return io->Text(language);
  return error.what();
}

}  // namespace zar
