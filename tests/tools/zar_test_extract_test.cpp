// zar test and zar extract on good archives, and extract's refusal of names that would
// leave the target folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "formats/archive_writer.h"
#include "support/archive_builder.h"
#include "tools/zar_tool_fixture.h"

namespace zar::testing {
namespace {

using ZarTestCommandTest = TZarToolTest;
using ZarExtractTest = TZarToolTest;

// An entry count and the exact stdout expected for it. The row for 1 checks the singular "entry".
struct TCountCase {
  int Entries;
  const char* Line;
};

class ZarTestCountTest : public TZarToolTest, public ::testing::WithParamInterface<TCountCase> {};

// Entry i is named "f" plus i and holds i * 1000 copies of 'a' + i. So f0 is empty, f1 is 1000 'b'
// and f2 is 2000 'c'. Only pkg.zar may remain afterwards, because test writes nothing.
TEST_P(ZarTestCountTest, PrintsHowManyEntriesWereVerifiedAndWritesNothing) {
  TArchiveWriter writer;
  // std::string("f") rather than "f": GCC 12 takes "f" + std::string&& for an overlapping copy (-Wrestrict).
  for (int i = 0; i < GetParam().Entries; ++i)
    writer.Add(std::string("f") + std::to_string(i), "", std::string(i * 1000, 'a' + i));
  Put("pkg.zar", writer.Bytes());
  const TProcessResult r = Zar({"test", "pkg.zar"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out, GetParam().Line);
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(FilesUnder(work_), std::vector<std::string>{"pkg.zar"});
}

// Test names come from the entry count: 0, 1 and 3.
INSTANTIATE_TEST_SUITE_P(Counts, ZarTestCountTest,
                         ::testing::Values(TCountCase{0, "0 entries verified\n"}, TCountCase{1, "1 entry verified\n"},
                                           TCountCase{3, "3 entries verified\n"}),
                         [](const auto& info) { return std::to_string(info.param.Entries); });

// An entry of several megabytes, larger than any buffer inside the reader.
TEST_F(ZarTestCommandTest, VerifiesALargeEntry) {
  std::string big;
  // Appends comma-separated numbers until the text reaches 5u << 20 = 5,242,880 bytes.
  for (int64_t i = 0; big.size() < (5u << 20); ++i) big += std::to_string(i * 7919 % 104729) + ",";
  TArchiveWriter writer(1);
  writer.Add("big.csv", "", big);
  Put("pkg.zar", writer.Bytes());
  const TProcessResult r = Zar({"test", "pkg.zar"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out, "1 entry verified\n");
}

// Four entries with empty paths: a CRLF text, a name with a backslash, a nested name with slashes
// holding NUL and other low bytes, and an empty file.
std::string SampleArchive() {
  TArchiveWriter writer;
  writer.Add("a.txt", "", "alpha\r\n");
  writer.Add("sub\\b.txt", "", "beta");
  writer.Add("sub/deeper/c.bin", "", std::string("\0\1\2\3", 4));
  writer.Add("empty", "", "");
  return writer.Bytes();
}

TEST_F(ZarExtractTest, WritesEveryEntryWithSubfoldersFromBothSeparators) {
  Put("pkg.zar", SampleArchive());
  const TProcessResult r = Zar({"extract", "pkg.zar", "-C", "out"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  // Stdout lists the names as stored, backslash included. On disk, both separators become folders.
  EXPECT_EQ(r.Out, "a.txt\nsub\\b.txt\nsub/deeper/c.bin\nempty\n");
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(FilesUnder(Work("out")),
            (std::vector<std::string>{"a.txt", "empty", "sub/b.txt", "sub/deeper/c.bin"}));
  EXPECT_EQ(Get("out/a.txt"), "alpha\r\n");
  EXPECT_EQ(Get("out/sub/b.txt"), "beta");
  EXPECT_EQ(Get("out/sub/deeper/c.bin"), std::string("\0\1\2\3", 4));
  EXPECT_EQ(Get("out/empty"), "");
}

// Without -C, the files land beside pkg.zar in the current folder.
TEST_F(ZarExtractTest, DefaultsToTheCurrentFolder) {
  Put("pkg.zar", SampleArchive());
  const TProcessResult r = Zar({"extract", "pkg.zar"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(FilesUnder(work_),
            (std::vector<std::string>{"a.txt", "empty", "pkg.zar", "sub/b.txt", "sub/deeper/c.bin"}));
}

// -C is accepted after the names, and only the named entries are written.
TEST_F(ZarExtractTest, OptionMayFollowTheNamesAndOnlyNamedEntriesAreWritten) {
  Put("pkg.zar", SampleArchive());
  const TProcessResult r = Zar({"extract", "pkg.zar", "empty", "sub\\b.txt", "-C", "out"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out, "sub\\b.txt\nempty\n") << "table order, not operand order";
  EXPECT_EQ(FilesUnder(Work("out")), (std::vector<std::string>{"empty", "sub/b.txt"}));
}

// After "--" the second "-C" is taken as an entry name, not as an option.
TEST_F(ZarExtractTest, DoubleDashEndsTheOptions) {
  TArchiveWriter writer;
  writer.Add("-C", "", "a name that looks like an option");
  Put("pkg.zar", writer.Bytes());
  const TProcessResult r = Zar({"extract", "pkg.zar", "-C", "out", "--", "-C"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Get("out/-C"), "a name that looks like an option");
}

// Every name is looked up before anything is written. a.txt exists, yet the target folder out is
// not even created.
TEST_F(ZarExtractTest, UnknownNameFailsBeforeAnythingIsWritten) {
  Put("pkg.zar", SampleArchive());
  const TProcessResult r = Zar({"extract", "pkg.zar", "-C", "out", "a.txt", "zzz"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, "No entry named \"zzz\" in \"pkg.zar\"\n");
  EXPECT_FALSE(std::filesystem::exists(Work("out")));
}

TEST_F(ZarExtractTest, ReplacesExistingFiles) {
  Put("pkg.zar", SampleArchive());
  Put("out/a.txt", "an older and longer content");
  ASSERT_EQ(Zar({"extract", "pkg.zar", "-C", "out", "a.txt"}).ExitCode, 0);
  // The older content is longer, so the file must be truncated, not just overwritten from the
  // start.
  EXPECT_EQ(Get("out/a.txt"), "alpha\r\n");
  EXPECT_EQ(FilesUnder(Work("out")), std::vector<std::string>{"a.txt"}) << "no temporary file left";
}

TEST_F(ZarExtractTest, DuplicateNamesLeaveTheLastEntry) {
  TArchiveWriter writer;
  writer.Add("same", "", "first");
  writer.Add("same", "", "second");
  Put("pkg.zar", writer.Bytes());
  const TProcessResult r = Zar({"extract", "pkg.zar", "-C", "out", "same"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  // Both entries with the name are extracted in table order and printed, so the later one's
  // content stays on disk.
  EXPECT_EQ(r.Out, "same\nsame\n");
  EXPECT_EQ(Get("out/same"), "second");
}

TEST_F(ZarExtractTest, FileWhereAFolderIsNeededFailsWithOneLine) {
  TArchiveWriter writer;
  writer.Add("x", "", "a file");
  writer.Add("x/y", "", "needs x to be a folder");
  Put("pkg.zar", writer.Bytes());
  const TProcessResult r = Zar({"extract", "pkg.zar", "-C", "out"});
  // Every folder is made before the first file, so x stands as a folder when its file
  // comes: nothing is written under the name, and no temporary file is left.
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Out, "");
  // The message names the target path, joined with the -C folder.
  EXPECT_EQ(r.Err, "Cannot write file \"out/x\": Is a directory\n");
  EXPECT_EQ(FilesUnder(Work("out")), std::vector<std::string>{});
}

// Label names the test, Name is the stored entry name, and Why is the reason expected after the
// quoted name.
struct TUnsafeCase {
  const char* Label;
  std::string Name;
  const char* Why;
};

// Names that would leave the target give the first reason: "..", rooted, drive-letter, or ".."
// followed by a blank. Names that end without a file part give the second reason.
const TUnsafeCase kUnsafeNames[] = {
    {"ParentSlash", "../evil", "it leads outside the target folder"},
    {"ParentBackslash", "..\\evil", "it leads outside the target folder"},
    {"ParentInside", "sub/../../evil", "it leads outside the target folder"},
    {"ParentInsideBackslash", "sub\\..\\..\\evil", "it leads outside the target folder"},
    {"ParentAtEnd", "sub/..", "it leads outside the target folder"},
    {"ParentWithTrailingBlank", "sub/.. /evil", "it leads outside the target folder"},
    {"AbsoluteSlash", "/tmp/evil", "it leads outside the target folder"},
    {"AbsoluteBackslash", "\\evil", "it leads outside the target folder"},
    {"DriveRelative", "C:evil", "it leads outside the target folder"},
    {"DriveAbsolute", "c:\\evil", "it leads outside the target folder"},
    {"Empty", "", "it names no file"},
    {"Dot", ".", "it names no file"},
    {"TrailingSlash", "sub/", "it names no file"},
    {"TrailingBackslashDot", "sub\\.", "it names no file"},
};

// A harmless entry comes before the unsafe one. Refusing only on reaching the unsafe entry would
// already have written first.txt.
class ZarUnsafeNameTest : public TZarToolTest, public ::testing::WithParamInterface<TUnsafeCase> {
 protected:
  void SetUp() override {
    TZarToolTest::SetUp();
    TArchiveWriter writer;
    writer.Add("first.txt", "", "a harmless entry before the hostile one");
    writer.Add(GetParam().Name, "", "hostile");
    Put("pkg.zar", writer.Bytes());
  }
};

TEST_P(ZarUnsafeNameTest, IsRefusedBeforeAnythingIsWritten) {
  // The target is nested, so creating even out would show.
  const TProcessResult r = Zar({"extract", "pkg.zar", "-C", "out/inner"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, "Refused entry name \"" + GetParam().Name + "\": " + GetParam().Why + "\n");
  // The whole temporary tree is checked: only the captured output files and the archive exist.
  EXPECT_EQ(FilesUnder(temp_.Path()), (std::vector<std::string>{"io/stderr", "io/stdout", "work/pkg.zar"}));
}

// The archive still holds the unsafe name, yet extracting only first.txt is expected to succeed.
TEST_P(ZarUnsafeNameTest, OtherEntriesCanStillBeExtractedByName) {
  const TProcessResult r = Zar({"extract", "pkg.zar", "-C", "out", "first.txt"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(FilesUnder(Work("out")), std::vector<std::string>{"first.txt"});
}

INSTANTIATE_TEST_SUITE_P(Names, ZarUnsafeNameTest, ::testing::ValuesIn(kUnsafeNames),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST_F(ZarExtractTest, ControlBytesInARefusedNameStayOnOneLine) {
  TArchiveWriter writer;
  writer.Add("../evil\n", "", "x");
  Put("pkg.zar", writer.Bytes());
  const TProcessResult r = Zar({"extract", "pkg.zar", "-C", "out"});
  EXPECT_EQ(r.ExitCode, 1);
  // Refused names are escaped like listed names, so the newline shows as \x0a and the error stays
  // on one line.
  EXPECT_EQ(r.Err, "Refused entry name \"../evil\\x0a\": it leads outside the target folder\n");
}

}  // namespace
}  // namespace zar::testing
