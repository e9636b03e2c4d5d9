#include <gtest/gtest.h>
#include <zlib.h>

#include <cctype>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "formats/inflate_chunks.h"
#include "formats/memory_stream.h"

namespace zar {
namespace {

// The same bytes as a memory stream, but without a view of them: the inflater reads them
// in passes, as it reads a package file.
class TReadOnlyStream final : public TStream {
 public:
  explicit TReadOnlyStream(std::string_view bytes) : inner_(bytes) {}
  int64_t Position() const override { return inner_.Position(); }
  void SetPosition(int64_t position) override { inner_.SetPosition(position); }
  int64_t Size() const override { return inner_.Size(); }
  void SetSize(int64_t) override {}
  int64_t Read(void* buffer, int64_t count) override { return inner_.Read(buffer, count); }
  void Write(const void*, int64_t) override {}

 private:
  TMemoryStream inner_;
};

std::string Packed(const std::string& content) {
  uLongf size = compressBound(static_cast<uLong>(content.size()));
  std::string packed(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                      reinterpret_cast<const Bytef*>(content.data()), static_cast<uLong>(content.size()), 6),
            Z_OK);
  packed.resize(size);
  return packed;
}

std::string Text(size_t size) {
  std::string text;
  for (size_t line = 0; text.size() < size; ++line) text += "line " + std::to_string(line * 7919 % 10007) + " of the text\n";
  text.resize(size);
  return text;
}

std::string Noise(size_t size) {
  std::mt19937 random(size);
  std::string noise(size, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  return noise;
}

using TInflater = void (*)(TStream&, int64_t, const TChunkSink&, const TConsumedProgress&);

// Everything an inflater gives for the stream, and how far it says it has come.
std::string InflatedBy(TInflater inflater, const std::string& stream, bool viewable, int64_t* lastProgress = nullptr) {
  TMemoryStream viewed(stream);
  TReadOnlyStream unviewed(stream);
  TStream& source = viewable ? static_cast<TStream&>(viewed) : unviewed;
  std::string out;
  inflater(
      source, static_cast<int64_t>(stream.size()),
      [&](const uint8_t* data, size_t size) { out.append(reinterpret_cast<const char*>(data), size); },
      [&](int64_t consumed) {
        if (lastProgress != nullptr) *lastProgress = consumed;
      });
  return out;
}

struct TContentCase {
  const char* Label;
  std::function<std::string()> Make;
};

class InflateUnsummedContentTest : public ::testing::TestWithParam<TContentCase> {};

// Larger contents than one pass of input (noise stays stored) and of output (text shrinks
// many times over) cross the inflater's pass boundaries; those beyond a few MiB cross the
// limit of an inflater that takes small streams whole, and zeros shrink so far that their
// stream looks small while its output outgrows any such buffer.
TEST_P(InflateUnsummedContentTest, GivesTheContentWhetherReadInPassesOrViewed) {
  const std::string content = GetParam().Make();
  const std::string stream = Packed(content);
  for (const auto& [name, inflater] : {std::pair<const char*, TInflater>{"fastest", InflateChunks},
                                       std::pair<const char*, TInflater>{"unsummed", InflateChunksUnsummed}}) {
    for (bool viewable : {true, false}) {
      int64_t progress = -1;
      EXPECT_EQ(InflatedBy(inflater, stream, viewable, &progress), content) << name << ", viewable " << viewable;
      EXPECT_EQ(progress, static_cast<int64_t>(stream.size())) << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Contents, InflateUnsummedContentTest,
                         ::testing::Values(TContentCase{"empty", [] { return std::string(); }},
                                           TContentCase{"one byte", [] { return std::string("x"); }},
                                           TContentCase{"text of several output passes", [] { return Text(3 << 20); }},
                                           TContentCase{"noise of several input passes", [] { return Noise(700 << 10); }},
                                           TContentCase{"noise of many MiB", [] { return Noise(5 << 20); }},
                                           TContentCase{"zeros of many MiB", [] { return std::string(9 << 20, '\0'); }}),
                         [](const auto& info) {
                           std::string name;
                           for (char c : std::string(info.param.Label)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

struct TDamageCase {
  const char* Label;
  std::function<void(std::string&)> Damage;
};

class InflateUnsummedDamageTest : public ::testing::TestWithParam<TDamageCase> {};

// A damaged header gives what zlib gives: nothing. A damaged or missing sum, or bytes after
// the stream, give the content, as zlib does before it looks at the sum: the entry's digest
// decides.
TEST_P(InflateUnsummedDamageTest, GivesWhatZlibGives) {
  std::string stream = Packed(Text(5000));
  GetParam().Damage(stream);
  EXPECT_EQ(InflatedBy(InflateChunksUnsummed, stream, true), InflatedBy(InflateChunksZlib, stream, true));
}

// libdeflate takes a stream whole or not at all: what it does not inflate to its end goes
// through zlib, so that the bytes match zlib's whether they are read or viewed.
TEST_P(InflateUnsummedDamageTest, TheFastestInflaterGivesWhatZlibGives) {
  if (std::string_view(FastInflaterName()) == "isa-l")
    GTEST_SKIP() << "ISA-L may give other bytes before the error: the digest check reports zlib's";
  std::string stream = Packed(Text(5000));
  GetParam().Damage(stream);
  const std::string expected = InflatedBy(InflateChunksZlib, stream, true);
  for (bool viewable : {true, false})
    EXPECT_EQ(InflatedBy(InflateChunks, stream, viewable), expected) << FastInflaterName() << ", viewable " << viewable;
}

// Header bytes with the check bits put right again after a change, so that only the
// named field is wrong.
void SetHeader(std::string& stream, unsigned cmf, unsigned flg) {
  flg &= ~31u;
  flg += (31 - (cmf * 256 + flg) % 31) % 31;
  stream[0] = static_cast<char>(cmf);
  stream[1] = static_cast<char>(flg);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, InflateUnsummedDamageTest,
    ::testing::Values(
        TDamageCase{"sum", [](std::string& s) { s[s.size() - 1] = static_cast<char>(s.back() ^ 0x5A); }},
        TDamageCase{"sum_missing", [](std::string& s) { s.resize(s.size() - 4); }},
        TDamageCase{"bytes_after_the_stream", [](std::string& s) { s += "more bytes than the stream holds"; }},
        TDamageCase{"check_bits", [](std::string& s) { s[1] = static_cast<char>(s[1] ^ 1); }},
        TDamageCase{"preset_dictionary", [](std::string& s) { SetHeader(s, 0x78, 0x9C | 0x20); }},
        TDamageCase{"method", [](std::string& s) { SetHeader(s, 0x77, 0x9C); }},
        TDamageCase{"window_too_large", [](std::string& s) { SetHeader(s, 0x88, 0x9C); }},
        TDamageCase{"header_only", [](std::string& s) { s.resize(2); }},
        TDamageCase{"one_byte", [](std::string& s) { s.resize(1); }},
        TDamageCase{"cut_short", [](std::string& s) { s.resize(s.size() / 2); }},
        TDamageCase{"middle_byte", [](std::string& s) { s[s.size() / 2] = static_cast<char>(s[s.size() / 2] ^ 0x55); }},
        TDamageCase{"block_bits", [](std::string& s) { s[2] = static_cast<char>(s[2] ^ 6); }}),
    [](const auto& info) { return std::string(info.param.Label); });

}  // namespace
}  // namespace zar
