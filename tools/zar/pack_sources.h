#pragma once
// What zar create packs: the operands, folders walked recursively, each entry named by
// its file's base name and with its path relative to the base folder (-C).

#include <string>
#include <vector>

#include "formats/archive_packer.h"

namespace zar {

// base: the folder that operands are relative to and that paths are stored against
// ("" for the current folder, whose operands are then opened as given). Folders are
// walked depth first, each folder's entries in byte order of their names; folders add
// no entries of their own. The file at archive is left out wherever it lies.
// Exception "Cannot pack \"op\": its path leads out of the folder \"base\" …" for an
// operand outside base (absolute elsewhere, or with a ".." component); "Cannot pack
// \"path\": it is a link to a folder" for such a link inside a walked folder;
// EInOutError for what cannot be opened or listed.
std::vector<TPackSource> CollectPackSources(const std::string& base, const std::vector<std::string>& operands,
                                            const std::string& archive);

}  // namespace zar
