// zar create and zar list, run as a process.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "formats/archive_reader.h"
#include "formats/archive_writer.h"
#include "formats/memory_stream.h"
#include "formats/stream_digest.h"
#include "tools/zar_tool_fixture.h"

namespace zar::testing {
namespace {

std::string ListLine(int index, const std::string& name, const std::string& path, std::string_view content) {
  return std::to_string(index) + "\t" + name + "\t" + path + "\t" + std::to_string(ZlibCompress(content).size()) +
         "\t" + DigestToHex(BytesDigest(content)) + "\n";
}

std::string AllBytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  return bytes;
}

using ZarCreateTest = TZarToolTest;
using ZarListTest = TZarToolTest;

TEST_F(ZarCreateTest, EntriesFollowTheOperandsNamedByBaseNameWithTheOperandAsPath) {
  Put("b.txt", "beta\n");
  Put("sub/all.bin", AllBytes());
  Put("empty", "");
  Put("win\\style.txt", "one file whose name holds a backslash");
  const std::string absolute = Work("b.txt").string();

  const TProcessResult created = Zar({"create", "pkg.zar", "b.txt", "sub/all.bin", "empty", "win\\style.txt", absolute});
  ASSERT_EQ(created.ExitCode, 0) << created.Err;
  EXPECT_EQ(created.Out, "");
  EXPECT_EQ(created.Err, "");

  const TProcessResult listed = Zar({"list", "pkg.zar"});
  ASSERT_EQ(listed.ExitCode, 0) << listed.Err;
  EXPECT_EQ(listed.Out, ListLine(0, "b.txt", "b.txt", "beta\n") + ListLine(1, "all.bin", "sub/all.bin", AllBytes()) +
                            ListLine(2, "empty", "empty", "") +
                            ListLine(3, "style.txt", "win\\style.txt", "one file whose name holds a backslash") +
                            ListLine(4, "b.txt", absolute, "beta\n"));
  EXPECT_EQ(listed.Err, "");

  // The content itself arrived, not only the table.
  TMemoryStream archive(Get("pkg.zar"));
  TArchiveReader reader(&archive);
  ASSERT_EQ(reader.Count(), 5);
  TMemoryStream out;
  reader.ExtractToStream(1, &out);
  EXPECT_EQ(out.View(), AllBytes());
  reader.ExtractToStream(3, &out);
  EXPECT_EQ(out.View(), "one file whose name holds a backslash");
}

TEST_F(ZarCreateTest, MissingFileFailsWithoutLeavingAnArchive) {
  Put("a.txt", "a");
  const TProcessResult r = Zar({"create", "pkg.zar", "a.txt", "nope.txt"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "Cannot open file \"nope.txt\": No such file or directory\n");
  EXPECT_EQ(FilesUnder(work_), std::vector<std::string>{"a.txt"});
}

TEST_F(ZarCreateTest, FolderOperandFailsWithOneLine) {
  std::filesystem::create_directories(Work("folder"));
  const TProcessResult r = Zar({"create", "pkg.zar", "folder"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "Cannot open file \"folder\": Is a directory\n");
  EXPECT_FALSE(std::filesystem::exists(Work("pkg.zar")));
}

TEST_F(ZarCreateTest, ReplacesAnExistingArchive) {
  Put("pkg.zar", "an older archive, or anything else");
  Put("new.txt", "new");
  ASSERT_EQ(Zar({"create", "pkg.zar", "new.txt"}).ExitCode, 0);
  const TProcessResult listed = Zar({"list", "pkg.zar"});
  EXPECT_EQ(listed.ExitCode, 0);
  EXPECT_EQ(listed.Out, ListLine(0, "new.txt", "new.txt", "new"));
}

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
  writer.Add("two\nlines\tand\x1b[2J", "p\r", "x");
  WriteFileAtomic(Work("pkg.zar").string(), writer.Bytes());
  const TProcessResult r = Zar({"list", "pkg.zar"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Out, ListLine(0, "two\\x0alines\\x09and\\x1b[2J", "p\\x0d", "x"));
}

TEST_F(ZarListTest, DuplicateNamesAreListedInTableOrder) {
  TArchiveWriter writer;
  writer.Add("same", "first", "1");
  writer.Add("same", "second", "22");
  WriteFileAtomic(Work("pkg.zar").string(), writer.Bytes());
  const TProcessResult r = Zar({"list", "pkg.zar"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Out, ListLine(0, "same", "first", "1") + ListLine(1, "same", "second", "22"));
}

TEST_F(ZarListTest, MissingArchiveNamesThePath) {
  const TProcessResult r = Zar({"list", "nope.zar"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, "Cannot open file \"nope.zar\": No such file or directory\n");
}

}  // namespace
}  // namespace zar::testing
