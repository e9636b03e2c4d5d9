#include "formats/archive_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "formats/inflate_stream.h"
#include "formats/memory_stream.h"

namespace zar {

namespace {

constexpr size_t kFixedEntryTail = 8 + 8 + 16;
constexpr char kBadTableText[] = "corrupted table of contents";

// Bounds that keep a hostile table within a small multiple of the archive's own size.
// The shortest zlib stream (header, an empty final block, Adler-32) takes 8 bytes, so
// the data area holds at most one real entry per 8 bytes.
constexpr int64_t kMinEntryData = 8;
constexpr size_t kMaxNameLength = 4096;
// The most entries a table's first reservation holds; a larger table grows from there.
constexpr int64_t kMaxReserved = int64_t{1} << 20;
// Without a bound on the whole table, 4 KiB names and paths on every 8-byte entry would
// still cost 1000 times the archive. A real table stays far below 16 bytes per byte of
// archive, as every entry brings its own data; the allowance is for small archives with
// long paths.
constexpr int64_t kTableBytesPerArchiveByte = 16;
constexpr int64_t kTableAllowance = int64_t{1} << 20;

int64_t TableLimit(int64_t archiveSize) {
  int64_t limit = 0;
  if (__builtin_mul_overflow(std::max<int64_t>(archiveSize, 0), kTableBytesPerArchiveByte, &limit) ||
      __builtin_add_overflow(limit, kTableAllowance, &limit)) {
    return INT64_MAX;
  }
  return limit;
}

// Takes the inflated table of contents as InflateStream writes it and parses the entries
// as their bytes arrive, so that a table breaking a bound is refused long before it
// could be held whole. Refusing throws TRefused, which also stops the inflating.
class TTableParser final : public TStream {
 public:
  struct TRefused {};

  // base: added to every stored position. At most maxEntries complete entries and
  // maxBytes bytes; no name or path longer than kMaxNameLength.
  TTableParser(int64_t base, int64_t maxEntries, int64_t maxBytes, int64_t expectedEntries, bool keepPaths)
      : base_(base), maxEntries_(maxEntries), maxBytes_(maxBytes), keepPaths_(keepPaths) {
    // Room for the entries at once: grown step by step, a table of many entries would be
    // written to fresh memory about twice over.
    entries_.reserve(static_cast<size_t>(std::clamp<int64_t>(expectedEntries, 0, std::min<int64_t>(maxEntries, kMaxReserved))));
  }

  int64_t Position() const override { return size_; }
  void SetPosition(int64_t) override { throw Exception("Stream write error"); }
  int64_t Size() const override { return size_; }
  void SetSize(int64_t) override { throw Exception("Stream write error"); }
  int64_t Read(void*, int64_t) override { return 0; }

  void Write(const void* buffer, int64_t count) override {
    if (count <= 0) return;
    if (count > maxBytes_ - size_) throw TRefused{};
    size_ += count;
    const auto* p = static_cast<const uint8_t*>(buffer);
    md5_.Update(p, static_cast<size_t>(count));
    const uint8_t* const end = p + count;
    while (p < end) {
      if (field_ != nullptr) {
        const auto* zero = static_cast<const uint8_t*>(std::memchr(p, 0, static_cast<size_t>(end - p)));
        const uint8_t* const stop = zero != nullptr ? zero : end;
        const auto length = static_cast<size_t>(stop - p);
        // A path that is not kept is still held to the same bound.
        const bool dropped = !keepPaths_ && field_ == &pending_.Path;
        if (length > kMaxNameLength - (dropped ? droppedLength_ : field_->size())) throw TRefused{};
        if (dropped)
          droppedLength_ += length;
        else
          field_->append(reinterpret_cast<const char*>(p), length);
        p = stop;
        if (zero != nullptr) {
          ++p;
          field_ = field_ == &pending_.Name ? &pending_.Path : nullptr;
          droppedLength_ = 0;
        }
      } else {
        const size_t n = std::min(kFixedEntryTail - tailFill_, static_cast<size_t>(end - p));
        std::memcpy(tail_ + tailFill_, p, n);
        tailFill_ += n;
        p += n;
        if (tailFill_ == kFixedEntryTail) {
          if (static_cast<int64_t>(entries_.size()) >= maxEntries_) throw TRefused{};
          Complete();
        }
      }
    }
  }

  // The table has ended: EReadError when it ends inside a name or path. Numbers cut
  // short by its end read as zero, as a short header does, and that entry is kept.
  void Finish() {
    if (field_ == &pending_.Path || (field_ == &pending_.Name && !pending_.Name.empty())) throw EReadError();
    if (field_ == nullptr) {
      std::memset(tail_ + tailFill_, 0, kFixedEntryTail - tailFill_);
      Complete();
    }
  }

  TDigest Digest() { return md5_.Final(); }
  // The entries completed so far, for the reader to take over.
  std::vector<TTOCEntry>& Entries() { return entries_; }

 private:
  void Complete() {
    // A huge or negative TOCLength never gets this far (the copy fails first), so the
    // base fits; positions that would overflow it are pinned where no stream reaches.
    if (__builtin_add_overflow(GetLe64(tail_), base_, &pending_.Position)) pending_.Position = INT64_MAX;
    pending_.CompressedSize = GetLe64(tail_ + 8);
    std::memcpy(pending_.Digest.data(), tail_ + 16, 16);
    entries_.push_back(std::move(pending_));
    pending_ = TTOCEntry{};
    field_ = &pending_.Name;
    tailFill_ = 0;
  }

  const int64_t base_;
  const int64_t maxEntries_;
  const int64_t maxBytes_;
  const bool keepPaths_;
  size_t droppedLength_ = 0;  // of the path being read, when paths are not kept
  int64_t size_ = 0;
  TMd5 md5_;
  std::vector<TTOCEntry> entries_;
  TTOCEntry pending_;
  std::string* field_ = &pending_.Name;  // the name or the path being read; nullptr: the numbers
  uint8_t tail_[kFixedEntryTail] = {};
  size_t tailFill_ = 0;
};

// The compressed bytes of the table or of one entry, as InflateStream reads them: a
// window onto the input, read where the bytes lie (in place when the input keeps them in
// memory), so an entry of any size costs no copy of itself. A range that runs past the
// end of the input raises EReadError before anything is read, and a count of 0 or less
// gives no bytes.
class TCompressedBytes final : public TStream {
 public:
  TCompressedBytes(TStream& in, int64_t count) : in_(in), base_(in.Position()) {
    if (count <= 0) return;
    if (in.Remaining() < count) throw EReadError();
    size_ = count;
  }

  int64_t Position() const override { return position_; }
  void SetPosition(int64_t position) override { position_ = position; }
  int64_t Size() const override { return size_; }
  void SetSize(int64_t) override { throw Exception("Stream write error"); }
  int64_t Read(void* buffer, int64_t count) override {
    const int64_t n = std::min(count, Remaining());
    if (n <= 0) return 0;
    in_.SetPosition(base_ + position_);
    const int64_t got = in_.Read(buffer, n);
    position_ += got;
    return got;
  }
  void Write(const void*, int64_t) override { throw Exception("Stream write error"); }
  const uint8_t* Data() const override {
    const uint8_t* data = in_.Data();
    return data == nullptr || size_ == 0 ? nullptr : data + base_;
  }

 private:
  TStream& in_;
  int64_t base_;
  int64_t size_ = 0;
  int64_t position_ = 0;
};

// Whether two entries claim some of the same compressed bytes of an archive of size
// bytes. No writer makes such a table; a hostile one would have every entry inflate one
// small bomb again. A range that does not lie within the archive is passed over: reading
// it fails on its own, before anything is inflated.
bool DataRangesOverlap(const std::vector<TTOCEntry>& entries, int64_t size) {
  std::vector<std::pair<int64_t, int64_t>> ranges;
  ranges.reserve(entries.size());
  for (const TTOCEntry& entry : entries) {
    if (entry.CompressedSize <= 0) continue;  // no bytes at all
    int64_t end = 0;
    if (entry.Position < 0 || __builtin_add_overflow(entry.Position, entry.CompressedSize, &end) || end > size)
      continue;
    ranges.emplace_back(entry.Position, end);
  }
  std::sort(ranges.begin(), ranges.end());
  for (size_t i = 1; i < ranges.size(); ++i) {
    if (ranges[i].first < ranges[i - 1].second) return true;
  }
  return false;
}

}  // namespace

TArchiveReader::TArchiveReader(TStream* in, TEntryPaths paths) : paths_(paths) { SetInStream(in); }

void TArchiveReader::SetInStream(TStream* in) {
  in_ = in;
  if (in_ == nullptr) {
    std::vector<TTOCEntry>().swap(entries_);
    return;
  }
  Open();
}

void TArchiveReader::Open() {
  uint8_t raw[kHeaderSize];
  EncodeHeader(header_, raw);
  in_->SetPosition(0);
  in_->Read(raw, kHeaderSize);
  header_ = DecodeHeader(raw);

  const size_t sigLen = strnlen(reinterpret_cast<const char*>(header_.Signature), 4);
  if (std::string(reinterpret_cast<const char*>(header_.Signature), sigLen) != "ZAR")
    ReportError(kErrorBadSignature, "corrupt file or not a correct file type");

  in_->SetPosition(kHeaderSize);
  TCompressedBytes packed(*in_, header_.TOCLength);
  // The table lies inside the stream (the copy above checked it), so none of this overflows.
  const int64_t dataArea = std::max<int64_t>(in_->Size() - kHeaderSize - std::max<int64_t>(header_.TOCLength, 0), 0);
  const int64_t maxEntries = std::min<int64_t>(dataArea / kMinEntryData, INT32_MAX - Count());
  // Every entry carries a digest, which does not compress: an entry takes 16 bytes of the
  // compressed table at least.
  TTableParser table(header_.TOCLength + kHeaderSize, maxEntries, TableLimit(in_->Size()), header_.TOCLength / 16,
                     paths_ == TEntryPaths::Kept);
  bool refused = false;
  try {
    InflateStream(packed, table);
  } catch (const TTableParser::TRefused&) {
    refused = true;
  }
  if (refused) {
    // When the handler suppresses this, the table was not read whole: the entries
    // completed before the breach are kept, and there is no digest to compare.
    ReportError(kErrorBadTOC, kBadTableText);
  } else {
    if (table.Digest() != header_.TOCDigest) ReportError(kErrorBadTOC, kBadTableText);
    table.Finish();
    if (DataRangesOverlap(table.Entries(), in_->Size())) ReportError(kErrorBadTOC, kBadTableText);
  }
  std::vector<TTOCEntry>& read = table.Entries();
  // Taken over whole when nothing was read before: a table of many entries is not moved
  // entry by entry into fresh memory.
  if (entries_.empty())
    entries_.swap(read);
  else
    entries_.insert(entries_.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
}

TTOCEntry TArchiveReader::Entries(int32_t i) const { return Entry(i); }

const TTOCEntry& TArchiveReader::Entry(int32_t i) const {
  if (i < 0 || i >= Count()) throw EListError(i);
  return entries_[static_cast<size_t>(i)];
}

void TArchiveReader::ExtractToStream(int32_t i, TStream* out) {
  TMemoryStream scratchOut;
  TStream& target = out != nullptr ? *out : scratchOut;
  target.SetPosition(0);
  target.SetSize(0);
  if (i < 0 || i >= Count()) throw EListError(i);
  const TTOCEntry& entry = entries_[static_cast<size_t>(i)];

  in_->SetPosition(entry.Position);
  TCompressedBytes packed(*in_, entry.CompressedSize);
  TInflateProgress progress;
  if (OnExtractProgress) {
    progress = [this](int64_t total, int64_t done) { OnExtractProgress(*this, total, done); };
  }
  InflateStream(packed, target, progress);
  const TDigest found = StreamDigest(target);
  if (found != entry.Digest)
    ReportError(kErrorBadDigest, "Saved=" + DigestToHex(entry.Digest) + " Found=" + DigestToHex(found));
}

void TArchiveReader::ExtractToSink(int32_t i, TStream& in, const TChunkSink& sink, const TConsumedProgress& progress) {
  if (i < 0 || i >= Count()) throw EListError(i);
  const TTOCEntry& entry = entries_[static_cast<size_t>(i)];
  TMd5 md5;
  in.SetPosition(entry.Position);
  InflateChunks(
      in, entry.CompressedSize,
      [&](const uint8_t* data, size_t size) {
        md5.Update(data, size);
        sink(data, size);
      },
      progress);
  if (md5.Final() == entry.Digest) return;
  // A damaged stream: the message reports what zlib makes of it, whichever inflater ran.
  TMd5 reference;
  in.SetPosition(entry.Position);
  InflateChunksZlib(in, entry.CompressedSize, [&](const uint8_t* data, size_t size) { reference.Update(data, size); });
  ReportError(kErrorBadDigest, "Saved=" + DigestToHex(entry.Digest) + " Found=" + DigestToHex(reference.Final()));
}

EArchiveError::EArchiveError(int code, const std::string& text)
    : Exception("ZLibError(" + std::to_string(code) + ") " + text), code_(code) {}

void TArchiveReader::ReportError(int32_t code, const std::string& text) {
  int32_t local = code;
  if (OnArchiveError) OnArchiveError(*this, local, text);
  if (local == 0) return;
  throw EArchiveError(local, text);
}

}  // namespace zar
