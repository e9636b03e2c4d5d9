/*
 * Compares an install directory with its record. CheckRecordedFiles hands each recorded file to
 * TRecordedTree::Check on a pool of threads that take indices from a shared counter, and each
 * state is written into the slot of that file's index. UnrecordedFiles walks the directory and
 * lists what the record does not name. The first exception on any thread stops the others and is
 * thrown again once all threads have joined.
 */
#include "installed/install_verify.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "platform/directory_listing.h"
#include "platform/errors.h"
#include "platform/paths.h"

namespace zar {

namespace {

// The read buffer each checking thread gives to Check: 1 MiB, reused for every file that thread
// checks.
constexpr size_t kChunk = 1 << 20;

void ListFiles(const std::string& folder, const std::string& relative, bool top,
               const std::unordered_set<std::string>& known, std::vector<std::string>& out) {
  std::vector<TDirectoryEntry> entries;
  try {
    entries = ListDirectory(folder);
  } catch (const EInOutError&) {
    // A folder that cannot be listed adds nothing; the walk goes on without its files rather than
    // failing.
    return;
  }
  for (const TDirectoryEntry& entry : entries) {
    const std::string path = relative.empty() ? entry.Name : relative + "/" + entry.Name;
    // Own names are passed by whether file or folder; top tells IsOwnName that this level is the
    // install directory itself.
    if (IsOwnName(entry.Name, top)) continue;
    // A link to a folder is listed like a file and never descended into.
    if (entry.IsDirectory && !entry.IsLink) {
      ListFiles(JoinPath(folder, entry.Name), path, false, known, out);
    } else if (!known.contains(path)) {
      out.push_back(path);
    }
  }
}

}  // namespace

std::vector<TFileState> CheckRecordedFiles(const std::string& installDir, const TInstallRecord& record, int jobs) {
  TRecordedTree tree(installDir);
  return CheckRecordedFiles(tree, record, jobs);
}

std::vector<TFileState> CheckRecordedFiles(TRecordedTree& tree, const TInstallRecord& record, int jobs,
                                           const TReachedVisit& act) {
  const size_t count = record.Files.size();
  std::vector<TFileState> states(count, TFileState::Missing);
  // jobs 0 takes the hardware thread count, at least 1, and the count is then capped by the number
  // of files. With 3 files and 8 cores that gives 3 threads; with no files it still gives 1, which
  // finds nothing to do.
  size_t threads = jobs > 0 ? static_cast<size_t>(jobs) : std::max(1u, std::thread::hardware_concurrency());
  threads = std::max<size_t>(1, std::min(threads, count));
  std::atomic<size_t> next{0};
  std::mutex failedMutex;
  std::exception_ptr failed;  // guarded by failedMutex
  const auto work = [&] {
    try {
      std::vector<char> buffer(kChunk);
      for (size_t i; (i = next.fetch_add(1)) < count;) {
        const TRecordedTree::TReached reached = tree.Check(record.Files[i], buffer);
        states[i] = reached.State;
        if (act) act(i, reached);
      }
    } catch (...) {
      // The others stop at their next file.
      next = count;
      // Only the first exception is kept; any later ones are dropped.
      const std::lock_guard<std::mutex> lock(failedMutex);
      if (!failed) failed = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    // The calling thread works as well, so n threads means n-1 helpers. The jthreads join when
    // this block ends, before failed is read.
    work();
  }
  if (failed) std::rethrow_exception(failed);
  return states;
}

std::vector<std::string> UnrecordedFiles(const std::string& installDir, const TInstallRecord& record) {
  std::unordered_set<std::string> known;
  for (const TRecordedFile& file : record.Files) known.insert(file.Path);
  std::vector<std::string> out;
  ListFiles(installDir, "", true, known, out);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace zar
