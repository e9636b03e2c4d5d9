#include "platform/paths.h"

namespace zar {

const char kPathDelim = '/';

bool IsPathDelim(char c) { return c == '\\' || c == '/'; }

bool IsAbsolutePath(std::string_view path) { return path.starts_with('/'); }

std::string ToNativeSeparators(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

}  // namespace zar
