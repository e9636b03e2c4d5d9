// Extraction throughput (bytes of inflated output per second) of TArchiveReader over a
// ~100 MB package, against the limit of the format: a plain loop that inflates the same
// compressed bytes with zlib and takes their MD5 with OpenSSL, with nothing in between.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/archive_reader.h"
#include "formats/archive_writer.h"
#include "formats/memory_stream.h"
#include "formats/stream_digest.h"
#include "package_mix.h"
#include "ratio_reporter.h"

namespace {

struct TBenchPackage {
  zar::TMemoryStream Archive;
  std::vector<zar::TTOCEntry> Entries;
  int64_t Uncompressed = 0;
};

// Built once per process: generating and compressing the package takes a few seconds.
const TBenchPackage& Package() {
  static const TBenchPackage package = [] {
    TBenchPackage p;
    zar::TArchiveWriter writer;
    for (const zar::bench::TPackageFile& file : zar::bench::MakePackageMix()) {
      writer.Add(file.Name, "", file.Content);
      p.Uncompressed += static_cast<int64_t>(file.Content.size());
    }
    p.Archive = zar::TMemoryStream(writer.Bytes());
    zar::TArchiveReader reader(&p.Archive);
    for (int32_t i = 0; i < reader.Count(); ++i) p.Entries.push_back(reader.Entries(i));
    std::fprintf(stderr, "package: %d entries, %.1f MB uncompressed, %.1f MB archive\n", reader.Count(),
                 static_cast<double>(p.Uncompressed) / 1e6, static_cast<double>(p.Archive.Size()) / 1e6);
    return p;
  }();
  return package;
}

// The wizard's way: one reader on the archive in memory, one output stream reused for
// every entry.
void BM_ExtractToStream(benchmark::State& state) {
  const TBenchPackage& package = Package();
  auto& archive = const_cast<zar::TMemoryStream&>(package.Archive);
  zar::TArchiveReader reader(&archive);
  zar::TMemoryStream out;
  for (auto _ : state) {
    for (int32_t i = 0; i < reader.Count(); ++i) reader.ExtractToStream(i, &out);
    benchmark::DoNotOptimize(out.Data());
  }
  state.SetBytesProcessed(state.iterations() * package.Uncompressed);
}

class TPlainInflater {
 public:
  TPlainInflater() : md_(EVP_MD_CTX_new()) {}
  ~TPlainInflater() { EVP_MD_CTX_free(md_); }
  TPlainInflater(const TPlainInflater&) = delete;
  TPlainInflater& operator=(const TPlainInflater&) = delete;

  // Inflates in one zlib call sequence into a buffer that only ever grows (no zeroing,
  // no copy besides growth), then hashes it in one go.
  zar::TDigest InflateAndHash(const uint8_t* in, size_t size) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw std::runtime_error("inflateInit");
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(size);
    size_t used = 0;
    int result = Z_OK;
    do {
      if (capacity_ - used < kChunk) Grow(used);
      z.next_out = buffer_.get() + used;
      z.avail_out = static_cast<uInt>(capacity_ - used);
      result = inflate(&z, Z_FINISH);
      used = capacity_ - z.avail_out;
    } while (result == Z_BUF_ERROR || result == Z_OK);
    inflateEnd(&z);
    zar::TDigest digest{};
    unsigned int length = 0;
    EVP_DigestInit_ex(md_, EVP_md5(), nullptr);
    EVP_DigestUpdate(md_, buffer_.get(), used);
    EVP_DigestFinal_ex(md_, digest.data(), &length);
    return digest;
  }

 private:
  static constexpr size_t kChunk = 1 << 16;
  void Grow(size_t used) {
    const size_t capacity = std::max(capacity_ * 2, used + kChunk);
    auto bigger = std::make_unique_for_overwrite<uint8_t[]>(capacity);
    if (used > 0) std::memcpy(bigger.get(), buffer_.get(), used);
    buffer_ = std::move(bigger);
    capacity_ = capacity;
  }

  EVP_MD_CTX* md_;
  std::unique_ptr<uint8_t[]> buffer_;
  size_t capacity_ = 0;
};

void BM_PlainInflateMd5(benchmark::State& state) {
  const TBenchPackage& package = Package();
  const uint8_t* archive = package.Archive.Data();
  TPlainInflater inflater;
  for (auto _ : state) {
    for (const zar::TTOCEntry& entry : package.Entries) {
      const zar::TDigest digest =
          inflater.InflateAndHash(archive + entry.Position, static_cast<size_t>(entry.CompressedSize));
      if (digest != entry.Digest) state.SkipWithError("digest mismatch");
    }
  }
  state.SetBytesProcessed(state.iterations() * package.Uncompressed);
}

BENCHMARK(BM_ExtractToStream)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_PlainInflateMd5)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Package();
  zar::bench::TRatioReporter reporter("BM_ExtractToStream", "BM_PlainInflateMd5");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}
