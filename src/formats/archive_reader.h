#pragma once
// Reader of the package archive: a 40-byte header ("ZAR\0", three words, the length and
// MD5 of the compressed table of contents), the zlib-compressed table, then the data area
// with one zlib stream per entry.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/archive_header.h"
#include "formats/inflate_chunks.h"
#include "formats/stream.h"
#include "formats/stream_digest.h"
#include "platform/errors.h"

namespace zar {

struct TTOCEntry {
  std::string Name;
  std::string Path;
  int64_t Position = 0;  // absolute offset of the compressed bytes in the input stream
  int64_t CompressedSize = 0;
  TDigest Digest{};
};

class TArchiveReader;
// May change code; setting it to 0 suppresses the error.
using TArchiveErrorEvent = std::function<void(TArchiveReader& sender, int32_t& code, const std::string& text)>;
using TExtractProgressEvent = std::function<void(TArchiveReader& sender, int64_t total, int64_t done)>;

inline constexpr int32_t kErrorBadTOC = 1;
inline constexpr int32_t kErrorBadSignature = 2;
inline constexpr int32_t kErrorBadDigest = 3;

// The reader's error: "ZLibError(" code ") " text. The code is kept so that callers can
// tell a bad table from a damaged entry without reading the text.
class EArchiveError : public Exception {
 public:
  EArchiveError(int code, const std::string& text);
  int Code() const noexcept { return code_; }

 private:
  int code_;
};

// Whether a reader keeps each entry's Path: only listings show it, and in a package of
// many entries the paths can take as much memory as everything else the reader holds.
enum class TEntryPaths { Kept, Dropped };

class TArchiveReader {
 public:
  // Reads header and table of contents at once (see SetInStream). The stream stays the
  // caller's and must outlive the reader. Throws the archive error or EReadError. With
  // paths Dropped every entry's Path is empty; the table is checked all the same.
  explicit TArchiveReader(TStream* in = nullptr, TEntryPaths paths = TEntryPaths::Kept);
  virtual ~TArchiveReader() = default;
  TArchiveReader(const TArchiveReader&) = delete;
  TArchiveReader& operator=(const TArchiveReader&) = delete;

  TStream* InStream() const { return in_; }
  // A stream: reads its header and table, appending the entries to those held.
  // nullptr: drops every entry. A table is refused with archive error 1 as soon as it
  // describes more entries than its data area could hold (8 bytes each), a name or path
  // longer than 4096 bytes, or more than 16 bytes per byte of the stream (beyond 1 MiB);
  // when the handler suppresses that, the entries read up to there are kept.
  void SetInStream(TStream* in);

  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  // A copy of entry i; EListError outside 0 .. Count()-1.
  TTOCEntry Entries(int32_t i) const;
  // Entry i where it lies, for as long as the reader holds its entries; EListError as above.
  const TTOCEntry& Entry(int32_t i) const;
  const TArchiveHeader& Header() const { return header_; }

  // Replaces the whole content of out with entry i inflated, then checks its digest
  // (archive error 3). out == nullptr only verifies the entry. The output is emptied
  // before the index is checked, so a bad index (EListError) still leaves it empty.
  void ExtractToStream(int32_t i, TStream* out);

  // Inflates entry i from in, a stream over the same archive (one per thread when entries
  // are read side by side), handing the bytes to sink as they come, and raises archive
  // error 3 after the last piece when the digest does not match: a consumer keeps what it
  // received only once this returns. progress hears the compressed bytes consumed. Reads
  // nothing of the reader's own stream, so calls on different streams may run at once.
  void ExtractToSink(int32_t i, TStream& in, const TChunkSink& sink, const TConsumedProgress& progress = {});

  TArchiveErrorEvent OnArchiveError;
  TExtractProgressEvent OnExtractProgress;

 private:
  void Open();
  // Raises "ZLibError(<code>) <text>" unless the handler sets the code to 0.
  void ReportError(int32_t code, const std::string& text);

  std::vector<TTOCEntry> entries_;
  TArchiveHeader header_{};
  TStream* in_ = nullptr;
  TEntryPaths paths_ = TEntryPaths::Kept;
};

}  // namespace zar
