#include "formats/archive_extractor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "formats/file_read_stream.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"

namespace zar {

EEntryError::EEntryError(std::string entry, std::string cause)
    : Exception("Entry \"" + entry + "\": " + cause), entry_(std::move(entry)), cause_(std::move(cause)) {}

bool LooksExecutable(std::string_view content) {
  return content.starts_with("\x7F" "ELF") || content.starts_with("#!");
}

namespace {

// Enough of the start of a file to tell a program.
constexpr size_t kHeadSize = 4;

// One entry inflated into its temporary file; the file is put in place by Commit().
std::unique_ptr<TAtomicFile> Inflate(TArchiveReader& reader, const TReadOnlyFile& file, const TExtractJob& job,
                                     bool markPrograms, const TConsumedProgress& progress) {
  auto out = std::make_unique<TAtomicFile>(job.Destination);
  std::string head;
  TFileReadStream in(file);
  try {
    reader.ExtractToSink(
        job.Index, in,
        [&](const uint8_t* data, size_t size) {
          if (head.size() < kHeadSize)
            head.append(reinterpret_cast<const char*>(data), std::min(size, kHeadSize - head.size()));
          out->Write(std::string_view(reinterpret_cast<const char*>(data), size));
        },
        progress);
  } catch (const EArchiveError& error) {
    throw EEntryError(reader.Entries(job.Index).Name, error.what());
  } catch (const EReadError& error) {
    throw EEntryError(reader.Entries(job.Index).Name, error.what());
  }
  out->SetExecutable(markPrograms && LooksExecutable(head));
  out->Finish();
  return out;
}

// Puts an inflated file in place, what stood there kept aside first when the job asks.
void Place(TAtomicFile& out, const TExtractJob& job) {
  if (!job.KeepOldAs.empty() && !RenamePath(job.Destination, job.KeepOldAs) && PathExists(job.Destination))
    throw EInOutError("Cannot write file", job.Destination, "the file there cannot be kept aside");
  out.Commit();
}

bool RunInOrder(TArchiveReader& reader, const TReadOnlyFile& file, const std::vector<TExtractJob>& jobs,
                const TExtractOptions& options) {
  for (size_t k = 0; k < jobs.size(); ++k) {
    if (options.StopRequested && options.StopRequested()) return false;
    if (!jobs[k].Destination.empty()) {
      TConsumedProgress progress;
      if (options.OnProgress) progress = [&](int64_t consumed) { options.OnProgress(k, consumed); };
      Place(*Inflate(reader, file, jobs[k], options.MarkPrograms, progress), jobs[k]);
    }
    if (options.OnPlaced) options.OnPlaced(k);
  }
  return true;
}

// Workers inflate jobs ahead into temporary files; the calling thread puts them in place
// in job order. Workers run at most a window of jobs ahead, so the open temporary files
// stay few however many entries the archive holds.
class TParallelRun {
 public:
  TParallelRun(TArchiveReader& reader, const TReadOnlyFile& file, const std::vector<TExtractJob>& jobs,
               const TExtractOptions& options, int threads)
      : reader_(reader), file_(file), jobs_(jobs), options_(options), slots_(jobs.size()),
        window_(static_cast<size_t>(threads) * 4) {
    workers_.reserve(static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t) workers_.emplace_back([this] { Work(); });
  }

  ~TParallelRun() {
    {
      std::lock_guard lock(mutex_);
      abort_ = true;
    }
    changed_.notify_all();
    workers_.clear();  // joins; temporary files left in the slots are removed with them
  }

  TParallelRun(const TParallelRun&) = delete;
  TParallelRun& operator=(const TParallelRun&) = delete;

  bool Run() {
    for (size_t k = 0; k < jobs_.size(); ++k) {
      if (options_.StopRequested && options_.StopRequested()) return false;
      TSlot& slot = WaitFor(k);
      if (slot.Error) std::rethrow_exception(slot.Error);
      if (slot.File) Place(*slot.File, jobs_[k]);
      slot.File.reset();
      if (options_.OnPlaced) options_.OnPlaced(k);
      {
        std::lock_guard lock(mutex_);
        placed_ = k + 1;
      }
      changed_.notify_all();
    }
    return true;
  }

 private:
  struct TSlot {
    bool Done = false;
    std::unique_ptr<TAtomicFile> File;
    std::exception_ptr Error;
    std::atomic<int64_t> Consumed{0};
  };

  TSlot& WaitFor(size_t k) {
    TSlot& slot = slots_[k];
    std::unique_lock lock(mutex_);
    if (!options_.OnProgress) {
      changed_.wait(lock, [&] { return slot.Done; });
      return slot;
    }
    // Woken now and then to report how far the entry being waited for has come.
    while (!changed_.wait_for(lock, std::chrono::milliseconds(50), [&] { return slot.Done; })) {
      lock.unlock();
      options_.OnProgress(k, slot.Consumed.load());
      lock.lock();
    }
    return slot;
  }

  void Work() {
    for (;;) {
      size_t k = 0;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return abort_ || next_ >= jobs_.size() || next_ < placed_ + window_; });
        if (abort_ || next_ >= jobs_.size()) return;
        k = next_++;
      }
      TSlot& slot = slots_[k];
      std::unique_ptr<TAtomicFile> file;
      std::exception_ptr error;
      if (!jobs_[k].Destination.empty()) {
        try {
          file = Inflate(reader_, file_, jobs_[k], options_.MarkPrograms,
                         [&slot](int64_t consumed) { slot.Consumed.store(consumed); });
        } catch (...) {
          error = std::current_exception();
        }
      }
      {
        std::lock_guard lock(mutex_);
        slot.File = std::move(file);
        slot.Error = error;
        slot.Done = true;
      }
      changed_.notify_all();
    }
  }

  TArchiveReader& reader_;
  const TReadOnlyFile& file_;
  const std::vector<TExtractJob>& jobs_;
  const TExtractOptions& options_;
  std::vector<TSlot> slots_;
  const size_t window_;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t next_ = 0;
  size_t placed_ = 0;
  bool abort_ = false;
  std::vector<std::jthread> workers_;  // last: joined before the state above goes
};

}  // namespace

bool ExtractEntries(TArchiveReader& reader, const TReadOnlyFile& file, const std::vector<TExtractJob>& jobs,
                    const TExtractOptions& options) {
  int threads = options.Jobs > 0 ? options.Jobs : static_cast<int>(std::thread::hardware_concurrency());
  threads = std::clamp(threads, 1, 64);
  if (threads == 1 || jobs.size() < 2) return RunInOrder(reader, file, jobs, options);
  TParallelRun run(reader, file, jobs, options, threads);
  return run.Run();
}

TByteProgress::TByteProgress(const TArchiveReader& reader, const std::vector<TExtractJob>& jobs) {
  shares_.reserve(jobs.size());
  for (const TExtractJob& job : jobs) {
    const int64_t share = std::min(std::max<int64_t>(reader.Entries(job.Index).CompressedSize, 0), INT64_MAX - total_);
    shares_.push_back(share);
    total_ += share;
  }
}

}  // namespace zar
