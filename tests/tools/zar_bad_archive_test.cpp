// Damaged and hostile archives: every command ends with one line on stderr and exit code
// 1, never a crash, and extract writes nothing for an archive it cannot open.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <tuple>

#include "formats/archive_writer.h"
#include "formats/stream_digest.h"
#include "support/archive_builder.h"
#include "tools/zar_tool_fixture.h"

namespace zar::testing {
namespace {

constexpr const char* kBadSignature = "ZLibError(2) corrupt file or not a correct file type\n";
constexpr const char* kBadTable = "ZLibError(1) corrupted table of contents\n";
constexpr const char* kReadError = "Stream read error\n";

// Builds a well-formed three-entry archive, and each byte-damage case starts from a fresh copy, so
// only the one altered byte or cut differs from a file that opens.
std::string ValidArchive() {
  TArchiveWriter writer;
  writer.Add("read1.txt", "", "notes, several words long so the table has some body");
  writer.Add("read3.txt", "", "安装目录=C:\\MyProgram");
  writer.Add("filelist.tcb", "", "4,2,1,1\r\n");
  return writer.Bytes();
}

// Reads the little-endian 64-bit value at byte 16, which the cases use as the table's length.
// There is no size check, so the archive must be at least 24 bytes long.
int64_t TableLength(const std::string& archive) {
  return GetLe64(reinterpret_cast<const uint8_t*>(archive.data()) + 16);
}

// Make runs once for each test, so a case that edits its bytes never changes another run's input.
// Error is the whole expected stderr, newline included.
struct TOpenCase {
  const char* Name;
  std::function<std::string()> Make;
  const char* Error;
};

// Every case is combined with each of the three commands. That makes 11 cases times 3 commands, or
// 33 tests, and each must fail before any entry is read.
const TOpenCase kOpenCases[] = {
    {"NotAnArchive", [] { return std::string("PK\x03\x04 a different kind of file"); }, kBadSignature},
    {"EmptyFile", [] { return std::string(); }, kBadSignature},
    {"SignatureWithoutZero",
     [] {
       // Changing only the fourth byte keeps the length, table and data intact, so the signature
       // check alone can reject the file.
       std::string a = ValidArchive();
       a[3] = 'X';
       return a;
     },
     kBadSignature},
    {"SignatureZAZeroZero",
     [] {
       // Zeroing the third byte leaves two zero bytes in the signature, and that must be refused
       // the same way as any other wrong byte.
       std::string a = ValidArchive();
       a[2] = '\0';
       return a;
     },
     kBadSignature},
    // Signature only: the zero length and digest that a short header leaves fail the table check.
    {"ShorterThanHeader", [] { return std::string("ZAR\0", 4) + std::string(10, '\0'); }, kBadTable},
    {"CutInsideTable",
     [] {
       // Ends the file 3 bytes before 40 plus the stored table length. The tests treat that point
       // as the end of the table, so the table read comes up short and reports a read error, not a
       // bad table.
       const std::string a = ValidArchive();
       return a.substr(0, static_cast<size_t>(40 + TableLength(a) - 3));
     },
     kReadError},
    {"TableByteAltered",
     [] {
       std::string a = ValidArchive();
       // Byte 44 lies 4 bytes into the table. Flipping it with 0x55 makes the table fail its check
       // without changing its stored length.
       a[40 + 4] = static_cast<char>(a[40 + 4] ^ 0x55);  // inside the deflate data, not the trailer
       return a;
     },
     kBadTable},
    {"TableLengthHuge", [] { return BuildRawArchive("", "", INT64_MAX); }, kReadError},
    {"TableLengthOnePastEnd",
     [] { return BuildRawArchive("", "", static_cast<int64_t>(ZlibCompress("").size()) + 1); }, kReadError},
    {"NameWithoutTerminator", [] { return BuildRawArchive("name-without-end", ""); }, kReadError},
    {"PathWithoutTerminator", [] { return BuildRawArchive(std::string("name\0path", 9), ""); }, kReadError},
};

// Each parameter pairs one archive case with the command words to run against it.
class ZarOpenErrorTest : public TZarToolTest,
                         public ::testing::WithParamInterface<std::tuple<TOpenCase, std::vector<std::string>>> {};

TEST_P(ZarOpenErrorTest, OneLineOnStderrAndExitCodeOne) {
  const auto& [archiveCase, commandWords] = GetParam();
  Put("pkg.zar", archiveCase.Make());
  // The archive name goes in right after the command word. For example, {"extract", "-C", "out"}
  // becomes {"extract", "pkg.zar", "-C", "out"}.
  std::vector<std::string> args = commandWords;
  args.insert(args.begin() + 1, "pkg.zar");
  const TProcessResult r = Zar(args);
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Out, "");
  // Comparing the whole stderr to a single newline-ended message checks that there is exactly one
  // line.
  EXPECT_EQ(r.Err, archiveCase.Error);
  // The work folder must hold only the archive itself. For extract, this means even the "out"
  // folder was never created.
  EXPECT_EQ(FilesUnder(work_), std::vector<std::string>{"pkg.zar"}) << "nothing is written";
}

INSTANTIATE_TEST_SUITE_P(
    Archives, ZarOpenErrorTest,
    ::testing::Combine(::testing::ValuesIn(kOpenCases),
                       ::testing::Values(std::vector<std::string>{"list"}, std::vector<std::string>{"test"},
                                         std::vector<std::string>{"extract", "-C", "out"})),
    [](const auto& info) {
      // Only the first command word goes into the name, for example "EmptyFile_extract", because
      // gtest names allow only letters, digits and underscores, and "-C" has a hyphen.
      return std::string(std::get<0>(info.param).Name) + "_" + std::get<1>(info.param).front();
    });

// Archives that open: a good entry first, then a bad one.
struct TEntryCase {
  const char* Name;
  // Builds the table row for the bad entry from the real content, its compressed bytes and the
  // data-area offset that SetUp passes in.
  std::function<TRawEntry(const std::string& content, const std::string& packed, int64_t at)> Describe;
  // Damage receives the honest compressed bytes, so Keep leaves them as they are and the fault
  // lies only in the row.
  std::function<std::string(std::string packed)> Damage;  // what the data area holds for the bad entry
  // The exact message, or empty when Pattern decides.
  std::string Error;
  // Pattern begins with "^". ExpectError strips it before putting the entry prefix in front.
  std::string Pattern;
};

// Uses 400 numbered lines, so the compressed form spans many bytes. Flipping its middle byte or
// halving its size then cuts into real deflate data.
const std::string kBadContent = [] {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i) + " of the entry that goes wrong\n";
  return text;
}();

std::string Keep(std::string packed) { return packed; }

// The row's name, size, offset and digest all match the bytes written, so only the Damage step can
// make the entry bad.
TRawEntry Honest(const std::string& content, const std::string& packed, int64_t at) {
  return EntryFor("bad.txt", content, packed, at);
}

// This is the digest the table records for the intended content, reported as Saved whenever the
// row was built from kBadContent.
const std::string kSavedHex = DigestToHex(BytesDigest(kBadContent));

const TEntryCase kEntryCases[] = {
    {"StoredDigestDiffers",
     [](const std::string&, const std::string& packed, int64_t at) {
       // The row stores the digest of "other", while the data inflates correctly to kBadContent.
       // The message therefore carries both digests exactly.
       return EntryFor("bad.txt", "other", packed, at);
     },
     Keep,
     "ZLibError(3) Saved=" + DigestToHex(BytesDigest("other")) + " Found=" + DigestToHex(BytesDigest(kBadContent)) +
         "\n",
     ""},
    {"CompressedByteAltered", Honest,
     [](std::string packed) {
       // Flipping bit 0x20 of the middle byte gives inflated output that can't be predicted. Found
       // is therefore matched as any 32 hex digits.
       packed[packed.size() / 2] = static_cast<char>(packed[packed.size() / 2] ^ 0x20);
       return packed;
     },
     "", "^ZLibError\\(3\\) Saved=" + kSavedHex + " Found=[0-9a-f]{32}\n$"},
    {"NotZlibData",
     [](const std::string& content, const std::string&, int64_t at) {
       // The row claims the raw text's size and digest, but Damage writes that text uncompressed.
       // It is not a zlib stream, and the expected Found is the digest of empty output.
       return TRawEntry{"bad.txt", "", at, static_cast<int64_t>(content.size()), BytesDigest(content)};
     },
     [](std::string) { return kBadContent; },
     "ZLibError(3) Saved=" + kSavedHex + " Found=" + DigestToHex(BytesDigest("")) + "\n", ""},
    {"SizeCutsTheZlibStream",
     [](const std::string& content, const std::string& packed, int64_t at) {
       TRawEntry e = EntryFor("bad.txt", content, packed, at);
       // Halving the size ends the read partway through the stream, so whatever inflates before
       // the cut has an unknown digest.
       e.CompressedSize /= 2;
       return e;
     },
     Keep, "", "^ZLibError\\(3\\) Saved=" + kSavedHex + " Found=[0-9a-f]{32}\n$"},
    {"NegativeSizeInflatesNothing",
     [](const std::string& content, const std::string& packed, int64_t at) {
       TRawEntry e = EntryFor("bad.txt", content, packed, at);
       // A negative size gives the reader no bytes to inflate. Found is the digest of "" rather
       // than a read error.
       e.CompressedSize = -5;
       return e;
     },
     Keep, "ZLibError(3) Saved=" + kSavedHex + " Found=" + DigestToHex(BytesDigest("")) + "\n", ""},
    {"SizeRunsPastTheEnd",
     [](const std::string& content, const std::string& packed, int64_t at) {
       TRawEntry e = EntryFor("bad.txt", content, packed, at);
       // The bad entry's bytes come last in the data area, so one byte more reaches past the end
       // of the file and the read fails.
       e.CompressedSize += 1;
       return e;
     },
     Keep, kReadError, ""},
    {"SizeHuge",
     [](const std::string& content, const std::string& packed, int64_t at) {
       TRawEntry e = EntryFor("bad.txt", content, packed, at);
       // The largest possible size must end in a read error, not an overflow or a huge allocation.
       e.CompressedSize = INT64_MAX;
       return e;
     },
     Keep, kReadError, ""},
    {"PositionHuge",
     [](const std::string& content, const std::string& packed, int64_t) {
       // Offsets count from the start of the data area, where SetUp puts the good entry at 0.
       // INT64_MAX lies far past the end of the file.
       return EntryFor("bad.txt", content, packed, INT64_MAX);
     },
     Keep, kReadError, ""},
    {"PositionBeforeTheFile",
     [](const std::string& content, const std::string& packed, int64_t) {
       // A negative offset points before the data area, and the read must be refused rather than
       // seeking backwards into the table.
       return EntryFor("bad.txt", content, packed, -100000);
     },
     Keep, kReadError, ""},
    {"PositionMostNegative",
     [](const std::string& content, const std::string& packed, int64_t) {
       // INT64_MIN is the most negative offset. Any arithmetic that adds the data area's start to
       // it must still end in a read error.
       return EntryFor("bad.txt", content, packed, INT64_MIN);
     },
     Keep, kReadError, ""},
};

class ZarEntryErrorTest : public TZarToolTest, public ::testing::WithParamInterface<TEntryCase> {
 protected:
  // Builds one archive for each case, with a sound entry at index 0 and the case's bad entry at
  // index 1. Each command's test can then check that the good entry is unaffected.
  void SetUp() override {
    TZarToolTest::SetUp();
    const TEntryCase& c = GetParam();
    const std::string goodPacked = ZlibCompress("good");
    const std::string badPacked = ZlibCompress(kBadContent);
    const std::vector<TRawEntry> table{
        EntryFor("good.txt", "good", goodPacked, 0),
        c.Describe(kBadContent, badPacked, static_cast<int64_t>(goodPacked.size()))};
    Put("pkg.zar", BuildRawArchive(EncodeTable(table), goodPacked + c.Damage(badPacked)));
  }

  // The reader's message, after the name of the entry it is about.
  void ExpectError(const std::string& err) const {
    const TEntryCase& c = GetParam();
    if (!c.Error.empty()) {
      EXPECT_EQ(err, "Entry \"bad.txt\": " + c.Error);
    } else {
      // MatchesRegex must match the whole string. The case's own "^" is dropped so that only one
      // anchor is left, at the start of the prefix.
      EXPECT_THAT(err, ::testing::MatchesRegex("^Entry \"bad.txt\": " + c.Pattern.substr(1)));
    }
  }
};

TEST_P(ZarEntryErrorTest, TestNamesTheBadEntryAndCountsIt) {
  const TProcessResult r = Zar({"test", "pkg.zar"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Out, "");
  // The test command names the entry by its zero-based index in lower case, then adds a tally line
  // after the reader's message.
  const std::string named = "entry 1 \"bad.txt\": ";
  const std::string tally = "1 of 2 entries damaged\n";
  ASSERT_THAT(r.Err, ::testing::StartsWith(named));
  ASSERT_THAT(r.Err, ::testing::EndsWith(tally));
  // The test's own line names the entry; the reader's message follows as extract shows it.
  ExpectError("Entry \"bad.txt\": " + r.Err.substr(named.size(), r.Err.size() - named.size() - tally.size()));
}

// Extract still writes good.txt with its full content. No partial bad.txt may be left in "out",
// whatever the kind of damage.
TEST_P(ZarEntryErrorTest, ExtractKeepsTheGoodEntryAndLeavesNoTraceOfTheBadOne) {
  const TProcessResult r = Zar({"extract", "pkg.zar", "-C", "out"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Out, "good.txt\n");
  ExpectError(r.Err);
  EXPECT_EQ(FilesUnder(Work("out")), std::vector<std::string>{"good.txt"});
  EXPECT_EQ(Get("out/good.txt"), "good");
}

// List reads only the table, so every data-area fault must still exit with 0. Each line starts
// with the index and name, separated by tabs.
TEST_P(ZarEntryErrorTest, ListDoesNotInflateAndSucceeds) {
  const TProcessResult r = Zar({"list", "pkg.zar"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_THAT(r.Out, ::testing::StartsWith("0\tgood.txt\t"));
  EXPECT_THAT(r.Out, ::testing::HasSubstr("\n1\tbad.txt\t"));
}

INSTANTIATE_TEST_SUITE_P(Entries, ZarEntryErrorTest, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Every damaged entry is named, not only the first: the test goes on to the end.
TEST_F(TZarToolTest, TestNamesEveryDamagedEntry) {
  // Entries one and three store digests of other text, while entry two is honest. The test command
  // must therefore report two damaged entries and skip the sound one between them.
  const std::string one = ZlibCompress("one"), two = ZlibCompress("two"), three = ZlibCompress("three");
  const auto at = [](const std::string& packed) { return static_cast<int64_t>(packed.size()); };
  // The offsets are chained: one at 0, two at size(one), and three at size(one) plus size(two).
  const std::vector<TRawEntry> table{EntryFor("one.txt", "not one", one, 0),
                                     EntryFor("two.txt", "two", two, at(one)),
                                     EntryFor("three.txt", "not three", three, at(one) + at(two))};
  Put("pkg.zar", BuildRawArchive(EncodeTable(table), one + two + three));
  const TProcessResult r = Zar({"test", "pkg.zar"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Out, "");
  // Each damaged entry gets its own line, in table order, with its zero-based index. The tally
  // counts 2 of the 3 entries.
  EXPECT_EQ(r.Err, "entry 0 \"one.txt\": ZLibError(3) Saved=" + DigestToHex(BytesDigest("not one")) +
                       " Found=" + DigestToHex(BytesDigest("one")) + "\nentry 2 \"three.txt\": ZLibError(3) Saved=" +
                       DigestToHex(BytesDigest("not three")) + " Found=" + DigestToHex(BytesDigest("three")) +
                       "\n2 of 3 entries damaged\n");
}

}  // namespace
}  // namespace zar::testing
