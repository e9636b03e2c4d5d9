#include "formats/archive_reader.h"

#include <gtest/gtest.h>

#include <random>

#include "formats/archive_writer.h"
#include "formats/errors.h"
#include "formats/file_io.h"
#include "formats/mapped_file_stream.h"
#include "formats/memory_stream.h"
#include "support/archive_builder.h"
#include "support/test_support.h"

namespace zar {
namespace {

using testing::BuildRawArchive;
using testing::EncodeTable;
using testing::EntryFor;
using testing::TRawEntry;

std::string Noise(size_t size, unsigned seed = 1) {
  std::mt19937 rng(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

std::string Extract(TArchiveReader& reader, int32_t i) {
  TMemoryStream out;
  reader.ExtractToStream(i, &out);
  return std::string(out.View());
}

std::string ThreeEntryArchive() {
  TArchiveWriter writer;
  writer.Add("read1.txt", "data\\read1.txt", "说明\r\n");
  writer.Add("app.exe", "bin/app.exe", Noise(5000));
  writer.Add("empty.txt", "", "");
  return writer.Bytes();
}

TEST(ArchiveReaderTest, ReadsWhatTheWriterWrote) {
  TMemoryStream in(ThreeEntryArchive());
  TArchiveReader reader(&in);
  ASSERT_EQ(reader.Count(), 3);
  EXPECT_EQ(reader.InStream(), &in);
  EXPECT_EQ(reader.Entries(0).Name, "read1.txt");
  EXPECT_EQ(reader.Entries(0).Path, "data\\read1.txt");
  EXPECT_EQ(reader.Entries(1).Path, "bin/app.exe");
  EXPECT_EQ(Extract(reader, 0), "说明\r\n");
  EXPECT_EQ(Extract(reader, 1), Noise(5000));
  EXPECT_EQ(Extract(reader, 2), "");
  EXPECT_EQ(reader.Entries(1).Position, 40 + reader.Header().TOCLength + reader.Entries(0).CompressedSize)
      << "positions are absolute in memory";
}

TEST(ArchiveReaderTest, ReadsFromAMappedFile) {
  testing::TTempDir dir;
  TArchiveWriter writer;
  writer.Add("a.txt", "", "alpha");
  writer.Save(dir / "myzib.dat");
  TMappedFileStream in(dir / "myzib.dat");
  TArchiveReader reader(&in);
  ASSERT_EQ(reader.Count(), 1);
  EXPECT_EQ(Extract(reader, 0), "alpha");
}

TEST(ArchiveReaderTest, EmptyArchiveIsValid) {
  TMemoryStream in(TArchiveWriter().Bytes());
  TArchiveReader reader(&in);
  EXPECT_EQ(reader.Count(), 0);
  EXPECT_THROW_MSG(reader.Entries(0), EListError, "List index out of bounds (0)");
}

TEST(ArchiveReaderTest, IndexOutOfRange) {
  TMemoryStream in(ThreeEntryArchive());
  TArchiveReader reader(&in);
  EXPECT_THROW_MSG(reader.Entries(3), EListError, "List index out of bounds (3)");
  EXPECT_THROW_MSG(reader.Entries(-1), EListError, "List index out of bounds (-1)");
  TMemoryStream out("stale content");
  EXPECT_THROW(reader.ExtractToStream(7, &out), EListError);
  EXPECT_EQ(out.Size(), 0) << "the output is emptied before the index is checked";
}

struct TSignatureCase {
  const char* label;
  std::string prefix;
};

class SignatureTest : public ::testing::TestWithParam<TSignatureCase> {};

TEST_P(SignatureTest, RejectsAnythingButZarAndZero) {
  std::string bytes = ThreeEntryArchive();
  bytes.replace(0, 4, GetParam().prefix);
  TMemoryStream in(bytes);
  EXPECT_THROW_MSG(TArchiveReader reader(&in), Exception, "ZLibError(2) corrupt file or not a correct file type");
}

const TSignatureCase kSignatureCases[] = {
    {"nonzero_fourth_byte", std::string("ZAR\x01", 4)},
    {"short_name", std::string("ZA\0\0", 4)},
    {"lower_case", std::string("zar\0", 4)},
    {"other_format", std::string("PK\x03\x04", 4)},
};
INSTANTIATE_TEST_SUITE_P(Signatures, SignatureTest, ::testing::ValuesIn(kSignatureCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ArchiveReaderTest, ShortStreamsLeaveTheMissingHeaderBytesZero) {
  // "ZAR" alone: the missing fourth byte counts as zero, so the signature passes, the
  // table length is 0 and the empty table fails the (zero) digest.
  TMemoryStream in(std::string("ZAR"));
  EXPECT_THROW_MSG(TArchiveReader reader(&in), Exception, "ZLibError(1) corrupted table of contents");
  TMemoryStream empty;
  EXPECT_THROW_MSG(TArchiveReader reader(&empty), Exception, "ZLibError(2) corrupt file or not a correct file type");
}

TEST(ArchiveReaderTest, ArchiveCutInsideTheTableIsAStreamReadError) {
  const std::string bytes = ThreeEntryArchive();
  TMemoryStream in(bytes.substr(0, 45));
  EXPECT_THROW_MSG(TArchiveReader reader(&in), EReadError, "Stream read error");
}

TEST(ArchiveReaderTest, ArchiveCutInsideAnEntryFailsOnlyThatEntry) {
  const std::string bytes = ThreeEntryArchive();
  TMemoryStream in(bytes.substr(0, bytes.size() - 30));  // inside app.exe; empty.txt follows
  TArchiveReader reader(&in);
  EXPECT_EQ(Extract(reader, 0), "说明\r\n");
  EXPECT_THROW_MSG(Extract(reader, 1), EReadError, "Stream read error");
}

TEST(ArchiveReaderTest, AlteredTableByteIsError1) {
  std::string bytes = ThreeEntryArchive();
  bytes[45] = static_cast<char>(bytes[45] ^ 0x55);
  TMemoryStream in(bytes);
  EXPECT_THROW_MSG(TArchiveReader reader(&in), Exception, "ZLibError(1) corrupted table of contents");
}

TEST(ArchiveReaderTest, AlteredEntryByteIsError3WithBothDigests) {
  const std::string content = "stored text that will be damaged";
  const std::string packed = ZlibCompress(content, 0);  // stored block: a flipped byte inflates
  std::string damaged = packed;
  damaged[10] = static_cast<char>(damaged[10] ^ 1);
  const TRawEntry entry = EntryFor("a.txt", content, damaged);
  TMemoryStream in(BuildRawArchive(EncodeTable({entry}), damaged));
  TArchiveReader reader(&in);
  std::string found = content;
  found[10 - 7] = static_cast<char>(found[10 - 7] ^ 1);  // 2 header + 5 block bytes come first
  EXPECT_THROW_MSG(Extract(reader, 0), Exception,
                   "ZLibError(3) Saved=" + DigestToHex(BytesDigest(content)) +
                       " Found=" + DigestToHex(BytesDigest(found)));
}

TEST(ArchiveReaderTest, OtherEntriesStillExtractAfterError3) {
  const std::string good = ZlibCompress("good");
  TRawEntry bad = EntryFor("bad", "other", ZlibCompress("bad"));
  const TRawEntry ok = EntryFor("good", "good", good, bad.CompressedSize);
  TMemoryStream in(BuildRawArchive(EncodeTable({bad, ok}), ZlibCompress("bad") + good));
  TArchiveReader reader(&in);
  EXPECT_THROW(Extract(reader, 0), Exception);
  EXPECT_EQ(Extract(reader, 1), "good");
}

TEST(ArchiveReaderTest, ErrorHandlerCanSuppressOrChangeTheCode) {
  const std::string packed = ZlibCompress("actual");
  const TRawEntry entry = EntryFor("a", "expected", packed);
  const std::string bytes = BuildRawArchive(EncodeTable({entry}), packed);

  TMemoryStream in(bytes);
  TArchiveReader reader(&in);
  std::vector<int32_t> seen;
  reader.OnArchiveError = [&seen](TArchiveReader&, int32_t& code, const std::string&) {
    seen.push_back(code);
    code = 0;
  };
  TMemoryStream out;
  EXPECT_NO_THROW(reader.ExtractToStream(0, &out));
  EXPECT_EQ(out.View(), "actual") << "the failing content stays in the stream";
  EXPECT_EQ(out.Position(), out.Size());
  EXPECT_EQ(seen, std::vector<int32_t>{3});

  reader.OnArchiveError = [](TArchiveReader&, int32_t& code, const std::string&) { code = 7; };
  try {
    reader.ExtractToStream(0, &out);
    ADD_FAILURE() << "expected an error";
  } catch (const Exception& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("ZLibError(7) Saved=")) << e.what();
  }
}

TEST(ArchiveReaderTest, SuppressedSignatureErrorGoesOnReading) {
  std::string bytes = ThreeEntryArchive();
  bytes[3] = 'X';
  TMemoryStream in(bytes);
  int calls = 0;
  TArchiveReader reader;
  reader.OnArchiveError = [&calls](TArchiveReader&, int32_t& code, const std::string& text) {
    EXPECT_EQ(code, 2);
    EXPECT_EQ(text, "corrupt file or not a correct file type");
    ++calls;
    code = 0;
  };
  reader.SetInStream(&in);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(reader.Count(), 3);
}

TEST(ArchiveReaderTest, ExtractionReplacesTheOutputAndNullOnlyVerifies) {
  TMemoryStream in(ThreeEntryArchive());
  TArchiveReader reader(&in);
  TMemoryStream out("previous content that is longer than the entry");
  reader.ExtractToStream(1, &out);
  reader.ExtractToStream(0, &out);
  EXPECT_EQ(out.View(), "说明\r\n");
  EXPECT_NO_THROW(reader.ExtractToStream(1, nullptr));
}

TEST(ArchiveReaderTest, BytesAfterTheZlibStreamAreIgnored) {
  const std::string packed = ZlibCompress("content") + "trailing garbage";
  const TRawEntry entry = EntryFor("a", "content", packed);
  TMemoryStream in(BuildRawArchive(EncodeTable({entry}), packed));
  TArchiveReader reader(&in);
  EXPECT_EQ(Extract(reader, 0), "content");
}

TEST(ArchiveReaderTest, DuplicateNamesAreKeptInOrder) {
  TArchiveWriter writer;
  writer.Add("same", "", "first");
  writer.Add("same", "", "second");
  TMemoryStream in(writer.Bytes());
  TArchiveReader reader(&in);
  ASSERT_EQ(reader.Count(), 2);
  EXPECT_EQ(Extract(reader, 0), "first");
  EXPECT_EQ(Extract(reader, 1), "second");
}

TEST(ArchiveReaderTest, ProgressFollowsThe1024ByteSourcePasses) {
  // A stored block of 2489 bytes makes a zlib stream of exactly 2500 bytes.
  const std::string content = Noise(2489, 7);
  const std::string packed = ZlibCompress(content, 0);
  ASSERT_EQ(packed.size(), 2500u);
  const TRawEntry entry = EntryFor("big", content, packed);
  TMemoryStream in(BuildRawArchive(EncodeTable({entry}), packed));
  TArchiveReader reader(&in);
  std::vector<std::pair<int64_t, int64_t>> calls;
  reader.OnExtractProgress = [&calls](TArchiveReader&, int64_t total, int64_t done) { calls.emplace_back(total, done); };
  EXPECT_EQ(Extract(reader, 0), content);
  const std::vector<std::pair<int64_t, int64_t>> expected = {{2500, 1024}, {2500, 2048}, {2500, 2500}};
  EXPECT_EQ(calls, expected);
}

TEST(ArchiveReaderTest, InStreamReassignmentAppendsAndNullEmpties) {
  TMemoryStream in(ThreeEntryArchive());
  TArchiveReader reader(&in);
  reader.SetInStream(&in);
  EXPECT_EQ(reader.Count(), 6);
  reader.SetInStream(nullptr);
  EXPECT_EQ(reader.Count(), 0);
  EXPECT_EQ(reader.InStream(), nullptr);
}

// Lengths, sizes and positions from a hostile table: a read error or the empty result,
// never a huge allocation or a signed overflow (the sanitizers watch for both).
struct THostileCase {
  const char* label;
  int64_t position;
  int64_t size;
  bool readError;  // else the empty content, checked against the stored digest
};

class HostileEntryTest : public ::testing::TestWithParam<THostileCase> {};

TEST_P(HostileEntryTest, FailsCleanly) {
  const std::string packed = ZlibCompress("x");
  TRawEntry entry{"e", "", GetParam().position, GetParam().size, BytesDigest("")};
  TMemoryStream in(BuildRawArchive(EncodeTable({entry}), packed));
  TArchiveReader reader(&in);
  TMemoryStream out;
  if (GetParam().readError) {
    EXPECT_THROW_MSG(reader.ExtractToStream(0, &out), EReadError, "Stream read error");
  } else {
    EXPECT_NO_THROW(reader.ExtractToStream(0, &out));
    EXPECT_EQ(out.Size(), 0);
  }
}

const THostileCase kHostileCases[] = {
    {"size_past_end", 0, 1000, true},
    {"huge_size", 0, INT64_MAX, true},
    {"position_past_end", 1 << 20, 3, true},
    {"huge_position", INT64_MAX, 3, true},
    {"negative_position", -1000, 3, true},
    {"most_negative_position", INT64_MIN, 3, true},
    {"zero_size", 0, 0, false},
    {"negative_size", 0, -5, false},
    {"most_negative_size", 0, INT64_MIN, false},
};
INSTANTIATE_TEST_SUITE_P(Entries, HostileEntryTest, ::testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ArchiveReaderTest, HostileTableLengths) {
  const std::string table = EncodeTable({});
  for (int64_t length : {INT64_MAX, INT64_MAX - 39, int64_t{1} << 40}) {
    TMemoryStream in(BuildRawArchive(table, "", length));
    SCOPED_TRACE(length);
    EXPECT_THROW_MSG(TArchiveReader reader(&in), EReadError, "Stream read error");
  }
  // Zero or negative: an empty table, which the digest of empty input accepts.
  for (int64_t length : {int64_t{0}, int64_t{-1}, INT64_MIN}) {
    TMemoryStream in(BuildRawArchive(table, "", length));
    TArchiveReader reader(&in);
    EXPECT_EQ(reader.Count(), 0) << length;
  }
}

TEST(ArchiveReaderTest, TableEndingInsideANameIsAStreamReadError) {
  const std::string table = std::string("name-without-end");
  TMemoryStream in(BuildRawArchive(table, ""));
  EXPECT_THROW_MSG(TArchiveReader reader(&in), EReadError, "Stream read error");
}

TEST(ArchiveReaderTest, TableEndingInsideTheNumbersReadsThemAsZero) {
  const std::string table = std::string("a\0p\0\x05", 5);
  TMemoryStream in(BuildRawArchive(table, ""));
  TArchiveReader reader(&in);
  ASSERT_EQ(reader.Count(), 1);
  const TTOCEntry e = reader.Entries(0);
  EXPECT_EQ(e.Name, "a");
  EXPECT_EQ(e.CompressedSize, 0);
  EXPECT_EQ(e.Position, 5 + 40 + reader.Header().TOCLength);
}

}  // namespace
}  // namespace zar
