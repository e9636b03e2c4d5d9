#include "platform/atomic_file.h"

#include <cstdio>
#include <random>

#include "platform/detail/temp_file_name.h"

namespace zar {

std::string detail::TempFileName() {
  thread_local std::mt19937 random{std::random_device{}()};
  char name[24];
  std::snprintf(name, sizeof name, ".zar-%08x.tmp", static_cast<unsigned>(random()));
  return name;
}

void WriteFileAtomic(const std::string& path, std::string_view bytes, TWriteOptions options) {
  TAtomicFile file(path, options);
  file.Write(bytes);
  file.Commit();
}

}  // namespace zar
