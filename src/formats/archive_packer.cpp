#include "formats/archive_packer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "formats/deflate_fast.h"
#include "formats/stream_digest.h"
#include "platform/file_system.h"

namespace zar {

namespace {

// Content that does not shrink (already compressed, or random) is stored: a deflater
// searching it in vain costs most of the time and gains nothing. Three slices decide.
constexpr size_t kSampleSize = 16 << 10;
constexpr double kStoredAbove = 0.98;

bool LooksIncompressible(std::string_view content) {
  if (content.size() < 8 * kSampleSize) return false;
  size_t sampled = 0, packed = 0;
  for (const size_t at : {size_t{0}, (content.size() - kSampleSize) / 2, content.size() - kSampleSize}) {
    const std::string_view sample = content.substr(at, kSampleSize);
    sampled += sample.size();
    packed += DeflateFast(sample, 1).size();
  }
  return static_cast<double>(packed) > kStoredAbove * static_cast<double>(sampled);
}

TPackedEntry Pack(std::string_view content, int level) {
  return {DeflateFast(content, LooksIncompressible(content) ? 0 : level), BytesDigest(content)};
}

struct TSlot {
  std::optional<TPackedEntry> Packed;
  int64_t Size = 0;
  std::exception_ptr Error;
  bool Done = false;
};

}  // namespace

void PackSources(TArchiveWriter& writer, const std::vector<TPackSource>& sources, const TPackOptions& options) {
  int64_t total = 0;
  for (const TPackSource& source : sources) total += source.Size;
  const size_t hardware = std::max(1u, std::thread::hardware_concurrency());
  const size_t jobs = std::min(options.Jobs > 0 ? static_cast<size_t>(options.Jobs) : hardware,
                               std::max<size_t>(sources.size(), 1));

  std::vector<TSlot> slots(sources.size());
  std::mutex mutex;
  std::condition_variable ready;
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  const int level = writer.Level();
  const auto work = [&] {
    for (size_t k; !stop && (k = next++) < sources.size();) {
      TSlot result;
      try {
        const std::string content = ReadFileBytes(sources[k].FilePath);
        result.Size = static_cast<int64_t>(content.size());
        result.Packed = Pack(content, level);
      } catch (...) {
        result.Error = std::current_exception();
      }
      result.Done = true;
      const std::lock_guard lock(mutex);
      slots[k] = std::move(result);
      ready.notify_all();
    }
  };

  // The workers hold only what they work on; every finished entry waits in its slot until
  // the calling thread adds it, so the archive's order never depends on the timing.
  std::vector<std::jthread> workers;
  const auto finish = [&] {
    stop = true;
    workers.clear();  // joins
  };
  if (jobs == 1) {
    work();
  } else {
    for (size_t t = 0; t < jobs; ++t) workers.emplace_back(work);
  }

  int64_t done = 0;
  for (size_t k = 0; k < sources.size(); ++k) {
    TSlot slot;
    {
      std::unique_lock lock(mutex);
      ready.wait(lock, [&] { return slots[k].Done; });
      slot = std::move(slots[k]);
    }
    if (slot.Error) {
      finish();
      std::rethrow_exception(slot.Error);
    }
    writer.AddPacked(sources[k].Name, sources[k].Path, std::move(*slot.Packed));
    done += slot.Size;
    if (options.OnAdded) options.OnAdded(done, std::max(total, done), sources[k].Path);
  }
  finish();
}

}  // namespace zar
