#pragma once
// A setup program that carries its package: the archive appended to the program's file,
// then a trailer that finds it again. On Windows an Authenticode signature may follow the
// trailer (the signer appends it as the PE file's certificate table, after up to 7 bytes
// of zeros that align it); the trailer then ends where the PE header says the table starts.
//
// The trailer, 48 bytes: the 16 bytes "zarsetup-package", the package's offset in the
// file (le64), its length (le64, the package ending where the trailer begins), and the
// MD5 of its bytes, so that a program cut short or with a damaged tail is refused.

#include <cstdint>
#include <optional>
#include <string>

#include "formats/stream_digest.h"
#include "platform/read_only_file.h"

namespace zar {

inline constexpr int64_t kCarriedTrailerSize = 48;

struct TCarriedPackage {
  int64_t Offset = 0;
  int64_t Length = 0;
  TDigest Digest{};
};

// The trailer for a package of length bytes at offset, with the package's MD5.
std::string CarriedPackageTrailer(int64_t offset, int64_t length, const TDigest& digest);

// Where file carries a package, from its trailer alone (the digest is not compared):
// nullopt when no trailer of this form ends the file or, in a signed PE file, ends where
// its certificate table begins. Reads a few bytes at the end and, for a PE file, its
// header. EInOutError when the file cannot be read.
std::optional<TCarriedPackage> FindCarriedPackage(const TReadOnlyFile& file);

// Where a signed PE file's Authenticode signature (its certificate table) begins;
// nullopt for a file that is no PE file or carries none.
std::optional<int64_t> SignatureStart(const TReadOnlyFile& file);

// Whether the file at path carries a package, by its trailer alone; false also when it
// cannot be opened or read.
bool CarriesPackage(const std::string& path) noexcept;

// Opens a package for reading: path itself, or, when path is a program that carries one,
// that package in place (the file narrowed to it, nothing copied) once the MD5 of its
// bytes matched the trailer's; EArchiveError (a bad digest, naming both) when it does
// not. EInOutError when the file cannot be opened or read.
TReadOnlyFile OpenPackageFile(const std::string& path);

}  // namespace zar
