#include "formats/archive_extractor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "formats/file_lookup.h"
#include "formats/file_read_stream.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/folder_tree.h"
#include "platform/paths.h"
#include "platform/thread_sync.h"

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

  // The folder of job's file, opened; the file's name goes to name. A level held open is
  // taken as it is: CheckAll looks at every folder once all files are written.
  std::shared_ptr<const TFolderHandle> Of(const TExtractJob& job, std::string& name) {
    name = BaseName(job.Destination);
    if (!tree_) return std::make_shared<const TFolderHandle>(TFolderHandle::Open(ParentFolder(job.Destination)));
    std::lock_guard lock(mutex_);
    try {
      return tree_->Folder(Relative(job), make_, false);
    } catch (const EInOutError& error) {
      // A folder missing or unfit is told as the file that could not be made in it.
      if (error.Action() != TFileAction::OpenFolder) throw;
      throw EInOutError(TFileAction::MakeFile, job.Destination, error.Reason());
    }
  }

  // The folder of a job ahead of its turn, unchecked, or null when it is not there yet:
  // folders are made only in turn, so that a run that ends early leaves none made for the
  // jobs after its end.
  std::shared_ptr<const TFolderHandle> AheadOf(const TExtractJob& job, std::string& name) {
    name = BaseName(job.Destination);
    try {
      if (!tree_) return std::make_shared<const TFolderHandle>(TFolderHandle::Open(ParentFolder(job.Destination)));
      std::lock_guard lock(mutex_);
      return tree_->Folder(Relative(job), false, false);
    } catch (const EInOutError&) {
      return nullptr;
    }
  }

  // Once every file is written: every folder the run wrote into is still where it was.
  void CheckAll() {
    if (!tree_) return;
    std::lock_guard lock(mutex_);
    tree_->CheckAll();
  }

 private:
  std::string_view Relative(const TExtractJob& job) const {
    if (!job.Destination.starts_with(prefix_))
      throw EInOutError(TFileAction::MakeFile, job.Destination, TInOutReason(TOwnReason::NotBelowRoot, tree_->Root()));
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
  TMutex mutex_;
};

// The buffers of entries held in memory, kept for the entries after them. Under Wine a block
// of more than about half a MiB is mapped anew for each allocation and every page of it
// faulted in again, which cost as much time as inflating what it held.
class TBufferPool {
 public:
  std::string Take() {
    std::lock_guard lock(mutex_);
    if (free_.empty()) return {};
    std::string taken = std::move(free_.back());
    free_.pop_back();
    return taken;
  }
  // bytes is left empty.
  void Give(std::string& bytes) {
    std::string given = std::move(bytes);
    bytes = std::string();
    given.clear();
    std::lock_guard lock(mutex_);
    if (free_.size() < kKept && given.capacity() > kSmall) free_.push_back(std::move(given));
  }

 private:
  // A few more than the threads that fill buffers at once; beyond, a buffer is freed.
  static constexpr size_t kKept = 8;
  // Below this the allocator's own free lists serve as well.
  static constexpr size_t kSmall = 64 << 10;
  TMutex mutex_;
  std::vector<std::string> free_;
};

TBufferPool& Buffers() {
  static TBufferPool pool;
  return pool;
}

// One entry inflated: a small one into memory, to be written once when its turn comes, a
// larger one into its temporary file from the moment it outgrows memoryCap.
struct TInflated {
  TInflated() : Bytes(Buffers().Take()) {}
  ~TInflated() { Buffers().Give(Bytes); }
  TInflated(TInflated&&) = default;
  TInflated& operator=(TInflated&&) = default;

  std::string Bytes;
  std::unique_ptr<TAtomicFile> File;
  // Set once a worker has written the file whole under its own name, ahead of its turn:
  // the folder it is in, to check when its turn comes or to remove it when it never does.
  std::shared_ptr<const TFolderHandle> WrittenIn;
  std::string WrittenName;
  // The bytes of the file, wherever they are.
  int64_t Size = 0;
  bool Executable = false;
};

// awaitTurn, given on a worker, returns once the job is next to be placed: a temporary
// file whose folder is not there yet is begun only then.
// in reads the package; a thread keeps its one stream from entry to entry, so that entries
// that lie side by side are read in one go.
TInflated Inflate(TArchiveReader& reader, TStream& in, const TExtractJob& job, bool markPrograms,
                  const TConsumedProgress& progress, TFolders& folders, size_t memoryCap,
                  const std::function<void()>& awaitTurn = {}) {
  TInflated out;
  std::string head;
  try {
    reader.ExtractToSink(
        job.Index, in,
        [&](const uint8_t* data, size_t size) {
          const std::string_view piece(reinterpret_cast<const char*>(data), size);
          out.Size += static_cast<int64_t>(size);
          if (head.size() < kHeadSize) head.append(piece.substr(0, kHeadSize - head.size()));
          if (!out.File && out.Bytes.size() + size <= memoryCap) {
            out.Bytes.append(piece);
            return;
          }
          if (!out.File) {
            std::string name;
            std::shared_ptr<const TFolderHandle> folder;
            if (awaitTurn) folder = folders.AheadOf(job, name);
            if (!folder) {
              if (awaitTurn) awaitTurn();
              folder = folders.Of(job, name);
            }
            out.File = std::make_unique<TAtomicFile>(std::move(folder), std::move(name));
            out.File->Write(out.Bytes);
            Buffers().Give(out.Bytes);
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
// Both names are in the folder the file was written in, through its handle.
void Commit(TAtomicFile& out, const TExtractJob& job) {
  if (!job.KeepOldAs.empty() && !out.Folder().Rename(out.Name(), BaseName(job.KeepOldAs)) &&
      PathExists(job.Destination))
    throw EInOutError(TFileAction::WriteFile, job.Destination, TOwnReason::CannotKeepAside);
  out.Commit();
}

// Writes a file held in memory under its own name when the name is free, in one go: no
// temporary name, no rename. It is removed again when the write fails, so that a failure
// leaves no part of it. False when the name is taken.
bool WriteFresh(const TInflated& inflated, const TFolderHandle& folder, const std::string& name,
                const std::string& path) {
  bool exists = false;
  TFileHandle fresh = folder.CreateNewFile(name, &exists, inflated.Executable);
  if (exists) return false;
  try {
    fresh.WriteAll(inflated.Bytes, path);
    fresh.Close(path);
  } catch (...) {
    fresh = TFileHandle();
    folder.RemoveFile(name);
    throw;
  }
  return true;
}

// Writes an inflated entry into its place.
void Place(TInflated& inflated, const TExtractJob& job, TFolders& folders) {
  if (inflated.File) return Commit(*inflated.File, job);
  std::string name;
  std::shared_ptr<const TFolderHandle> folder = folders.Of(job, name);
  if (job.KeepOldAs.empty() && WriteFresh(inflated, *folder, name, job.Destination)) return;
  // What stands under the name is replaced whole, never written into.
  TAtomicFile out(std::move(folder), std::move(name));
  out.Write(inflated.Bytes);
  out.SetExecutable(inflated.Executable);
  out.Finish();
  Commit(out, job);
}

// Memory for the entries waiting in line: a few MiB in all, however many threads run.
size_t MemoryCap(size_t waiting) { return std::clamp<size_t>((size_t{32} << 20) / std::max<size_t>(waiting, 1), 64 << 10, 1 << 20); }

bool RunInOrder(TArchiveReader& reader, const TReadOnlyFile& file, const TJobSource& jobs,
                const TExtractOptions& options) {
  TFolders folders(options);
  TFileReadStream in(file, TFileReadStream::kEntriesReadAhead);
  for (size_t k = 0; k < jobs.Count(); ++k) {
    if (options.StopRequested && options.StopRequested()) return false;
    int64_t size = 0;
    const TExtractJob job = jobs.Make(k);
    if (!job.Destination.empty()) {
      TConsumedProgress progress;
      if (options.OnProgress) progress = [&](int64_t consumed) { options.OnProgress(k, consumed); };
      TInflated inflated = Inflate(reader, in, job, options.MarkPrograms, progress, folders, MemoryCap(1));
      Place(inflated, job, folders);
      size = inflated.Size;
    }
    if (options.OnPlaced) options.OnPlaced(k, size);
  }
  folders.CheckAll();
  return true;
}

// Workers inflate jobs ahead, writing each new file under its own name or into a temporary
// file; the calling thread checks and puts them in place in job order. Workers run at most a
// window of jobs ahead, so the memory and open temporary files stay bounded however many
// entries the archive holds.
class TParallelRun {
 public:
  TParallelRun(TArchiveReader& reader, const TReadOnlyFile& file, const TJobSource& jobs,
               const TExtractOptions& options, int threads)
      : reader_(reader), file_(file), jobs_(jobs), options_(options), folders_(options),
        slots_(Window(threads)), window_(Window(threads)), ahead_(AheadAllowed(jobs)) {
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
    // Files written ahead whose turn never came go too: the run leaves what an
    // entry-by-entry run that ended at the same place leaves. A slot still holding its
    // job's work belongs to a job that was not placed.
    for (const TSlot& slot : slots_) {
      const std::optional<TInflated>& inflated = slot.Inflated;
      if (inflated && inflated->WrittenIn) inflated->WrittenIn->RemoveFile(inflated->WrittenName);
    }
  }

  TParallelRun(const TParallelRun&) = delete;
  TParallelRun& operator=(const TParallelRun&) = delete;

  bool Run() {
    for (size_t k = 0; k < jobs_.Count(); ++k) {
      if (options_.StopRequested && options_.StopRequested()) return false;
      TSlot& slot = WaitFor(k);
      if (slot.Error) std::rethrow_exception(slot.Error);
      int64_t size = 0;
      if (slot.Inflated) {
        // A file written ahead under its own name is in place already.
        if (!slot.Inflated->WrittenIn) Place(*slot.Inflated, jobs_.Make(k), folders_);
        size = slot.Inflated->Size;
      }
      slot.Inflated.reset();
      if (options_.OnPlaced) options_.OnPlaced(k, size);
      bool wake = false;
      {
        std::lock_guard lock(mutex_);
        // The slot is free for the job one window further on.
        slot.Done = false;
        slot.Error = nullptr;
        slot.Consumed.store(0);
        placed_ = k + 1;
        wake = idle_ > 0;
      }
      if (wake) room_.notify_all();
    }
    folders_.CheckAll();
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
  // a thread is woken only when what it waits for has come: the placing thread when the
  // slots it waits for are done, the workers when room opened in the window while one of
  // them waited.
  TSlot& WaitFor(size_t k) {
    TSlot& slot = slots_[k % window_];
    std::unique_lock lock(mutex_);
    if (slot.Done) return slot;
    // When the workers are the slower side, this thread would sleep and be woken once for
    // every file: it sleeps instead until a few files are done, or for a moment at most,
    // or until a worker waits for its turn, which only this thread can give.
    const size_t last = std::min(k + kBatch, jobs_.Count()) - 1;
    if (last > k) {
      waitFrom_ = k;
      waitingFor_ = last;
      ready_.wait_for(lock, kBatchWait, [&] { return DoneThrough(k, last) || turnWaiters_ > 0; });
      if (slot.Done) {
        waitingFor_ = kNobody;
        return slot;
      }
    }
    waitFrom_ = k;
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
    TFileReadStream in(file_, TFileReadStream::kEntriesReadAhead);
    for (;;) {
      size_t k = 0;
      {
        std::unique_lock lock(mutex_);
        ++idle_;
        room_.wait(lock, [&] { return abort_ || next_ >= jobs_.Count() || next_ < placed_ + window_; });
        --idle_;
        if (abort_ || next_ >= jobs_.Count()) return;
        k = next_++;
      }
      TSlot& slot = slots_[k % window_];
      std::optional<TInflated> inflated;
      std::exception_ptr error;
      const TExtractJob job = jobs_.Make(k);
      if (!job.Destination.empty()) {
        try {
          inflated = Inflate(reader_, in, job, options_.MarkPrograms,
                             [&slot](int64_t consumed) { slot.Consumed.store(consumed); }, folders_,
                             MemoryCap(window_), [this, k] { AwaitTurn(k); });
          if (ahead_[k] && !inflated->File) WriteAhead(*inflated, job);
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
        wake = waitingFor_ != kNobody && k >= waitFrom_ && k <= waitingFor_ && DoneThrough(waitFrom_, waitingFor_);
      }
      if (wake) ready_.notify_one();
    }
  }

  // Returns once every job before k is placed; throws when the run is ending meanwhile.
  void AwaitTurn(size_t k) {
    std::unique_lock lock(mutex_);
    ++idle_;
    ++turnWaiters_;
    if (waitingFor_ != kNobody) ready_.notify_one();
    room_.wait(lock, [&] { return abort_ || placed_ >= k; });
    --turnWaiters_;
    --idle_;
    if (abort_) throw Exception("the run has ended");
  }

  // Whether the jobs from .. to are all done; called with the lock held, for jobs inside
  // the window.
  bool DoneThrough(size_t from, size_t to) const {
    for (size_t j = from; j <= to; ++j) {
      if (!slots_[j % window_].Done) return false;
    }
    return true;
  }

  // Jobs a worker may run ahead of the one placed last. Wide enough that a thread busy with
  // one big entry does not hold the others still; each job ahead holds at most MemoryCap
  // bytes or one open temporary file.
  static size_t Window(int threads) { return static_cast<size_t>(threads) * 32; }

  // The files of a parallel run are written by the workers as soon as they are inflated,
  // so that the thread placing them in order has little left to do. Only a file that no
  // other job writes (whatever the case of its name) and that replaces nothing may go
  // ahead: any other waits for its turn.
  static std::vector<bool> AheadAllowed(const TJobSource& jobs) {
    // By the hash of the folded destination, sorted: a package of many entries is not held
    // once more as a table of its paths, and only jobs whose hashes meet are compared.
    std::vector<std::pair<size_t, size_t>> hashed;
    hashed.reserve(jobs.Count());
    std::vector<bool> ahead(jobs.Count());
    for (size_t k = 0; k < jobs.Count(); ++k) {
      const TExtractJob job = jobs.Make(k);
      if (job.Destination.empty()) continue;
      hashed.emplace_back(std::hash<std::string>{}(FoldCase(job.Destination)), k);
      ahead[k] = job.KeepOldAs.empty();
    }
    std::sort(hashed.begin(), hashed.end());
    for (size_t i = 0; i < hashed.size();) {
      size_t end = i + 1;
      while (end < hashed.size() && hashed[end].first == hashed[i].first) ++end;
      if (end - i > 1) {
        std::vector<std::pair<std::string, size_t>> same;
        for (size_t j = i; j < end; ++j) same.emplace_back(FoldCase(jobs.Make(hashed[j].second).Destination), hashed[j].second);
        std::sort(same.begin(), same.end());
        for (size_t j = 1; j < same.size(); ++j) {
          if (same[j].first == same[j - 1].first) ahead[same[j].second] = ahead[same[j - 1].second] = false;
        }
      }
      i = end;
    }
    return ahead;
  }

  // A name that is taken leaves the file in memory for its turn, which replaces what is there.
  void WriteAhead(TInflated& inflated, const TExtractJob& job) {
    std::string name;
    std::shared_ptr<const TFolderHandle> folder = folders_.AheadOf(job, name);
    if (!folder || !WriteFresh(inflated, *folder, name, job.Destination)) return;
    inflated.WrittenIn = std::move(folder);
    inflated.WrittenName = std::move(name);
    Buffers().Give(inflated.Bytes);
  }

  TArchiveReader& reader_;
  const TReadOnlyFile& file_;
  const TJobSource& jobs_;
  const TExtractOptions& options_;
  TFolders folders_;
  // One per job of the window, job k in slot k % window_: a worker takes job k only once
  // job k - window_ is placed and its slot emptied, so memory does not grow with the jobs.
  std::vector<TSlot> slots_;
  const size_t window_;
  const std::vector<bool> ahead_;
  static constexpr size_t kNobody = SIZE_MAX;
  TMutex mutex_;
  TCondition ready_;  // the placing thread waits for its slots
  TCondition room_;   // workers wait for room in the window
  // The placing thread waits for the jobs from waitFrom_ to waitingFor_.
  static constexpr size_t kBatch = 8;
  static constexpr std::chrono::milliseconds kBatchWait{2};
  size_t waitFrom_ = 0;
  size_t waitingFor_ = kNobody;
  int idle_ = 0;         // workers waiting for room or for their turn
  int turnWaiters_ = 0;  // workers waiting for their turn
  size_t next_ = 0;
  size_t placed_ = 0;
  bool abort_ = false;
  std::vector<std::jthread> workers_;  // last: joined before the state above goes
};

}  // namespace

bool ExtractEntries(TArchiveReader& reader, const TReadOnlyFile& file, const std::vector<TExtractJob>& jobs,
                    const TExtractOptions& options) {
  return ExtractEntries(reader, file, TJobList(jobs), options);
}

bool ExtractEntries(TArchiveReader& reader, const TReadOnlyFile& file, const TJobSource& jobs,
                    const TExtractOptions& options) {
  int threads = options.Jobs > 0 ? options.Jobs : static_cast<int>(std::thread::hardware_concurrency());
  threads = std::clamp(threads, 1, 64);
  if (threads == 1 || jobs.Count() < 2) return RunInOrder(reader, file, jobs, options);
  TParallelRun run(reader, file, jobs, options, threads);
  return run.Run();
}

TByteProgress::TByteProgress(const TArchiveReader& reader, const TJobSource& jobs) {
  shares_.reserve(jobs.Count());
  for (size_t k = 0; k < jobs.Count(); ++k) {
    const int64_t share = std::min(std::max<int64_t>(reader.Entry(jobs.Index(k)).CompressedSize, 0), INT64_MAX - total_);
    shares_.push_back(share);
    total_ += share;
  }
}

}  // namespace zar
