#pragma once
// How the files of an install stand against its record: each recorded file unchanged,
// changed, missing or not to be touched at all, and the files that the record does not
// know. The digests are worked out on one thread per core, each file reached through the
// install directory's folder handles (TRecordedTree).

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "installed/install_record.h"
#include "installed/recorded_tree.h"

namespace zar {

// The state of every file of record, in its order. jobs: threads (0: one per core).
// EInOutError "Cannot open folder" when installDir cannot be opened.
std::vector<TFileState> CheckRecordedFiles(const std::string& installDir, const TInstallRecord& record, int jobs = 0);
// The same through tree. act, when given, is called on the thread that checked the file,
// with the file's index and where it was found, while that folder is held: what it does to
// the file acts on the folder the digest was taken in. An exception from act ends the
// check and is thrown again here.
using TReachedVisit = std::function<void(size_t index, const TRecordedTree::TReached& reached)>;
std::vector<TFileState> CheckRecordedFiles(TRecordedTree& tree, const TInstallRecord& record, int jobs = 0,
                                           const TReachedVisit& act = {});

// Files below installDir that the record does not name, relative with "/", in name
// order; the install's own bookkeeping (the record, the log, the lock, the journal) is
// left out. Links are listed, never followed.
std::vector<std::string> UnrecordedFiles(const std::string& installDir, const TInstallRecord& record);

}  // namespace zar
