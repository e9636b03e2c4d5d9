#pragma once
// A package of about 100 MB uncompressed, generated deterministically: text files
// (notes, sources, logs), program binaries and already-compressed data (images,
// archives), in the sizes a real package has, from a few kilobytes to several megabytes.

#include <cstdint>
#include <string>
#include <vector>

namespace zar::bench {

struct TPackageFile {
  std::string Name;
  std::string Content;
};

std::vector<TPackageFile> MakePackageMix();

}  // namespace zar::bench
