#include "formats/archive_extractor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "formats/file_read_stream.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/folder_tree.h"
#include "platform/paths.h"

namespace zar {

EEntryError::EEntryError(std::string entry, std::string cause)
    : Exception("Entry \"" + entry + "\": " + cause), entry_(std::move(entry)), cause_(std::move(cause)) {}

bool LooksExecutable(std::string_view content) {
  return content.starts_with("\x7F" "ELF") || content.starts_with("#!");
}

namespace {

// Enough of the start of a file to tell a program.
constexpr size_t kHeadSize = 4;

// The folders the files go to, shared by the threads of a run.
class TFolders {
 public:
  explicit TFolders(const TExtractOptions& options) : make_(options.MakeFolders) {
    if (options.Root.empty()) return;
    tree_.emplace(options.Root);
    prefix_ = JoinPath(WithoutTrailingDelim(options.Root), "");
  }

  // The folder of job's file, opened; the file's name goes to name.
  std::shared_ptr<const TFolderHandle> Of(const TExtractJob& job, std::string& name) {
    name = BaseName(job.Destination);
    if (!tree_) return std::make_shared<const TFolderHandle>(TFolderHandle::Open(ParentFolder(job.Destination)));
    std::lock_guard lock(mutex_);
    try {
      return tree_->Folder(Relative(job), make_);
    } catch (const EInOutError& error) {
      // A folder missing or unfit is told as the file that could not be made in it.
      if (error.Action() != "Cannot open folder") throw;
      throw EInOutError("Cannot create file", job.Destination, error.Reason());
    }
  }

  // Just before job's file is put in place: its folder is still the one it was written in.
  void CheckStill(const TExtractJob& job, const TFolderHandle& folder) {
    if (!tree_) return;
    std::lock_guard lock(mutex_);
    tree_->CheckStill(Relative(job), folder);
  }

 private:
  std::string_view Relative(const TExtractJob& job) const {
    if (!job.Destination.starts_with(prefix_))
      throw EInOutError("Cannot create file", job.Destination, "it is not below " + tree_->Root());
    return ParentFolderView(std::string_view(job.Destination).substr(prefix_.size()));
  }
  static std::string_view ParentFolderView(std::string_view path) {
    size_t at = path.size();
    while (at > 0 && !IsPathDelim(path[at - 1])) --at;
    return path.substr(0, at);
  }

  const bool make_;
  std::optional<TFolderTree> tree_;
  std::string prefix_;
  std::mutex mutex_;
};

// One entry inflated: a small one into memory, to be written once when its turn comes, a
// larger one into its temporary file from the moment it outgrows memoryCap.
struct TInflated {
  std::string Bytes;
  std::unique_ptr<TAtomicFile> File;
  bool Executable = false;
};

TInflated Inflate(TArchiveReader& reader, const TReadOnlyFile& file, const TExtractJob& job, bool markPrograms,
                  const TConsumedProgress& progress, TFolders& folders, size_t memoryCap) {
  TInflated out;
  std::string head;
  TFileReadStream in(file);
  try {
    reader.ExtractToSink(
        job.Index, in,
        [&](const uint8_t* data, size_t size) {
          const std::string_view piece(reinterpret_cast<const char*>(data), size);
          if (head.size() < kHeadSize) head.append(piece.substr(0, kHeadSize - head.size()));
          if (!out.File && out.Bytes.size() + size <= memoryCap) {
            out.Bytes.append(piece);
            return;
          }
          if (!out.File) {
            std::string name;
            std::shared_ptr<const TFolderHandle> folder = folders.Of(job, name);
            out.File = std::make_unique<TAtomicFile>(std::move(folder), std::move(name));
            out.File->Write(out.Bytes);
            std::string().swap(out.Bytes);
          }
          out.File->Write(piece);
        },
        progress);
  } catch (const EArchiveError& error) {
    throw EEntryError(reader.Entries(job.Index).Name, error.what());
  } catch (const EReadError& error) {
    throw EEntryError(reader.Entries(job.Index).Name, error.what());
  }
  out.Executable = markPrograms && LooksExecutable(head);
  if (out.File) {
    out.File->SetExecutable(out.Executable);
    out.File->Finish();
  }
  return out;
}

// Puts a temporary file in place, what stood there kept aside first when the job asks.
// Both names are in the folder the file was written in, which must still be where it was.
void Commit(TAtomicFile& out, const TExtractJob& job, TFolders& folders) {
  folders.CheckStill(job, out.Folder());
  if (!job.KeepOldAs.empty() && !out.Folder().Rename(out.Name(), BaseName(job.KeepOldAs)) &&
      PathExists(job.Destination))
    throw EInOutError("Cannot write file", job.Destination, "the file there cannot be kept aside");
  out.Commit();
}

// Writes an inflated entry into its place. A file in memory whose name is free is created
// under that name and written once: no temporary name, no rename. It is removed again
// when the write fails, so that a failure leaves no part of it.
void Place(TInflated& inflated, const TExtractJob& job, TFolders& folders) {
  if (inflated.File) return Commit(*inflated.File, job, folders);
  std::string name;
  std::shared_ptr<const TFolderHandle> folder = folders.Of(job, name);
  if (job.KeepOldAs.empty()) {
    bool exists = false;
    TFileHandle fresh = folder->CreateNewFile(name, &exists);
    if (!exists) {
      try {
        fresh.WriteAll(inflated.Bytes, job.Destination);
        if (inflated.Executable) MakeExecutable(fresh, job.Destination);
        fresh.Close(job.Destination);
      } catch (...) {
        fresh = TFileHandle();
        folder->RemoveFile(name);
        throw;
      }
      return;
    }
  }
  // What stands under the name is replaced whole, never written into.
  TAtomicFile out(std::move(folder), std::move(name));
  out.Write(inflated.Bytes);
  out.SetExecutable(inflated.Executable);
  out.Finish();
  Commit(out, job, folders);
}

// Memory for the entries waiting in line: a few MiB in all, however many threads run.
size_t MemoryCap(size_t waiting) { return std::clamp<size_t>((size_t{32} << 20) / std::max<size_t>(waiting, 1), 64 << 10, 1 << 20); }

bool RunInOrder(TArchiveReader& reader, const TReadOnlyFile& file, const std::vector<TExtractJob>& jobs,
                const TExtractOptions& options) {
  TFolders folders(options);
  for (size_t k = 0; k < jobs.size(); ++k) {
    if (options.StopRequested && options.StopRequested()) return false;
    if (!jobs[k].Destination.empty()) {
      TConsumedProgress progress;
      if (options.OnProgress) progress = [&](int64_t consumed) { options.OnProgress(k, consumed); };
      TInflated inflated = Inflate(reader, file, jobs[k], options.MarkPrograms, progress, folders, MemoryCap(1));
      Place(inflated, jobs[k], folders);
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
      : reader_(reader), file_(file), jobs_(jobs), options_(options), folders_(options), slots_(jobs.size()),
        window_(static_cast<size_t>(threads) * 4) {
    workers_.reserve(static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t) workers_.emplace_back([this] { Work(); });
  }

  ~TParallelRun() {
    {
      std::lock_guard lock(mutex_);
      abort_ = true;
    }
    room_.notify_all();
    workers_.clear();  // joins; temporary files left in the slots are removed with them
  }

  TParallelRun(const TParallelRun&) = delete;
  TParallelRun& operator=(const TParallelRun&) = delete;

  bool Run() {
    for (size_t k = 0; k < jobs_.size(); ++k) {
      if (options_.StopRequested && options_.StopRequested()) return false;
      TSlot& slot = WaitFor(k);
      if (slot.Error) std::rethrow_exception(slot.Error);
      if (slot.Inflated) Place(*slot.Inflated, jobs_[k], folders_);
      slot.Inflated.reset();
      if (options_.OnPlaced) options_.OnPlaced(k);
      bool wake = false;
      {
        std::lock_guard lock(mutex_);
        placed_ = k + 1;
        wake = idle_ > 0;
      }
      if (wake) room_.notify_all();
    }
    return true;
  }

 private:
  struct TSlot {
    bool Done = false;
    std::optional<TInflated> Inflated;
    std::exception_ptr Error;
    std::atomic<int64_t> Consumed{0};
  };

  // Each wait and each wake is a round trip to the system (under Wine to its server), so
  // a thread is woken only when what it waits for has come: the placing thread when its
  // slot is done, the workers when room opened in the window while one of them waited.
  TSlot& WaitFor(size_t k) {
    TSlot& slot = slots_[k];
    std::unique_lock lock(mutex_);
    if (slot.Done) return slot;
    waitingFor_ = k;
    if (!options_.OnProgress) {
      ready_.wait(lock, [&] { return slot.Done; });
    } else {
      // Woken now and then to report how far the entry being waited for has come.
      while (!ready_.wait_for(lock, std::chrono::milliseconds(50), [&] { return slot.Done; })) {
        lock.unlock();
        options_.OnProgress(k, slot.Consumed.load());
        lock.lock();
      }
    }
    waitingFor_ = kNobody;
    return slot;
  }

  void Work() {
    for (;;) {
      size_t k = 0;
      {
        std::unique_lock lock(mutex_);
        ++idle_;
        room_.wait(lock, [&] { return abort_ || next_ >= jobs_.size() || next_ < placed_ + window_; });
        --idle_;
        if (abort_ || next_ >= jobs_.size()) return;
        k = next_++;
      }
      TSlot& slot = slots_[k];
      std::optional<TInflated> inflated;
      std::exception_ptr error;
      if (!jobs_[k].Destination.empty()) {
        try {
          inflated = Inflate(reader_, file_, jobs_[k], options_.MarkPrograms,
                             [&slot](int64_t consumed) { slot.Consumed.store(consumed); }, folders_,
                             MemoryCap(window_));
        } catch (...) {
          error = std::current_exception();
        }
      }
      bool wake = false;
      {
        std::lock_guard lock(mutex_);
        slot.Inflated = std::move(inflated);
        slot.Error = error;
        slot.Done = true;
        wake = waitingFor_ == k;
      }
      if (wake) ready_.notify_one();
    }
  }

  TArchiveReader& reader_;
  const TReadOnlyFile& file_;
  const std::vector<TExtractJob>& jobs_;
  const TExtractOptions& options_;
  TFolders folders_;
  std::vector<TSlot> slots_;
  const size_t window_;
  static constexpr size_t kNobody = SIZE_MAX;
  std::mutex mutex_;
  std::condition_variable ready_;  // the placing thread waits for its slot
  std::condition_variable room_;   // workers wait for room in the window
  size_t waitingFor_ = kNobody;    // the slot the placing thread waits for
  int idle_ = 0;                   // workers waiting for room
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
