/*
 * Turns an install-run failure into Chinese text for the user, naming a damaged entry itself.
 */
#include "package/run_messages.h"

#include "formats/archive_extractor.h"
#include "platform/errors.h"

namespace zar {

std::string RunFailureText(const std::exception& error) {
  // A damaged entry's text gives the entry's name and its cause.
  if (const auto* entry = dynamic_cast<const EEntryError*>(&error))
    return "安装包中的文件\"" + entry->Entry() + "\"已损坏：" + entry->Cause();
  return ErrorMessage(error, TLanguage::Chinese);
}

}  // namespace zar
