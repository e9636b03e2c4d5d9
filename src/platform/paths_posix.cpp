/*
 * POSIX paths join with "/" and are absolute when they start with it.
 */
#include "platform/paths.h"

namespace zar {

const char kPathDelim = '/';

bool IsAbsolutePath(std::string_view path) { return path.starts_with('/'); }

}  // namespace zar
