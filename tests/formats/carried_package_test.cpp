#include "formats/carried_package.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "formats/archive_header.h"
#include "formats/archive_reader.h"
#include "formats/archive_writer.h"
#include "formats/file_read_stream.h"
#include "formats/memory_stream.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "support/test_support.h"

namespace zar {
namespace {

using testing::TTempDir;

std::string SmallArchive() {
  TArchiveWriter writer;
  writer.Add("a.txt", "", "alpha");
  writer.Add("b.txt", "", std::string(5000, 'b'));
  return writer.Bytes();
}

std::string Bundled(const std::string& program, const std::string& archive) {
  return program + archive + CarriedPackageTrailer(static_cast<int64_t>(program.size()),
                                                   static_cast<int64_t>(archive.size()), BytesDigest(archive));
}

constexpr size_t kPeHeadersSize = 0x80 + 24 + 112 + 16 * 8;

// The headers of a PE32+ file as far as the signature's place in them: a DOS header
// pointing at "PE\0\0", a file header and an optional header whose security directory
// names tableStart and tableLength, then filler up to size bytes.
std::string FakePe(int64_t size, int64_t tableStart, int64_t tableLength) {
  std::string pe(static_cast<size_t>(size), '\x90');
  auto* p = reinterpret_cast<uint8_t*>(pe.data());
  p[0] = 'M';
  p[1] = 'Z';
  PutLe32(p + 0x3C, 0x80);
  std::memcpy(p + 0x80, "PE\0\0", 4);
  uint8_t* optional = p + 0x80 + 24;
  optional[0] = 0x0b;
  optional[1] = 0x02;
  PutLe32(optional + 108, 16);
  PutLe32(optional + 112 + 4 * 8, static_cast<int32_t>(tableStart));
  PutLe32(optional + 112 + 4 * 8 + 4, static_cast<int32_t>(tableLength));
  return pe;
}

// The signed form of unsigned: zeros up to a multiple of 8, then a certificate table that
// the PE header names, as a signer appends it.
std::string Signed(std::string unsignedFile, int64_t tableLength = 1024) {
  const auto padded = static_cast<int64_t>((unsignedFile.size() + 7) / 8 * 8);
  // The headers only: what follows them is the bundled program's own.
  std::string fixed = FakePe(padded, padded, tableLength).substr(0, kPeHeadersSize);
  unsignedFile.replace(0, fixed.size(), fixed);
  unsignedFile.resize(static_cast<size_t>(padded), '\0');
  return unsignedFile + std::string(static_cast<size_t>(tableLength), '\x30');
}

class CarriedPackageTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& bytes) {
    const std::string path = dir_ / ("file" + std::to_string(++count_));
    WriteFileAtomic(path, bytes);
    return path;
  }
  // The entries' names as the reader finds them in the opened package.
  static std::string EntriesOf(const TReadOnlyFile& file) {
    TFileReadStream in(file);
    TArchiveReader reader(&in);
    std::string names;
    for (int32_t i = 0; i < reader.Count(); ++i) {
      TMemoryStream out;
      reader.ExtractToStream(i, &out);
      names += reader.Entries(i).Name + "=" + std::to_string(out.Size()) + ";";
    }
    return names;
  }

  TTempDir dir_;
  int count_ = 0;
  const std::string archive_ = SmallArchive();
};

struct TLayoutCase {
  const char* Label;
  std::string (*Make)(const std::string& archive);
};

// Each layout a package may reach the setup program in; the program part is 513 bytes so
// that a signer has to pad.
const TLayoutCase kLayouts[] = {
    {"PlainArchive", [](const std::string& archive) { return archive; }},
    {"AppendedToAProgram", [](const std::string& archive) { return Bundled(std::string(513, '\x7f'), archive); }},
    {"AppendedToAnUnsignedPe", [](const std::string& archive) { return Bundled(FakePe(513, 0, 0), archive); }},
    {"SignedAfterBundling", [](const std::string& archive) { return Signed(Bundled(FakePe(513, 0, 0), archive)); }},
    {"SignedWithoutPadding",
     [](const std::string& archive) { return Signed(Bundled(FakePe(520 - 48 - static_cast<int64_t>(archive.size() % 8), 0, 0), archive)); }},
};

class CarriedPackageLayoutTest : public CarriedPackageTest, public ::testing::WithParamInterface<TLayoutCase> {};

TEST_P(CarriedPackageLayoutTest, OpensThePackageInPlace) {
  const std::string bytes = GetParam().Make(archive_);
  const TReadOnlyFile file = OpenPackageFile(Write(bytes));
  EXPECT_EQ(file.Size(), static_cast<int64_t>(archive_.size()));
  EXPECT_EQ(EntriesOf(file), "a.txt=5;b.txt=5000;");
}

INSTANTIATE_TEST_SUITE_P(Layouts, CarriedPackageLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST_F(CarriedPackageTest, APartEndsWhereThePackageEnds) {
  const std::string program(100, 'p');
  const TReadOnlyFile file = OpenPackageFile(Write(Bundled(program, archive_)));
  std::string last(1, '\0');
  file.ReadAt(file.Size() - 1, last.data(), 1);
  EXPECT_EQ(last, archive_.substr(archive_.size() - 1));
  // The trailer's first byte follows the package in the file, but is no byte of it.
  char beyond = 0;
  EXPECT_THROW(file.ReadAt(file.Size(), &beyond, 1), EInOutError);
  EXPECT_THROW(file.ReadAt(file.Size() - 1, &beyond, 2), EInOutError);
}

TEST_F(CarriedPackageTest, ADamagedPackageIsRefusedByItsDigest) {
  std::string bytes = Bundled(std::string(100, 'p'), archive_);
  bytes[100 + archive_.size() - 3] ^= 0x01;
  const std::string path = Write(bytes);
  try {
    OpenPackageFile(path);
    FAIL() << "a damaged package was opened";
  } catch (const EArchiveError& error) {
    EXPECT_EQ(error.Code(), kErrorBadDigest);
    const std::string expected =
        "ZLibError(3) the package the program carries: Saved=" + DigestToHex(BytesDigest(archive_)) + " Found=";
    EXPECT_TRUE(std::string(error.what()).starts_with(expected)) << error.what();
  }
}

struct TTrailerCase {
  const char* Label;
  int64_t OffsetDelta;
  int64_t LengthDelta;
};

// A trailer whose numbers do not put the package right before it is no trailer: the file
// is read whole, and the reader refuses what is no archive.
const TTrailerCase kBadTrailers[] = {
    {"OffsetOneTooFar", 1, 0},
    {"LengthOneShort", 0, -1},
    {"LengthBeyondTheFile", -1000, 1000},
};

class CarriedPackageBadTrailerTest : public CarriedPackageTest, public ::testing::WithParamInterface<TTrailerCase> {};

TEST_P(CarriedPackageBadTrailerTest, IsNoTrailer) {
  const std::string program(100, 'p');
  const std::string bytes = program + archive_ +
                            CarriedPackageTrailer(100 + GetParam().OffsetDelta,
                                                  static_cast<int64_t>(archive_.size()) + GetParam().LengthDelta,
                                                  BytesDigest(archive_));
  const std::string path = Write(bytes);
  EXPECT_FALSE(CarriesPackage(path));
  const TReadOnlyFile file = OpenPackageFile(path);
  EXPECT_EQ(file.Size(), static_cast<int64_t>(bytes.size()));
}

INSTANTIATE_TEST_SUITE_P(Trailers, CarriedPackageBadTrailerTest, ::testing::ValuesIn(kBadTrailers),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST_F(CarriedPackageTest, FindsTheSignatureOnlyWhereThePeHeaderPutsIt) {
  EXPECT_EQ(SignatureStart(TReadOnlyFile(Write(Signed(FakePe(600, 0, 0), 64)))), std::optional<int64_t>(600));
  EXPECT_EQ(SignatureStart(TReadOnlyFile(Write(FakePe(600, 0, 0)))), std::nullopt);
  // A table said to reach past the end of the file is none.
  EXPECT_EQ(SignatureStart(TReadOnlyFile(Write(FakePe(600, 500, 101)))), std::nullopt);
  EXPECT_EQ(SignatureStart(TReadOnlyFile(Write(archive_))), std::nullopt);
  // Bytes between the trailer and the signature that are not the signer's zeros: the
  // trailer is not where a signer leaves it.
  std::string bundled = Bundled(FakePe(512, 0, 0), archive_);
  bundled += "x";
  EXPECT_FALSE(CarriesPackage(Write(Signed(bundled))));
}

}  // namespace
}  // namespace zar
