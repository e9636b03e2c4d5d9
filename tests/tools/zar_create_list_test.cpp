// zar create and zar list, run as a process.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "formats/archive_reader.h"
#include "formats/archive_writer.h"
#include "formats/memory_stream.h"
#include "formats/stream_digest.h"
#include "tools/zar_tool_fixture.h"

namespace zar::testing {
namespace {

// Builds the expected line of a plain listing, fields joined by tabs: index, name, path,
// compressed size, hex digest. The size is ZlibCompress of the content, so it is used only for
// archives that TArchiveWriter writes in this process. For example, ListLine(0, "same", "first",
// "1") gives "0\tsame\tfirst\t" plus the size of ZlibCompress("1"), a tab, the digest of "1" and
// "\n".
std::string ListLine(int index, const std::string& name, const std::string& path, std::string_view content) {
  return std::to_string(index) + "\t" + name + "\t" + path + "\t" + std::to_string(ZlibCompress(content).size()) +
         "\t" + DigestToHex(BytesDigest(content)) + "\n";
}

// The listing of an archive zar create made, its compressed sizes left out: they are the
// deflater's (libdeflate or zlib, by the build), and the content is checked by digest.
std::string CreatedLine(int index, const std::string& name, const std::string& path, std::string_view content) {
  // The "*" stands where WithoutSizes puts it, so the two sides of a comparison line up field for
  // field.
  return std::to_string(index) + "\t" + name + "\t" + path + "\t*\t" + DigestToHex(BytesDigest(content)) + "\n";
}
// Splits the listing into lines and each line into tab-separated fields. The fourth field (index
// 3), the compressed size, becomes "*", and each line is rebuilt with a closing "\n". For example,
// "0\tb.txt\tb.txt\t25\tab12\n" becomes "0\tb.txt\tb.txt\t*\tab12\n". Empty input gives empty
// output.
std::string WithoutSizes(const std::string& listing) {
  std::string out;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string field; std::getline(cells, field, '\t');) fields.push_back(field);
    // Only a line with exactly five fields is changed. Any other line is kept as it is, so a
    // malformed line still fails the comparison instead of being hidden.
    if (fields.size() == 5) fields[3] = "*";
    for (size_t k = 0; k < fields.size(); ++k) out += (k == 0 ? "" : "\t") + fields[k];
    out += "\n";
  }
  return out;
}

// Every byte value from 0 to 255 in ascending order, so the content includes NUL and bytes that
// are not valid UTF-8.
std::string AllBytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  return bytes;
}

using ZarCreateTest = TZarToolTest;
using ZarListTest = TZarToolTest;

// Each entry takes the base name of its operand as its name and the operand as its path, cleaned
// up. A leading "./" is dropped, a backslash becomes a slash, and an absolute path inside the work
// folder becomes relative to it.
TEST_F(ZarCreateTest, EntriesFollowTheOperandsNamedByBaseNameWithTheOperandAsPath) {
  Put("b.txt", "beta\n");
  Put("sub/all.bin", AllBytes());
  Put("empty", "");
  Put("win\\style.txt", "one file whose name holds a backslash");
  // Within the current folder an absolute operand is stored by its path below it.
  const std::string absolute = Work("b.txt").string();

  // b.txt is named twice, once relatively and once absolutely, so five entries are expected:
  // duplicates are not merged.
  const TProcessResult created =
      Zar({"create", "pkg.zar", "b.txt", "./sub/all.bin", "empty", "win\\style.txt", absolute});
  // A successful create prints nothing on either stream.
  ASSERT_EQ(created.ExitCode, 0) << created.Err;
  EXPECT_EQ(created.Out, "");
  EXPECT_EQ(created.Err, "");

  const TProcessResult listed = Zar({"list", "pkg.zar"});
  ASSERT_EQ(listed.ExitCode, 0) << listed.Err;
  EXPECT_EQ(WithoutSizes(listed.Out),
            CreatedLine(0, "b.txt", "b.txt", "beta\n") + CreatedLine(1, "all.bin", "sub/all.bin", AllBytes()) +
                CreatedLine(2, "empty", "empty", "") +
                CreatedLine(3, "style.txt", "win/style.txt", "one file whose name holds a backslash") +
                CreatedLine(4, "b.txt", "b.txt", "beta\n"));
  EXPECT_EQ(listed.Err, "");

  // The content itself arrived, not only the table.
  TMemoryStream archive(Get("pkg.zar"));
  TArchiveReader reader(&archive);
  ASSERT_EQ(reader.Count(), 5);
  TMemoryStream out;
  reader.ExtractToStream(1, &out);
  EXPECT_EQ(out.View(), AllBytes());
  // The same stream is reused, and the check expects it to hold only the fourth entry's bytes
  // afterwards.
  reader.ExtractToStream(3, &out);
  EXPECT_EQ(out.View(), "one file whose name holds a backslash");
}

// Folders are walked depth first in byte order of the names, on any number of threads,
// with paths below -C; the archive never packs itself.
TEST_F(ZarCreateTest, FoldersArePackedRecursivelyInAStableOrder) {
  Put("tree/b/z.txt", "z");
  Put("tree/b/a.txt", "a");
  Put("tree/B.txt", "B");
  Put("tree/a/deep/er/x.bin", AllBytes());
  Put("tree/c.txt", "c");
  std::filesystem::create_directories(Work("tree/empty"));
  // Byte order puts "B.txt" (0x42) before the folders "a" and "b" (0x61, 0x62), and puts
  // "a/deep/er/x.bin" before "b/...". The empty folder yields no entry, and tree/pkg.zar, written
  // inside the tree, is never listed.
  const std::string expected = CreatedLine(0, "B.txt", "tree/B.txt", "B") +
                               CreatedLine(1, "x.bin", "tree/a/deep/er/x.bin", AllBytes()) +
                               CreatedLine(2, "a.txt", "tree/b/a.txt", "a") + CreatedLine(3, "z.txt", "tree/b/z.txt", "z") +
                               CreatedLine(4, "c.txt", "tree/c.txt", "c");
  // From the second run on, tree/pkg.zar already exists inside the packed folder, yet the expected
  // listing stays the same. The job count must not change the order either.
  for (const char* jobs : {"1", "2", "7"}) {
    // The trailing slash on "tree/" still leaves paths starting with "tree/".
    const TProcessResult created = Zar({"create", "tree/pkg.zar", "--jobs", jobs, "tree/"});
    ASSERT_EQ(created.ExitCode, 0) << created.Err;
    EXPECT_EQ(WithoutSizes(Zar({"list", "tree/pkg.zar"}).Out), expected) << jobs;
  }
  // The same files from the folder itself: paths below it.
  ASSERT_EQ(Zar({"create", "pkg.zar", "-C", "tree", "b"}).ExitCode, 0);
  EXPECT_EQ(WithoutSizes(Zar({"list", "pkg.zar"}).Out),
            CreatedLine(0, "a.txt", "b/a.txt", "a") + CreatedLine(1, "z.txt", "b/z.txt", "z"));
}

// Missing input: exit code 1, one error line naming the operand, and neither an archive nor a
// temporary file is left.
TEST_F(ZarCreateTest, MissingFileFailsWithoutLeavingAnArchive) {
  Put("a.txt", "a");
  const TProcessResult r = Zar({"create", "pkg.zar", "a.txt", "nope.txt"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "Cannot open file \"nope.txt\": No such file or directory\n");
  EXPECT_EQ(FilesUnder(work_), std::vector<std::string>{"a.txt"});
}

// The old file is not an archive at all. It is replaced whole, and the listing shows only the new
// entry.
TEST_F(ZarCreateTest, ReplacesAnExistingArchive) {
  Put("pkg.zar", "an older archive, or anything else");
  Put("new.txt", "new");
  ASSERT_EQ(Zar({"create", "pkg.zar", "new.txt"}).ExitCode, 0);
  const TProcessResult listed = Zar({"list", "pkg.zar"});
  EXPECT_EQ(listed.ExitCode, 0);
  EXPECT_EQ(WithoutSizes(listed.Out), CreatedLine(0, "new.txt", "new.txt", "new"));
}

// A package that brings its own uninstall.exe, in any case and from any folder, cannot be
// given the built one too: two entries would install to one file.
class ZarCreateUninstallerTest : public TZarToolTest, public ::testing::WithParamInterface<const char*> {};

// The file supplied under the uninstaller's name makes create fail with exit code 1 before any
// archive is written.
TEST_P(ZarCreateUninstallerTest, RefusesInputsThatHoldAnUninstallerAlready) {
  const std::string held = GetParam();
  Put("a.txt", "a");
  Put(held, "the package's own");
  const TProcessResult r = Zar({"create", "pkg.zar", "--add-uninstaller", "a.txt", held});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, "Cannot add the uninstaller: the package holds \"" + held + "\" already\n");
  EXPECT_FALSE(std::filesystem::exists(Work("pkg.zar")));
}

// An exact match, an upper-case name, and a mixed-case name in a subfolder.
INSTANTIATE_TEST_SUITE_P(Names, ZarCreateUninstallerTest,
                         ::testing::Values("uninstall.exe", "UNINSTALL.EXE", "sub/Uninstall.Exe"));

// A writer with no entries gives an archive whose listing has no lines at all, not even a heading.
TEST_F(ZarListTest, EmptyArchivePrintsNothing) {
  WriteFileAtomic(Work("pkg.zar").string(), TArchiveWriter().Bytes());
  const TProcessResult r = Zar({"list", "pkg.zar"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, "");
}

// A name from the archive must not break the one-line-per-entry output or reach the
// terminal as an escape sequence.
TEST_F(ZarListTest, ControlBytesInNamesAndPathsAreShownEscaped) {
  TArchiveWriter writer;
  // The name holds a newline, a tab and an escape byte, and the path ends in a carriage return.
  writer.Add("two\nlines\tand\x1b[2J", "p\r", "x");
  WriteFileAtomic(Work("pkg.zar").string(), writer.Bytes());
  const TProcessResult r = Zar({"list", "pkg.zar"});
  EXPECT_EQ(r.ExitCode, 0);
  // Control bytes appear as lowercase \xHH, while the printable "[2J" after the escape byte stays
  // as it is.
  EXPECT_EQ(r.Out, ListLine(0, "two\\x0alines\\x09and\\x1b[2J", "p\\x0d", "x"));
}

// Both entries keep their table order, and only the index column tells them apart.
TEST_F(ZarListTest, DuplicateNamesAreListedInTableOrder) {
  TArchiveWriter writer;
  writer.Add("same", "first", "1");
  writer.Add("same", "second", "22");
  WriteFileAtomic(Work("pkg.zar").string(), writer.Bytes());
  const TProcessResult r = Zar({"list", "pkg.zar"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Out, ListLine(0, "same", "first", "1") + ListLine(1, "same", "second", "22"));
}

// Like unzip -v: sizes, compressed sizes, the share saved, digests, and a totals line.
TEST_F(ZarListTest, VerboseShowsSizesDigestsAndTotals) {
  const std::string text(1000, 'a');
  TArchiveWriter writer;
  writer.Add("a.txt", "doc/a.txt", text);
  writer.Add("empty", "", "");
  WriteFileAtomic(Work("pkg.zar").string(), writer.Bytes());
  // Packed sizes come from ZlibCompress, the same deflater as TArchiveWriter's in the listing
  // tests.
  const int64_t packed = static_cast<int64_t>(ZlibCompress(text).size());
  const int64_t packedEmpty = static_cast<int64_t>(ZlibCompress("").size());
  // The saved share is relative to 1000 bytes, so it fits only the first row and the totals row. A
  // packed size of 20 would give 100 * (1 - 0.02) = 98, shown as "98%". The empty entry's row
  // expects a literal "0%" instead.
  const auto saved = [](int64_t packedSize) {
    char share[16];
    std::snprintf(share, sizeof share, "%.0f%%", 100.0 * (1.0 - static_cast<double>(packedSize) / 1000.0));
    return std::string(share);
  };
  // Size and packed size are right-aligned in 12 columns and the share in 6. The MD5 is
  // left-aligned and padded to 32, so the totals row, with an empty MD5, still lines up under the
  // Name column.
  const auto row = [](const std::string& size, int64_t packedSize, const std::string& share, const std::string& md5,
                      const std::string& rest) {
    char line[160];
    std::snprintf(line, sizeof line, "%12s %12lld %6s  %-32s  %s\n", size.c_str(), static_cast<long long>(packedSize),
                  share.c_str(), md5.c_str(), rest.c_str());
    return std::string(line);
  };
  const TProcessResult r = Zar({"list", "-v", "pkg.zar"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out, "        Size       Packed  Saved  MD5                               Name  Path\n" +
                       row("1000", packed, saved(packed), DigestToHex(BytesDigest(text)), "a.txt  doc/a.txt") +
                       row("0", packedEmpty, "0%", DigestToHex(BytesDigest("")), "empty  ") +
                       row("1000", packed + packedEmpty, saved(packed + packedEmpty), "", "2 entries"));
  EXPECT_EQ(r.Err, "");
}

// A missing archive gives exit code 1 and one line naming the path as given.
TEST_F(ZarListTest, MissingArchiveNamesThePath) {
  const TProcessResult r = Zar({"list", "nope.zar"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, "Cannot open file \"nope.zar\": No such file or directory\n");
}

}  // namespace
}  // namespace zar::testing
