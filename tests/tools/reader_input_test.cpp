// The reader uses the compressed bytes where they lie when its input keeps the archive
// in memory (a loaded or mapped file), and copies them otherwise. Both ways must give
// the same entries, contents, errors and progress calls.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "formats/archive_reader.h"
#include "formats/archive_writer.h"
#include "platform/errors.h"
#include "formats/memory_stream.h"
#include "support/archive_builder.h"

namespace zar::testing {
namespace {

// A stream that does not show its bytes: Data() stays nullptr.
class TOpaqueStream final : public TStream {
 public:
  explicit TOpaqueStream(std::string_view bytes) : inner_(bytes) {}
  int64_t Position() const override { return inner_.Position(); }
  void SetPosition(int64_t position) override { inner_.SetPosition(position); }
  int64_t Size() const override { return inner_.Size(); }
  void SetSize(int64_t size) override { inner_.SetSize(size); }
  int64_t Read(void* buffer, int64_t count) override { return inner_.Read(buffer, count); }
  void Write(const void* buffer, int64_t count) override { inner_.Write(buffer, count); }

 private:
  TMemoryStream inner_;
};

// Everything a caller can observe of reading the whole archive, as one text.
std::string Observe(TStream& in) {
  std::string seen;
  try {
    TArchiveReader reader(&in);
    reader.OnExtractProgress = [&seen](TArchiveReader&, int64_t total, int64_t done) {
      seen += "progress " + std::to_string(total) + " " + std::to_string(done) + "\n";
    };
    TMemoryStream out;
    for (int32_t i = 0; i < reader.Count(); ++i) {
      seen += "entry " + reader.Entries(i).Name + "\n";
      try {
        reader.ExtractToStream(i, &out);
        seen += "content " + std::string(out.View()) + "\n";
      } catch (const Exception& e) {
        seen += std::string("error ") + e.what() + "\n";
      }
    }
  } catch (const Exception& e) {
    seen += std::string("open error ") + e.what() + "\n";
  }
  return seen;
}

std::string Stored2500() {
  // One stored block of 2489 bytes: a zlib stream of exactly 2500 bytes, three passes.
  return ZlibCompress(std::string(2489, 'q'), 0);
}

struct TInputCase {
  const char* Name;
  std::string Archive;
  std::vector<std::string> MustSee;  // lines the observation holds, so no case is vacuous
};

std::vector<TInputCase> InputCases() {
  TArchiveWriter writer;
  writer.Add("a.txt", "", "alpha");
  writer.Add("empty", "", "");
  const std::string valid = writer.Bytes();
  const std::string packed = Stored2500();
  const std::string goodPacked = ZlibCompress("good");
  auto withEntry = [&](int64_t position, int64_t size) {
    TRawEntry bad = EntryFor("bad", std::string(2489, 'q'), packed, position);
    bad.CompressedSize = size;
    return BuildRawArchive(EncodeTable({EntryFor("good", "good", goodPacked, 0), bad}), goodPacked + packed);
  };
  const int64_t at = static_cast<int64_t>(goodPacked.size());
  const int64_t size = static_cast<int64_t>(packed.size());
  return {
      {"Valid", valid, {"content alpha", "content "}},
      {"CutInsideTable", valid.substr(0, 45), {"open error Stream read error"}},
      {"Passes", withEntry(at, size), {"progress 2500 1024", "progress 2500 2048", "progress 2500 2500"}},
      {"CutInsideEntry", withEntry(at, size).substr(0, withEntry(at, size).size() - 1), {"error Stream read error"}},
      {"SizeHuge", withEntry(at, INT64_MAX), {"error Stream read error"}},
      {"SizeNegative", withEntry(at, -1), {"error ZLibError(3) Saved="}},
      {"PositionNegative", withEntry(-1000, size), {"error Stream read error"}},
      {"PositionHuge", withEntry(INT64_MAX, size), {"error Stream read error"}},
      {"TableLengthHuge", BuildRawArchive("", "", INT64_MAX), {"open error Stream read error"}},
  };
}

class ReaderInputTest : public ::testing::TestWithParam<TInputCase> {};

TEST_P(ReaderInputTest, MemoryAndOpaqueInputsBehaveAlike) {
  TMemoryStream memory(GetParam().Archive);
  TOpaqueStream opaque(GetParam().Archive);
  const std::string fromMemory = Observe(memory);
  EXPECT_EQ(Observe(opaque), fromMemory);
  for (const std::string& line : GetParam().MustSee) EXPECT_NE(fromMemory.find(line), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Archives, ReaderInputTest, ::testing::ValuesIn(InputCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace zar::testing
