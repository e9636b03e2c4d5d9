/*
 * Checks TArchiveReader against archives built by TArchiveWriter, or assembled by hand from raw
 * table bytes, a table digest and a data area. The first group reads archives back from memory and
 * from files, through ExtractToStream and the streaming ExtractToSink. The second pins the error
 * codes: 1 for a bad table, 2 for a bad signature and 3 for an entry digest mismatch. It also
 * shows how the OnArchiveError handler can clear or change a code, and how progress is reported.
 * The final group feeds the reader hostile tables: overlapping ranges, sizes and positions at the
 * int64 limits, huge table lengths and deflate bombs. A bomb must be refused with code 1 while
 * peak allocation stays within a small multiple of the archive size.
 */
#include "formats/archive_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <random>

#include "allocation_budget.h"
#include "formats/archive_writer.h"
#include "platform/errors.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "formats/file_read_stream.h"
#include "platform/read_only_file.h"
#include "formats/memory_stream.h"
#include "support/archive_builder.h"
#include "support/test_support.h"

namespace zar {
namespace {

using testing::BuildRawArchive;
using testing::EncodeTable;
using testing::EntryFor;
using testing::RawArchiveAround;
using testing::TRawEntry;

// The same size and seed always give the same bytes, so a test can compare extracted content with
// a second call.
std::string Noise(size_t size, unsigned seed = 1) {
  std::mt19937 rng(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

// The entry is inflated into a fresh memory stream and its bytes returned; any error from the
// reader propagates to the test.
std::string Extract(TArchiveReader& reader, int32_t i) {
  TMemoryStream out;
  reader.ExtractToStream(i, &out);
  return std::string(out.View());
}

// The entries cover a backslash path, a forward-slash path with 5000 bytes of noise, and an empty
// entry with an empty path. Other tests cut or alter this archive at fixed offsets.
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
  // The data area starts after the 40 header bytes and the table, and entry 1 follows entry 0's
  // compressed bytes directly.
  EXPECT_EQ(reader.Entries(1).Position, 40 + reader.Header().TOCLength + reader.Entries(0).CompressedSize)
      << "positions are absolute in memory";
}

TEST(ArchiveReaderTest, ReadsFromAFile) {
  testing::TTempDir dir;
  TArchiveWriter writer;
  writer.Add("a.txt", "", "alpha");
  writer.Add("b.txt", "", std::string(300000, 'b'));
  writer.Save(dir / "myzib.dat");
  const TReadOnlyFile file(dir / "myzib.dat");
  TFileReadStream in(file);
  TArchiveReader reader(&in);
  ASSERT_EQ(reader.Count(), 2);
  EXPECT_EQ(Extract(reader, 0), "alpha");
  // The streaming path hands over the same bytes, in pieces, from a stream of its own.
  TFileReadStream own(file);
  std::string pieces;
  // ExtractToSink reads through the stream it is given, not the reader's own.
  reader.ExtractToSink(1, own, [&](const uint8_t* data, size_t size) { pieces.append(reinterpret_cast<const char*>(data), size); });
  EXPECT_EQ(pieces, std::string(300000, 'b'));
}

TEST(ArchiveReaderTest, StreamingExtractionRaisesTheDigestErrorAfterTheLastPiece) {
  TArchiveWriter writer;
  writer.Add("a.txt", "", "alpha");
  std::string bytes = writer.Bytes();
  TMemoryStream original(bytes);
  // Adding 2 skips the two-byte zlib header, so the flipped byte lands in the deflate data.
  const int64_t body = TArchiveReader(&original).Entries(0).Position + 2;  // past the zlib header
  bytes[static_cast<size_t>(body)] ^= 0x55;
  TMemoryStream in(bytes);
  TArchiveReader reader(&in);
  std::string received;
  try {
    reader.ExtractToSink(0, in, [&](const uint8_t* data, size_t size) { received.append(reinterpret_cast<const char*>(data), size); });
    ADD_FAILURE() << "a damaged entry must not pass";
  } catch (const EArchiveError& e) {
    EXPECT_EQ(e.Code(), kErrorBadDigest);
  }
}

TEST(ArchiveReaderTest, AFileThatShrinksWhileReadIsAnErrorNotACrash) {
  testing::TTempDir dir;
  TArchiveWriter writer;
  writer.Add("a.txt", "", std::string(100000, 'a'));
  writer.Save(dir / "myzib.dat");
  const TReadOnlyFile file(dir / "myzib.dat");
  TFileReadStream in(file);
  TArchiveReader reader(&in);
  // The reader has already read the table from the full file. The shrink to 60 bytes puts the
  // entry's data past the end, and the error names the file.
  std::filesystem::resize_file(dir / "myzib.dat", 60);
  EXPECT_THROW_MSG(Extract(reader, 0), EInOutError,
                   "Cannot read file \"" + (dir / "myzib.dat") + "\": the file changed while it was read");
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

// Only "ZAR" followed by a zero byte passes, and the constructor throws code 2 for any other four
// bytes.
TEST_P(SignatureTest, RejectsAnythingButZarAndZero) {
  std::string bytes = ThreeEntryArchive();
  bytes.replace(0, 4, GetParam().prefix);
  TMemoryStream in(bytes);
  EXPECT_THROW_MSG(TArchiveReader reader(&in), Exception, "ZLibError(2) corrupt file or not a correct file type");
}

// Each prefix differs from a valid signature in one way: the fourth byte, a shortened name, letter
// case, or another format's magic.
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
  // With no bytes at all, even "ZAR" is missing, so the signature check fails before the table
  // digest is reached.
  EXPECT_THROW_MSG(TArchiveReader reader(&empty), Exception, "ZLibError(2) corrupt file or not a correct file type");
}

// Entries as (position, compressed size) in a data area of 100 bytes, and whether the
// table is refused: only bytes that two entries both claim count.
struct TRangeCase {
  const char* Label;
  std::vector<std::pair<int64_t, int64_t>> Ranges;
  bool Refused;
};

class DataRangeTest : public ::testing::TestWithParam<TRangeCase> {};

TEST_P(DataRangeTest, SharedBytesRefuseTheTable) {
  std::vector<testing::TRawEntry> entries;
  for (const auto& [position, size] : GetParam().Ranges)
    entries.push_back({"e" + std::to_string(entries.size()), "", position, size, {}});
  // The data area is exactly 100 bytes, and the entries are named e0, e1 and so on in list order.
  TMemoryStream in(BuildRawArchive(testing::EncodeTable(entries), std::string(100, 'x')));
  if (GetParam().Refused) {
    EXPECT_THROW_MSG(TArchiveReader reader(&in), Exception, "ZLibError(1) corrupted table of contents");
  } else {
    EXPECT_EQ(TArchiveReader(&in).Count(), static_cast<int32_t>(entries.size()));
  }
}

// The first four cases are accepted: touching ranges, list order, and zero or negative sizes claim
// no shared bytes. An entry running past the end fails only when it is extracted. In the refused
// cases, {0,11} and {10,10} both claim byte 10, and {9,2} overlaps {0,10} even with two entries
// between them.
const TRangeCase kRangeCases[] = {
    {"side_by_side", {{0, 10}, {10, 10}, {20, 80}}, false},
    {"listed_out_of_order", {{50, 50}, {0, 50}}, false},
    {"empty_entries_anywhere", {{0, 10}, {5, 0}, {5, -3}, {5, 0}}, false},
    {"past_the_end_fails_on_its_own", {{0, 100}, {50, 1000}}, false},
    {"the_same_bytes", {{0, 10}, {0, 10}}, true},
    {"one_inside_another", {{0, 50}, {10, 5}}, true},
    {"one_byte_shared", {{0, 11}, {10, 10}}, true},
    {"far_apart_in_the_list", {{0, 10}, {20, 10}, {40, 10}, {9, 2}}, true},
};

INSTANTIATE_TEST_SUITE_P(Tables, DataRangeTest, ::testing::ValuesIn(kRangeCases),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST(ArchiveReaderTest, ArchiveCutInsideTheTableIsAStreamReadError) {
  const std::string bytes = ThreeEntryArchive();
  // 45 bytes are the 40 header bytes plus five bytes of table, so reading the table runs out of
  // stream and raises EReadError instead of a digest code.
  TMemoryStream in(bytes.substr(0, 45));
  EXPECT_THROW_MSG(TArchiveReader reader(&in), EReadError, "Stream read error");
}

TEST(ArchiveReaderTest, ArchiveCutInsideAnEntryFailsOnlyThatEntry) {
  const std::string bytes = ThreeEntryArchive();
  // empty.txt's stream is 8 bytes, so cutting 30 bytes removes its stream and the last 22 bytes of
  // app.exe. Entry 0 lies wholly before the cut.
  TMemoryStream in(bytes.substr(0, bytes.size() - 30));  // inside app.exe; empty.txt follows
  TArchiveReader reader(&in);
  EXPECT_EQ(Extract(reader, 0), "说明\r\n");
  EXPECT_THROW_MSG(Extract(reader, 1), EReadError, "Stream read error");
}

TEST(ArchiveReaderTest, AlteredTableByteIsError1) {
  std::string bytes = ThreeEntryArchive();
  // Byte 45 is inside the compressed table, so the table digest fails with code 1.
  bytes[45] = static_cast<char>(bytes[45] ^ 0x55);
  TMemoryStream in(bytes);
  EXPECT_THROW_MSG(TArchiveReader reader(&in), Exception, "ZLibError(1) corrupted table of contents");
}

TEST(ArchiveReaderTest, AlteredEntryByteIsError3WithBothDigests) {
  const std::string content = "stored text that will be damaged";
  // Level 0 stores the bytes unchanged, so the flip is not caught by inflate and only the content
  // digest can catch it.
  const std::string packed = ZlibCompress(content, 0);  // stored block: a flipped byte inflates
  std::string damaged = packed;
  damaged[10] = static_cast<char>(damaged[10] ^ 1);
  const TRawEntry entry = EntryFor("a.txt", content, damaged);
  TMemoryStream in(BuildRawArchive(EncodeTable({entry}), damaged));
  TArchiveReader reader(&in);
  std::string found = content;
  found[10 - 7] = static_cast<char>(found[10 - 7] ^ 1);  // 2 header + 5 block bytes come first
  // The message gives the saved digest of the original text and the digest found over the damaged
  // text, both in hex.
  EXPECT_THROW_MSG(Extract(reader, 0), Exception,
                   "ZLibError(3) Saved=" + DigestToHex(BytesDigest(content)) +
                       " Found=" + DigestToHex(BytesDigest(found)));
}

TEST(ArchiveReaderTest, OtherEntriesStillExtractAfterError3) {
  const std::string good = ZlibCompress("good");
  // bad's digest is recorded for "other" but its data inflates to "bad", so it fails with code 3.
  // ok's data starts at bad's compressed size, right after it.
  TRawEntry bad = EntryFor("bad", "other", ZlibCompress("bad"));
  const TRawEntry ok = EntryFor("good", "good", good, bad.CompressedSize);
  TMemoryStream in(BuildRawArchive(EncodeTable({bad, ok}), ZlibCompress("bad") + good));
  TArchiveReader reader(&in);
  EXPECT_THROW(Extract(reader, 0), Exception);
  // A failed entry leaves the reader usable for the next one.
  EXPECT_EQ(Extract(reader, 1), "good");
}

TEST(ArchiveReaderTest, ErrorHandlerCanSuppressOrChangeTheCode) {
  const std::string packed = ZlibCompress("actual");
  const TRawEntry entry = EntryFor("a", "expected", packed);
  const std::string bytes = BuildRawArchive(EncodeTable({entry}), packed);

  TMemoryStream in(bytes);
  TArchiveReader reader(&in);
  std::vector<int32_t> seen;
  // Setting code to 0 suppresses the throw. The mismatching content has already been written and
  // stays in out.
  reader.OnArchiveError = [&seen](TArchiveReader&, int32_t& code, const std::string&) {
    seen.push_back(code);
    code = 0;
  };
  TMemoryStream out;
  EXPECT_NO_THROW(reader.ExtractToStream(0, &out));
  EXPECT_EQ(out.View(), "actual") << "the failing content stays in the stream";
  EXPECT_EQ(out.Position(), out.Size());
  EXPECT_EQ(seen, std::vector<int32_t>{3});

  // A nonzero replacement code is thrown, and it appears in the message in place of 3.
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
  // The handler must be set before the reader reads. A reader built with a stream reads it in its
  // constructor, so this one starts empty and gets its stream afterwards.
  TArchiveReader reader;
  reader.OnArchiveError = [&calls](TArchiveReader&, int32_t& code, const std::string& text) {
    EXPECT_EQ(code, 2);
    EXPECT_EQ(text, "corrupt file or not a correct file type");
    ++calls;
    code = 0;
  };
  reader.SetInStream(&in);
  // The handler runs once for the bad fourth byte; with the code cleared, the table is still read,
  // giving three entries.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(reader.Count(), 3);
}

TEST(ArchiveReaderTest, ExtractionReplacesTheOutputAndNullOnlyVerifies) {
  TMemoryStream in(ThreeEntryArchive());
  TArchiveReader reader(&in);
  TMemoryStream out("previous content that is longer than the entry");
  reader.ExtractToStream(1, &out);
  reader.ExtractToStream(0, &out);
  // The 5000-byte entry 1 is written first; the later call replaces it completely, so no tail of
  // it remains after entry 0.
  EXPECT_EQ(out.View(), "说明\r\n");
  // With a null output the entry is only inflated and checked against its digest.
  EXPECT_NO_THROW(reader.ExtractToStream(1, nullptr));
}

TEST(ArchiveReaderTest, BytesAfterTheZlibStreamAreIgnored) {
  // Bytes past the end of the zlib stream are part of the compressed size but are not taken as
  // content, so the digest of "content" matches.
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

// Total is the compressed size, and done advances by 1024-byte reads: 1024, 2048, then the last
// 452 bytes bring it to 2500. The 2500 is 2489 stored bytes plus 2 header, 5 block-header and 4
// checksum bytes.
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
  // Setting the same stream again reads its table a second time and appends the entries, so 3
  // becomes 6.
  EXPECT_EQ(reader.Count(), 6);
  // A null stream clears both the entries and the stream.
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
  // The digest is of empty content, so a zero or negative size that reads nothing passes the
  // digest check with an empty result.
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

// Any position or positive size that reaches outside the stream is a read error, including the
// int64 extremes; zero and negative sizes read nothing.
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
  // INT64_MAX - 39 plus the 40 header bytes is one past INT64_MAX; all three lengths must end as a
  // plain read error.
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
  // The table has no zero byte, so the first name never ends and the read runs out of table.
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

// --- hostile tables of contents ------------------------------------------------------

// An archive whose table is prefix, then unit repeat times, then suffix, with the right
// digest, followed by dataArea. The table is deflated piece by piece, so that a test can
// describe a table of hundreds of megabytes without ever holding it.
std::string RepeatedTableArchive(const std::string& prefix, const std::string& unit, int64_t repeat,
                                 const std::string& suffix, const std::string& dataArea) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, 9), Z_OK);
  TMd5 md5;
  std::string packed;
  std::vector<char> out(1 << 16);
  // feed updates the digest over the uncompressed bytes. It keeps calling deflate while the 64 KiB
  // buffer comes back full, or, when finishing, until deflate reports the stream end.
  const auto feed = [&](const std::string& bytes, int flush) {
    md5.Update(bytes.data(), bytes.size());
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    int result = Z_OK;
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      result = deflate(&z, flush);
      packed.append(out.data(), out.size() - z.avail_out);
    } while (z.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
  };
  feed(prefix, Z_NO_FLUSH);
  // About a megabyte of units at a time.
  const int64_t perChunk = std::max<int64_t>(1, (1 << 20) / static_cast<int64_t>(std::max<size_t>(unit.size(), 1)));
  std::string chunk;
  for (int64_t i = 0; i < perChunk; ++i) chunk += unit;
  for (int64_t left = repeat; left > 0; left -= perChunk) {
    // Only the last pass is shorter than perChunk, so the chunk is shortened once, to the units
    // that remain.
    if (left < perChunk) chunk.resize(static_cast<size_t>(left) * unit.size());
    feed(chunk, Z_NO_FLUSH);
  }
  feed(suffix, Z_FINISH);
  deflateEnd(&z);
  // The digest covers the uncompressed table, as a genuine table would.
  return RawArchiveAround(packed, md5.Final(), dataArea);
}

// One table entry with empty name and path and all numbers zero: 34 zero bytes.
const std::string kEmptyEntry(34, '\0');

// Each entry is a name, a zero byte, a path, a zero byte and 32 bytes of numbers, so kEmptyEntry's
// 34 bytes are 2 terminators plus 32, and LongEntry(3, 3) is 40 bytes.
std::string LongEntry(size_t nameLength, size_t pathLength) {
  return std::string(nameLength, 'n') + '\0' + std::string(pathLength, 'p') + '\0' + std::string(32, '\0');
}

const std::string kBadTable = "ZLibError(1) corrupted table of contents";

// Memory the reader may spend on an archive of the given size: a small multiple of it.
int64_t ReaderBudget(size_t archiveSize) { return 32 * static_cast<int64_t>(archiveSize) + (2 << 20); }

struct TBombCase {
  const char* label;
  std::function<std::string()> make;
};

class TableBombTest : public ::testing::TestWithParam<TBombCase> {};

// Each bomb must be refused with code 1, and the peak allocation seen by the budget must stay
// within 32 times the archive size plus 2 MiB.
TEST_P(TableBombTest, IsRefusedWithinASmallMultipleOfItsSize) {
  TMemoryStream in(GetParam().make());
  testing::TAllocationBudget budget(ReaderBudget(in.Bytes().size()));
  EXPECT_THROW_MSG(TArchiveReader reader(&in), Exception, kBadTable);
  EXPECT_LE(budget.Peak(), ReaderBudget(in.Bytes().size()));
}

const TBombCase kBombCases[] = {
    // 64 MiB of empty entries from 65 KB and no data area at all.
    {"empty_entries_without_data", [] { return RepeatedTableArchive("", kEmptyEntry, 2'000'000, "", ""); }},
    // 800 bytes of data hold at most 100 entries; the table describes a million.
    {"more_entries_than_the_data_holds",
     [] { return RepeatedTableArchive("", kEmptyEntry, 1'000'000, "", std::string(800, '\0')); }},
    // A name that never ends: 64 MiB without a zero byte.
    {"endless_name", [] { return RepeatedTableArchive("", std::string(1024, 'a'), 65'536, "", std::string(8, 0)); }},
    // Names and paths within their own limit on entries that the data area could hold:
    // 40 MB of table from an archive of 80 KB.
    {"long_names_on_every_entry",
     [] { return RepeatedTableArchive("", LongEntry(4096, 4096), 5'000, "", std::string(5'000 * 8, '\0')); }},
    // One real-looking entry, then the bomb: refused at the second entry.
    {"bomb_after_a_good_entry",
     [] { return RepeatedTableArchive(LongEntry(3, 3), kEmptyEntry, 2'000'000, "", std::string(8, 0)); }},
};
INSTANTIATE_TEST_SUITE_P(Tables, TableBombTest, ::testing::ValuesIn(kBombCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(TableBoundsTest, EmptyEntriesFillTheDataAreaExactly) {
  // The writer stores each empty entry as the shortest zlib stream, 8 bytes.
  TArchiveWriter writer;
  // 100 empty entries at 8 bytes each make a data area of exactly 800 bytes.
  for (int i = 0; i < 100; ++i) writer.Add("e" + std::to_string(i), "", "");
  const std::string bytes = writer.Bytes();
  TMemoryStream in(bytes);
  TArchiveReader reader(&in);
  ASSERT_EQ(reader.Count(), 100);
  EXPECT_EQ(Extract(reader, 99), "");
  // One byte less of data area, and the hundredth entry cannot be real.
  TMemoryStream cut(bytes.substr(0, bytes.size() - 1));
  EXPECT_THROW_MSG(TArchiveReader reader(&cut), Exception, kBadTable);
}

struct TNameLengthCase {
  const char* label;
  size_t nameLength;
  size_t pathLength;
  bool accepted;
};

class NameLengthTest : public ::testing::TestWithParam<TNameLengthCase> {};

TEST_P(NameLengthTest, NamesAndPathsUpTo4096Bytes) {
  const TNameLengthCase& c = GetParam();
  TArchiveWriter writer;
  writer.Add(std::string(c.nameLength, 'n'), std::string(c.pathLength, 'p'), "content");
  // The second entry has a path half as long, so the test also checks that the table is read
  // correctly after the long first entry.
  writer.Add("second", std::string(c.pathLength / 2, 'q'), "more");
  // A reader that does not keep the paths holds them to the same bound and reads the
  // rest of the table just the same.
  for (const TEntryPaths paths : {TEntryPaths::Kept, TEntryPaths::Dropped}) {
    TMemoryStream in(writer.Bytes());
    if (!c.accepted) {
      EXPECT_THROW_MSG(TArchiveReader reader(&in, paths), Exception, kBadTable);
      continue;
    }
    TArchiveReader reader(&in, paths);
    ASSERT_EQ(reader.Count(), 2);
    EXPECT_EQ(reader.Entries(0).Name.size(), c.nameLength);
    EXPECT_EQ(reader.Entries(0).Path.size(), paths == TEntryPaths::Kept ? c.pathLength : 0);
    EXPECT_EQ(reader.Entries(1).Name, "second");
    EXPECT_EQ(reader.Entries(1).Path, paths == TEntryPaths::Kept ? std::string(c.pathLength / 2, 'q') : "");
    EXPECT_EQ(Extract(reader, 0), "content");
    EXPECT_EQ(Extract(reader, 1), "more");
  }
}

const TNameLengthCase kNameLengthCases[] = {
    {"both_4096", 4096, 4096, true},
    {"name_4097", 4097, 0, false},
    {"path_4097", 0, 4097, false},
};
INSTANTIATE_TEST_SUITE_P(Lengths, NameLengthTest, ::testing::ValuesIn(kNameLengthCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(TableBoundsTest, RealTableWithLongPathsPasses) {
  // A thousand small files below a folder with a 1000-byte path: a megabyte of table,
  // which the whole-table bound must still admit.
  const std::string folder = std::string(1000, 'd') + "/";
  TArchiveWriter writer;
  for (int i = 0; i < 1000; ++i) {
    const std::string name = "f" + std::to_string(i);
    writer.Add(name, folder + name, "file " + std::to_string(i));
  }
  TMemoryStream in(writer.Bytes());
  TArchiveReader reader(&in);
  ASSERT_EQ(reader.Count(), 1000);
  EXPECT_EQ(Extract(reader, 999), "file 999");
}

TEST(TableBoundsTest, SuppressedRefusalKeepsTheEntriesBeforeTheBound) {
  // 800 bytes of data hold at most 100 empty entries, while the table describes a million.
  TMemoryStream in(RepeatedTableArchive("", kEmptyEntry, 1'000'000, "", std::string(800, '\0')));
  TArchiveReader reader;
  std::vector<std::pair<int32_t, std::string>> seen;
  reader.OnArchiveError = [&seen](TArchiveReader&, int32_t& code, const std::string& text) {
    seen.emplace_back(code, text);
    // Clearing the code lets construction finish with the entries read before the bound. The
    // budget still applies, so the rest of the table must not be held in memory.
    code = 0;
  };
  testing::TAllocationBudget budget(ReaderBudget(in.Bytes().size()));
  reader.SetInStream(&in);
  EXPECT_EQ(reader.Count(), 100);
  const std::vector<std::pair<int32_t, std::string>> expected{{1, "corrupted table of contents"}};
  EXPECT_EQ(seen, expected) << "reported once, with no digest check after it";
}

}  // namespace
}  // namespace zar
