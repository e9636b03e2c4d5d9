// zar bundle: one program that carries its package, and what the reading commands make
// of it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/archive_writer.h"
#include "formats/carried_package.h"
#include "formats/stream_digest.h"
#include "tools/zar_tool_fixture.h"

namespace zar::testing {
namespace {

class ZarBundleTest : public TZarToolTest {
 protected:
  // The archive has two entries, and b.txt holds 3000 bytes. It is kept in archive_ so that each
  // test can compare the bundle byte for byte.
  void SetUp() override {
    TZarToolTest::SetUp();
    TArchiveWriter writer;
    writer.Add("a.txt", "", "alpha");
    writer.Add("b.txt", "", std::string(3000, 'b'));
    archive_ = writer.Bytes();
    Put("myzib.dat", archive_);
    Put("setup", program_);
  }

  // A member initialiser sets this script before SetUp runs, so Put can write it to "setup". The
  // 500 '#' bytes give it some length ahead of the package.
  const std::string program_ = "#!/bin/sh\necho a program\n" + std::string(500, '#');
  std::string archive_;
};

TEST_F(ZarBundleTest, WritesTheProgramThePackageAndTheTrailer) {
  // The first call fails because "one" does not exist yet. The same call is then repeated after
  // the folder is made.
  const TProcessResult r = Zar({"bundle", "setup", "myzib.dat", "one/setup-demo"});
  // The output's folder must exist, as for every file zar writes.
  EXPECT_EQ(r.ExitCode, 1);
  std::filesystem::create_directories(Work("one"));
  const TProcessResult bundled = Zar({"bundle", "setup", "myzib.dat", "one/setup-demo"});
  ASSERT_EQ(bundled.ExitCode, 0) << bundled.Err;
  EXPECT_EQ(bundled.Out, "");
  // The bundle is the program, then the unchanged archive, then a trailer built from the package's
  // start offset (the program's length), its size and its digest.
  EXPECT_EQ(Get("one/setup-demo"),
            program_ + archive_ +
                CarriedPackageTrailer(static_cast<int64_t>(program_.size()), static_cast<int64_t>(archive_.size()),
                                      BytesDigest(archive_)));
  // The executable bit is checked only when ZAR_TOOL_UNDER_TEST is unset.
  if (std::getenv("ZAR_TOOL_UNDER_TEST") == nullptr) {
    const auto perms = std::filesystem::status(Work("one/setup-demo")).permissions();
    EXPECT_NE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
  }
  // The reading commands read the package it carries, as the setup program does.
  const TProcessResult test = Zar({"test", "one/setup-demo"});
  EXPECT_EQ(test.ExitCode, 0) << test.Err;
  EXPECT_EQ(test.Out, "2 entries verified\n");
  const TProcessResult list = Zar({"list", "one/setup-demo"});
  EXPECT_EQ(list.ExitCode, 0) << list.Err;
  EXPECT_NE(list.Out.find("b.txt"), std::string::npos) << list.Out;
}

TEST_F(ZarBundleTest, ADamagedTailIsRefusedWhereverThePackageIsRead) {
  ASSERT_EQ(Zar({"bundle", "setup", "myzib.dat", "setup-demo"}).ExitCode, 0);
  std::string bytes = Get("setup-demo");
  // Flips bit 0x20 of the package's second-to-last byte. The program and the trailer stay intact,
  // so only the package's digest check can catch it.
  bytes[program_.size() + archive_.size() - 2] ^= 0x20;
  Put("setup-demo", bytes);
  const std::string expected = "ZLibError(3) the package the program carries: Saved=" + DigestToHex(BytesDigest(archive_));
  for (const char* command : {"test", "list"}) {
    const TProcessResult r = Zar({command, "setup-demo"});
    EXPECT_EQ(r.ExitCode, 1) << command;
    // rfind with position 0 checks only the start of stderr, because more text follows the Saved
    // digest.
    EXPECT_EQ(r.Err.rfind(expected, 0), 0u) << command << ": " << r.Err;
  }
}

struct TRefusalCase {
  const char* Label;
  // The value "bundled" is a marker. The test then makes a real bundle and uses it as SETUP
  // instead of writing these bytes.
  std::string Setup;  // the bytes of the file given as SETUP; empty: none
  std::string Archive;
  std::string Message;
};

// A PE file whose header names a certificate table of 8 bytes at its end.
std::string SignedPe() {
  // The buffer is 520 bytes, so an 8-byte table at offset 512 ends exactly at the end of the file.
  std::string pe(520, '\0');
  pe[0] = 'M';
  pe[1] = 'Z';
  // Byte 0x3C holds 0x80, the offset where the "PE\0\0" signature is written next.
  pe[0x3C] = '\x80';
  pe.replace(0x80, 4, std::string("PE\0\0", 4));
  const size_t optional = 0x80 + 24;
  pe[optional] = '\x0b';
  pe[optional + 1] = '\x02';
  pe[optional + 108] = 16;
  // Writes 512 little-endian into two bytes: the low byte is 512 & 0xff = 0 and the high byte is
  // 512 >> 8 = 2.
  pe[optional + 112 + 32] = static_cast<char>(512 & 0xff);
  pe[optional + 112 + 33] = static_cast<char>(512 >> 8);
  pe[optional + 112 + 36] = 8;
  return pe;
}

const TRefusalCase kRefusals[] = {
    {"SetupCarriesAPackage", "bundled", "", "Cannot bundle \"setup\": it carries a package already; bundle the setup program itself\n"},
    {"SetupIsSigned", SignedPe(), "",
     "Cannot bundle \"setup\": it is signed; bundle the unsigned program, then sign the result\n"},
    {"ArchiveIsNone", "", "not an archive at all, but long enough to hold a header ...",
     "Cannot bundle \"myzib.dat\": ZLibError(2) corrupt file or not a correct file type\n"},
};

// Inherits ZarBundleTest's SetUp, so "setup" and "myzib.dat" exist before each case replaces one
// of them.
class ZarBundleRefusalTest : public ZarBundleTest, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(ZarBundleRefusalTest, WritesNothing) {
  if (GetParam().Setup == "bundled") {
    ASSERT_EQ(Zar({"bundle", "setup", "myzib.dat", "bundled"}).ExitCode, 0);
    // Renaming the bundle over "setup" replaces the plain program and leaves no "bundled" file
    // behind for the final check.
    std::filesystem::rename(Work("bundled"), Work("setup"));
  } else if (!GetParam().Setup.empty()) {
    Put("setup", GetParam().Setup);
  }
  // Only a case with archive bytes replaces myzib.dat. The others keep the valid archive from
  // SetUp.
  if (!GetParam().Archive.empty()) Put("myzib.dat", GetParam().Archive);
  const TProcessResult r = Zar({"bundle", "setup", "myzib.dat", "out"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, GetParam().Message);
  // Only the two inputs may remain: no "out" file was written.
  EXPECT_EQ(FilesUnder(work_), (std::vector<std::string>{"myzib.dat", "setup"}));
}

INSTANTIATE_TEST_SUITE_P(Inputs, ZarBundleRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.Label); });

}  // namespace
}  // namespace zar::testing
