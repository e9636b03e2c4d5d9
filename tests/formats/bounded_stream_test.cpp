/*
 * Tests that TBoundedStream passes reads, sizes and writes through to a target memory stream but
 * refuses, with ECapacityError, any write or resize that would take the target past its capacity.
 * The parameterised test places the bounded stream at a position and writes a count of bytes
 * there. A refused write must leave the target's bytes and position as they were. The last test
 * extracts a highly compressible entry into a bounded stream under an allocation budget, so the
 * capacity check has to stop inflating early.
 */
#include "formats/bounded_stream.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "allocation_budget.h"
#include "formats/archive_reader.h"
#include "formats/archive_writer.h"
#include "formats/memory_stream.h"
#include "support/test_support.h"

namespace zar {
namespace {

// One write: where it starts, how many bytes it writes, and whether position plus count stays
// within the capacity of 12.
struct TWriteCase {
  const char* label;
  int64_t position;
  int64_t count;
  bool fits;
};

class BoundedWriteTest : public ::testing::TestWithParam<TWriteCase> {};

TEST_P(BoundedWriteTest, WritesUpToTheCapacityAndNotAByteMore) {
  TMemoryStream target("0123456789");
  // The capacity is 12 while the target holds 10 bytes, so a write may overwrite those bytes and
  // add at most 2 more.
  TBoundedStream bounded(target, 12);
  // A position past the capacity (13) is accepted here; only the write made from it is refused.
  bounded.SetPosition(GetParam().position);
  // Refused writes never read their buffer, so a huge count needs no huge buffer.
  const std::string bytes(static_cast<size_t>(std::min<int64_t>(GetParam().count, 16)), 'x');
  if (GetParam().fits) {
    bounded.Write(bytes.data(), GetParam().count);
    // An accepted write moves the target's position by count, for example 10 + 2 = 12.
    EXPECT_EQ(target.Position(), GetParam().position + GetParam().count);
    return;
  }
  EXPECT_THROW_MSG(bounded.Write(bytes.data(), GetParam().count), ECapacityError, "Stream larger than 12 bytes");
  EXPECT_EQ(target.View(), "0123456789") << "nothing of a refused write arrives";
  EXPECT_EQ(target.Position(), GetParam().position);
}

// 10 + 3 = 13 is one byte past 12; 12 + 0 = 12 is accepted; 1 + INT64_MAX does not fit in int64_t
// and must still be refused.
const TWriteCase kWriteCases[] = {
    {"up_to_the_capacity", 10, 2, true},
    {"over_existing_bytes", 0, 12, true},
    {"nothing_at_the_capacity", 12, 0, true},
    {"one_byte_past", 10, 3, false},
    {"from_past_the_capacity", 13, 1, false},
    {"huge_count", 1, INT64_MAX, false},
};
INSTANTIATE_TEST_SUITE_P(Writes, BoundedWriteTest, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(BoundedStreamTest, PassesReadsAndSizesThrough) {
  TMemoryStream target("abc");
  TBoundedStream bounded(target, 4);
  EXPECT_EQ(bounded.Size(), 3);
  // Data() gives the target's own buffer pointer.
  EXPECT_EQ(bounded.Data(), target.Data());
  char buf[3] = {};
  EXPECT_EQ(bounded.Read(buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "abc");
  bounded.SetSize(4);
  EXPECT_EQ(target.Size(), 4);
  // Growing past the capacity of 4 is refused and leaves the target at 4 bytes, while shrinking to
  // 0 passes through.
  EXPECT_THROW_MSG(bounded.SetSize(5), ECapacityError, "Stream larger than 4 bytes");
  EXPECT_EQ(target.Size(), 4);
  bounded.SetSize(0);
  EXPECT_EQ(target.Size(), 0);
}

TEST(BoundedStreamTest, ExtractionStopsAtTheCapacity) {
  // 64 MiB that deflate packs into 64 KB: inflating must stop near the first megabyte.
  TArchiveWriter writer;
  // 64 << 20 = 67108864 zero bytes in one entry.
  writer.Add("zeros", "", std::string(64 << 20, '\0'));
  TMemoryStream in(writer.Bytes());
  TArchiveReader reader(&in);
  TMemoryStream target;
  testing::TAllocationBudget budget(4 << 20);
  TBoundedStream bounded(target, 1 << 20);
  EXPECT_THROW_MSG(reader.ExtractToStream(0, &bounded), ECapacityError, "Stream larger than 1048576 bytes");
  // Bytes up to the capacity, 1 << 20 = 1048576, may have reached the target before the refused
  // write.
  EXPECT_LE(target.Size(), 1 << 20);
}

}  // namespace
}  // namespace zar
