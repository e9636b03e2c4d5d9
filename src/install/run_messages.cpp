/*
 * Turns the exception that ended an install run into the Chinese text the user reads: a damaged
 * package entry, an I/O error, or the exception's own text.
 */
#include "install/run_messages.h"

#include "formats/archive_extractor.h"
#include "platform/errors.h"

namespace zar {

std::string RunFailureText(const std::exception& error) {
  if (const auto* entry = dynamic_cast<const EEntryError*>(&error))
    return "安装包中的文件\"" + entry->Entry() + "\"已损坏：" + entry->Cause();
  if (const auto* io = dynamic_cast<const EInOutError*>(&error)) return io->Text(TLanguage::Chinese);
  return error.what();
}

}  // namespace zar
