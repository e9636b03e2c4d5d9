#pragma once
// How the files of an install stand against its record: each recorded file unchanged,
// changed, missing or not to be touched at all, and the files that the record does not
// know. The digests are worked out on one thread per core.

#include <string>
#include <vector>

#include "setup/install_record.h"

namespace zar {

enum class TFileState {
  Unchanged,  // the same size and MD5 as recorded
  Changed,    // something else stands there: other bytes, a link, a folder
  Missing,
  Unsafe,     // the recorded path leads out of the install directory or through a link
};

// The state of every file of record, in its order. jobs: threads (0: one per core).
std::vector<TFileState> CheckRecordedFiles(const std::string& installDir, const TInstallRecord& record, int jobs = 0);

// Files below installDir that the record does not name, relative with "/", in name
// order; the install's own bookkeeping (the record, the log, the lock, the journal) is
// left out. Links are listed, never followed.
std::vector<std::string> UnrecordedFiles(const std::string& installDir, const TInstallRecord& record);

// Whether a level of the recorded path, below installDir and above its last, is a link
// or no folder: a path through it would reach somewhere the install never wrote.
bool PassesThroughLink(const std::string& installDir, const std::string& recorded);

}  // namespace zar
