#pragma once
// Unpacking many entries of one archive into files, on several threads, with the result
// on disk exactly as an entry-by-entry run leaves it: files are put in place strictly in
// entry order, each whole or not at all, and the first failure in that order ends the run
// with nothing of the later entries left behind.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/archive_reader.h"
#include "platform/errors.h"
#include "platform/read_only_file.h"

namespace zar {

// Whether content looks like a program: an ELF header ("\x7F" "ELF") or a script ("#!").
bool LooksExecutable(std::string_view content);

struct TExtractJob {
  int32_t Index = 0;        // the entry
  std::string Destination;  // its file; empty: the entry is passed over
  // When set, what stands at Destination is renamed to this name just before the new
  // file takes its place, so that it can be put back.
  std::string KeepOldAs = {};
};

// The jobs of a run, each made when the run comes to it, so that a package of many entries
// need not hold every destination at once. Make is called on any of the run's threads and
// more than once for a job: it must give the same job each time.
class TJobSource {
 public:
  virtual ~TJobSource() = default;
  virtual size_t Count() const = 0;
  virtual TExtractJob Make(size_t k) const = 0;
  // Job k's entry, without the rest of the job.
  virtual int32_t Index(size_t k) const { return Make(k).Index; }
};

// Jobs held whole, for runs of a few.
class TJobList final : public TJobSource {
 public:
  explicit TJobList(const std::vector<TExtractJob>& jobs) : jobs_(jobs) {}
  size_t Count() const override { return jobs_.size(); }
  TExtractJob Make(size_t k) const override { return jobs_[k]; }
  int32_t Index(size_t k) const override { return jobs_[k].Index; }

 private:
  const std::vector<TExtractJob>& jobs_;
};

// An entry that could not be unpacked: "Entry \"name\": " and the reader's message.
class EEntryError : public Exception {
 public:
  EEntryError(std::string entry, std::string cause);
  const std::string& Entry() const noexcept { return entry_; }
  const std::string& Cause() const noexcept { return cause_; }

 private:
  std::string entry_;
  std::string cause_;
};

struct TExtractOptions {
  // The folder that every destination lies below. The folders between it and each file
  // are opened from its handle level by level, never through a link, and checked again
  // before each file is put in place: a folder swapped meanwhile ends the run with
  // EInOutError "Cannot write into folder" naming it. Empty: each file's folder is opened
  // as its path names it.
  std::string Root = {};
  // Folders missing below Root are made (without Root, they must exist).
  bool MakeFolders = false;
  // Threads that inflate; 0 means one per hardware thread, 1 the calling thread alone.
  int Jobs = 0;
  // Files whose content LooksExecutable get the executable bits.
  bool MarkPrograms = false;
  // Told after each job, in job order, on the calling thread, once its file is in place
  // with its size in bytes (or it was passed over: 0).
  std::function<void(size_t job, int64_t size)> OnPlaced;
  // Asked on the calling thread before each job is placed; true ends the run there.
  std::function<bool()> StopRequested;
  // Told, on the calling thread, the compressed bytes of the job being waited for that
  // have been consumed so far, for progress inside one big entry.
  std::function<void(size_t job, int64_t consumed)> OnProgress;
};

// Runs the jobs. reader must have been opened on a stream over file. Returns false when
// StopRequested ended the run (the jobs placed so far stay), true when all are placed.
// An error (a damaged entry as EEntryError, a file that cannot be written, the package
// changing) is raised as it would be in an entry-by-entry run, after the jobs before it
// are placed.
bool ExtractEntries(TArchiveReader& reader, const TReadOnlyFile& file, const std::vector<TExtractJob>& jobs,
                    const TExtractOptions& options);
bool ExtractEntries(TArchiveReader& reader, const TReadOnlyFile& file, const TJobSource& jobs,
                    const TExtractOptions& options);

// A run's progress in compressed bytes. Each job counts for its entry's size, never
// negative, and cut where the sum would pass INT64_MAX (a hostile table may claim any
// size), so that no count below ever overflows.
class TByteProgress {
 public:
  TByteProgress(const TArchiveReader& reader, const TJobSource& jobs);
  TByteProgress(const TArchiveReader& reader, const std::vector<TExtractJob>& jobs)
      : TByteProgress(reader, TJobList(jobs)) {}
  int64_t Total() const { return total_; }
  // The bytes done once job k is placed; jobs are placed in order.
  int64_t Placed(size_t k) { return done_ += shares_[k]; }
  // The bytes done while job k is read, consumed of its own counted.
  int64_t During(size_t k, int64_t consumed) const { return done_ + std::clamp<int64_t>(consumed, 0, shares_[k]); }
  // Each job's count, for tests.
  const std::vector<int64_t>& Shares() const { return shares_; }

 private:
  std::vector<int64_t> shares_;
  int64_t total_ = 0;
  int64_t done_ = 0;
};

}  // namespace zar
