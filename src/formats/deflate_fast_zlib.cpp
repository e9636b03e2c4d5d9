/*
 * Compression is handed to ZlibCompress at the given level.
 */
#include "formats/archive_writer.h"
#include "formats/deflate_fast.h"

namespace zar {

std::string DeflateFast(std::string_view data, int level) { return ZlibCompress(data, level); }

}  // namespace zar
