/*
 * Tests the stream classes: TMemoryStream reading, writing and sizing, CopyFrom between streams,
 * and TFileReadStream over a TReadOnlyFile with and without a read-ahead window. Reads past either
 * end give fewer bytes or none, while ReadByte and CopyFrom throw EReadError when bytes are short.
 * The file stream refuses writes and resizing. The read-ahead tests compare a table of reads with
 * the file's bytes, and shorten a file after opening it, which must fail only for the bytes it
 * lost and name the file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "formats/file_read_stream.h"
#include "platform/read_only_file.h"
#include "formats/memory_stream.h"
#include "support/test_support.h"
#include "test_platform.h"

namespace zar {
namespace {

TEST(MemoryStreamTest, ReadsUpToTheEndThenNothing) {
  TMemoryStream s("abcdef");
  // The buffer holds one byte more than any read below and starts zeroed.
  char buf[8] = {};
  EXPECT_EQ(s.Read(buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  EXPECT_EQ(s.Read(buf, 4), 2);
  EXPECT_EQ(s.Read(buf, 4), 0);
  s.SetPosition(100);  // beyond the end is allowed, and reads nothing
  EXPECT_EQ(s.Read(buf, 4), 0);
  // A negative position also reads nothing instead of failing.
  s.SetPosition(-5);
  EXPECT_EQ(s.Read(buf, 4), 0);
}

TEST(MemoryStreamTest, ReadByteAtTheEndIsAStreamReadError) {
  TMemoryStream s("x");
  EXPECT_EQ(s.ReadByte(), 'x');
  EXPECT_THROW_MSG(s.ReadByte(), EReadError, "Stream read error");
}

TEST(MemoryStreamTest, WriteGrowsAndSetSizeZeroEmpties) {
  TMemoryStream s;
  s.Write("hello", 5);
  // Writing at 7 after five bytes fills the gap with zeros and grows the size to 8.
  s.SetPosition(7);
  s.Write("!", 1);
  EXPECT_EQ(s.Size(), 8);
  EXPECT_EQ(s.View(), std::string_view("hello\0\0!", 8));
  // SetSize(0) also brings the position back to 0.
  s.SetSize(0);
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Position(), 0);
}

TEST(StreamCopyTest, CopiesExactlyOrFailsBeforeCopying) {
  TMemoryStream source("0123456789");
  source.SetPosition(2);
  TMemoryStream target;
  target.CopyFrom(source, 5);
  EXPECT_EQ(target.View(), "23456");
  // The source advances by exactly the bytes copied: 2 + 5 = 7.
  EXPECT_EQ(source.Position(), 7);

  TMemoryStream other;
  // Only 3 bytes remain after position 7, so asking for 4 throws and the target stays empty.
  EXPECT_THROW_MSG(other.CopyFrom(source, 4), EReadError, "Stream read error");
  EXPECT_EQ(other.Size(), 0) << "nothing may be copied when the source is short";
  EXPECT_NO_THROW(other.CopyFrom(source, 0));
  // Zero and negative counts copy nothing and do not throw. INT64_MAX exceeds any source and
  // throws.
  EXPECT_NO_THROW(other.CopyFrom(source, -1));
  EXPECT_THROW(other.CopyFrom(source, INT64_MAX), EReadError);
}

TEST(FileReadStreamTest, ServesTheFileReadOnly) {
  testing::TTempDir dir;
  WriteFileAtomic(dir / "f.bin", "mapped bytes");
  const TReadOnlyFile file(dir / "f.bin");
  TFileReadStream s(file);
  // 12 is the length of the text written above.
  EXPECT_EQ(s.Size(), 12);
  TMemoryStream copy;
  s.SetPosition(7);
  copy.CopyFrom(s, 5);
  EXPECT_EQ(copy.View(), "bytes");
  EXPECT_THROW(s.Write("x", 1), Exception);
  EXPECT_THROW(s.SetSize(0), Exception);
}

// Reads through a small read-ahead give the file's bytes whatever their pattern: side by side,
// straddling its end, going back before it, as large as the read-ahead or larger, at
// and past the end.
TEST(FileReadStreamTest, ReadAheadGivesTheFilesBytesForEveryPatternOfReads) {
  testing::TTempDir dir;
  std::string bytes;
  // Letters step by 7 modulo 26, so neighbouring bytes differ and a read from the wrong offset
  // shows.
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>('a' + (i * 7) % 26);
  WriteFileAtomic(dir / "f.bin", bytes);
  const TReadOnlyFile file(dir / "f.bin");
  struct TRead {
    int64_t Position;
    int64_t Count;
  };
  // With a 64-byte window the table covers: reads side by side, a read back inside the window,
  // reads of exactly 64 bytes and larger, reads straddling and starting at the end (1000), one far
  // past it, one from -5, and one across the window edge at 63.
  const std::vector<TRead> reads = {{0, 10},   {10, 20},  {30, 40},  {60, 10},  {5, 3},   {64, 64}, {100, 200},
                                    {990, 10}, {995, 20}, {1000, 5}, {1200, 5}, {-5, 10}, {63, 2},  {0, 1000}};
  TFileReadStream ahead(file, 64);
  for (const TRead& read : reads) {
    ahead.SetPosition(read.Position);
    std::string got(static_cast<size_t>(read.Count), '\0');
    got.resize(static_cast<size_t>(ahead.Read(got.data(), read.Count)));
    // Expected bytes start at the position clamped into the file. substr shortens them at the end,
    // and a negative position expects nothing.
    const int64_t from = std::clamp<int64_t>(read.Position, 0, 1000);
    const std::string want = read.Position < 0 ? "" : bytes.substr(static_cast<size_t>(from), static_cast<size_t>(read.Count));
    EXPECT_EQ(got, want) << read.Position << "+" << read.Count;
    // The position moves by the bytes actually read, so a read at or past the end leaves it where
    // it was set.
    EXPECT_EQ(ahead.Position(), read.Position + static_cast<int64_t>(want.size()));
  }
  EXPECT_THROW(ahead.Write("x", 1), Exception);
}

// A file cut short meanwhile: bytes it still holds are read, whatever the window would have
// taken after them; bytes it no longer holds are an error naming the file.
TEST(FileReadStreamTest, ReadAheadOfAFileCutShortFailsOnlyWhereItLacksTheBytes) {
  testing::TTempDir dir;
  WriteFileAtomic(dir / "f.bin", std::string(1000, 'x'));
  const TReadOnlyFile file(dir / "f.bin");
  // The file shrinks to 500 bytes after it was opened.
  std::filesystem::resize_file(std::filesystem::path(dir / "f.bin"), 500);
  TFileReadStream ahead(file, 256);
  char buffer[100];
  ahead.SetPosition(400);
  // 400 + 100 ends exactly at the new end. This read must succeed even though a 256-byte window
  // from 400 would reach past that end.
  EXPECT_EQ(ahead.Read(buffer, 100), 100);
  EXPECT_EQ(std::string(buffer, 100), std::string(100, 'x'));
  ahead.SetPosition(450);
  try {
    // 450 + 100 needs 50 bytes the file lost. It must throw EInOutError with a message naming the
    // file.
    ahead.Read(buffer, 100);
    ADD_FAILURE() << "bytes the file lost were read";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find(dir / "f.bin"), std::string::npos) << e.what();
  }
}

TEST(FileReadStreamTest, EmptyFileAndMissingFile) {
  testing::TTempDir dir;
  WriteFileAtomic(dir / "empty", "");
  const TReadOnlyFile file(dir / "empty");
  TFileReadStream empty(file);
  EXPECT_EQ(empty.Size(), 0);
  EXPECT_THROW(empty.ReadByte(), EReadError);
  try {
    const TReadOnlyFile missing(dir / "missing.dat");
    ADD_FAILURE() << "a missing file must not open";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find(dir / "missing.dat"), std::string::npos) << e.what();
  }
}

TEST(ReadOnlyFileTest, RefusesWhatIsNoRegularFileWithoutBlocking) {
  testing::TTempDir dir;
  // An empty name means no such file could be made, and the test stops there.
  const std::string device = testing::MakeNonRegularFile(dir.Str());
  ASSERT_FALSE(device.empty());
  // The braces make this a temporary. With parentheses the statement would declare a variable
  // named device.
  EXPECT_THROW_MSG(TReadOnlyFile{device}, EInOutError, "Cannot open file \"" + device + "\": not a regular file");
  EXPECT_THROW_MSG(TReadOnlyFile(dir.Str()), EInOutError, "Cannot open file \"" + dir.Str() + "\": Is a directory");
}

}  // namespace
}  // namespace zar
