#include "formats/carried_package.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "formats/archive_header.h"
#include "formats/archive_reader.h"

namespace zar {

namespace {

constexpr char kMagic[] = "zarsetup-package";
constexpr size_t kMagicSize = sizeof kMagic - 1;
static_assert(kMagicSize == 16);
// The signer aligns the certificate table to 8 bytes with zeros.
constexpr int64_t kMostSignaturePadding = 7;

// Little-endian 16-bit word.
int32_t GetLe16(const uint8_t* p) { return p[0] | (p[1] << 8); }

}  // namespace

// The PE file's certificate table (IMAGE_DIRECTORY_ENTRY_SECURITY, whose "address" is a
// file offset); a table that does not end inside the file counts as none.
std::optional<int64_t> SignatureStart(const TReadOnlyFile& file) {
  const int64_t size = file.Size();
  uint8_t dos[64];
  if (size < static_cast<int64_t>(sizeof dos)) return std::nullopt;
  file.ReadAt(0, dos, sizeof dos);
  if (dos[0] != 'M' || dos[1] != 'Z') return std::nullopt;
  const int64_t pe = static_cast<uint32_t>(GetLe32(dos + 0x3C));
  // Signature (4), file header (20), the optional header's magic and its directories.
  constexpr int64_t kHeaderBytes = 4 + 20 + 240;
  if (pe > size - kHeaderBytes) return std::nullopt;
  std::array<uint8_t, kHeaderBytes> header{};
  file.ReadAt(pe, header.data(), kHeaderBytes);
  if (std::memcmp(header.data(), "PE\0\0", 4) != 0) return std::nullopt;
  const uint8_t* optional = header.data() + 24;
  const int32_t magic = GetLe16(optional);
  // PE32 and PE32+ differ in where the count of directories and the directories stand.
  int64_t countAt = 0;
  if (magic == 0x10b) {
    countAt = 92;
  } else if (magic == 0x20b) {
    countAt = 108;
  } else {
    return std::nullopt;
  }
  constexpr int64_t kSecurityDirectory = 4;
  if (static_cast<uint32_t>(GetLe32(optional + countAt)) <= kSecurityDirectory) return std::nullopt;
  const uint8_t* security = optional + countAt + 4 + kSecurityDirectory * 8;
  const int64_t start = static_cast<uint32_t>(GetLe32(security));
  const int64_t length = static_cast<uint32_t>(GetLe32(security + 4));
  if (start == 0 || length == 0 || start > size || length > size - start) return std::nullopt;
  return start;
}

namespace {

// The trailer that ends at end, when one does and the package it names ends where it
// begins.
std::optional<TCarriedPackage> TrailerEndingAt(const TReadOnlyFile& file, int64_t end) {
  if (end < kCarriedTrailerSize) return std::nullopt;
  uint8_t trailer[kCarriedTrailerSize];
  const int64_t start = end - kCarriedTrailerSize;
  file.ReadAt(start, trailer, kCarriedTrailerSize);
  if (std::memcmp(trailer, kMagic, kMagicSize) != 0) return std::nullopt;
  TCarriedPackage package;
  package.Offset = GetLe64(trailer + 16);
  package.Length = GetLe64(trailer + 24);
  std::memcpy(package.Digest.data(), trailer + 32, package.Digest.size());
  if (package.Offset < 0 || package.Length < 0 || package.Offset > start || package.Length != start - package.Offset)
    return std::nullopt;
  return package;
}

}  // namespace

std::string CarriedPackageTrailer(int64_t offset, int64_t length, const TDigest& digest) {
  std::string trailer(kMagic, kMagicSize);
  trailer.resize(kCarriedTrailerSize);
  auto* p = reinterpret_cast<uint8_t*>(trailer.data());
  PutLe64(p + 16, offset);
  PutLe64(p + 24, length);
  std::memcpy(p + 32, digest.data(), digest.size());
  return trailer;
}

std::optional<TCarriedPackage> FindCarriedPackage(const TReadOnlyFile& file) {
  if (std::optional<TCarriedPackage> plain = TrailerEndingAt(file, file.Size())) return plain;
  const std::optional<int64_t> signature = SignatureStart(file);
  if (!signature) return std::nullopt;
  // The signer pads with zeros up to the table: the trailer ends at the last byte that is
  // not one of them.
  const int64_t from = std::max<int64_t>(0, *signature - kMostSignaturePadding);
  std::vector<uint8_t> gap(static_cast<size_t>(*signature - from));
  file.ReadAt(from, gap.data(), static_cast<int64_t>(gap.size()));
  int64_t end = *signature;
  for (;;) {
    if (std::optional<TCarriedPackage> package = TrailerEndingAt(file, end)) return package;
    if (end == from || gap[static_cast<size_t>(end - 1 - from)] != 0) return std::nullopt;
    --end;
  }
}

bool CarriesPackage(const std::string& path) noexcept {
  try {
    return FindCarriedPackage(TReadOnlyFile(path)).has_value();
  } catch (const std::exception&) {
    return false;
  }
}

TReadOnlyFile OpenPackageFile(const std::string& path) {
  TReadOnlyFile file(path);
  const std::optional<TCarriedPackage> carried = FindCarriedPackage(file);
  if (!carried) return file;
  file.Narrow(carried->Offset, carried->Length);
  // Streamed in pieces: a package of gigabytes costs no more memory than one of kilobytes.
  TMd5 md5;
  std::vector<uint8_t> buffer(1 << 20);
  for (int64_t done = 0; done < carried->Length;) {
    const int64_t piece = std::min<int64_t>(static_cast<int64_t>(buffer.size()), carried->Length - done);
    file.ReadAt(done, buffer.data(), piece);
    md5.Update(buffer.data(), static_cast<size_t>(piece));
    done += piece;
  }
  const TDigest found = md5.Final();
  if (found != carried->Digest)
    throw EArchiveError(kErrorBadDigest, "the package the program carries: Saved=" + DigestToHex(carried->Digest) +
                                             " Found=" + DigestToHex(found));
  return file;
}

}  // namespace zar
